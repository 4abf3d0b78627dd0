#include <cmath>
#include <filesystem>

#include "ContractCodes.h"
#include "Errors.h"
#include "PortfolioOperations.h"
#include "StrategyItem.h"
#include "StringUtils.h"
#include "TransanctionPages.h"

namespace varnelle {

namespace {

// Topics of the terminal's order and trade tables within the card's workbook.
constexpr const char* kOrderTopic = "OrderList";
constexpr const char* kTradeTopic = "TransanctionList";
constexpr const char* kJournalFolder = "journal";

// Columns of the page "Заявки" that a removal reads.
constexpr int kCodeCol = 0;
constexpr int kNumberCol = 3;
constexpr int kCommentCol = 12;
constexpr int kStatusCol = 13;

}  // namespace

void TStrategyItem::CreateTransanctionManager() {
  TransanctionManager = std::make_unique<TTransanctionManager>(*this);
}

// Only with "Авто-подключение": otherwise the manager waits unconnected and refuses every
// order, so nothing queues for a later connection.
void TStrategyItem::ConnectTerminal() {
  const TTerminalOptions options = owner_.GetTerminalOptions();
  if (!options.TerminalConnect) return;
  TransanctionManager->Init({.Mode = options.ConnectionType == 1
                                         ? TTransanctionManagerMode::pTextFile
                                         : TTransanctionManagerMode::pQuikApi,
                             .TerminalPath = options.TerminalPath,
                             .AllowTrade = true,
                             .AllowTransanction = options.SendTransantion,
                             .AccountMicex = options.AccountForts,
                             .AccountForts = options.AccountForts,
                             .Prefix = FBaName,
                             .TraderId = StrategySetting->Values().WorkBook});
}

void TStrategyItem::SubscribeTransanctionTables(const std::string& prefix) {
  if (!TransanctionManager) return;
  TTransanctionManager* manager = TransanctionManager.get();
  Subscribe(prefix + kOrderTopic,
            [manager](const std::string& topic, const TVariantTable& cells, const TRect& addr) {
              manager->OnOrderListUpdate(topic, cells, addr);
            });
  Subscribe(prefix + kTradeTopic,
            [manager](const std::string& topic, const TVariantTable& cells, const TRect& addr) {
              manager->OnTransanctionListUpdate(topic, cells, addr);
            });
}

TContractInfo TStrategyItem::ContractInfo(std::string_view SecCode) const {
  TContractInfo info;
  GetContractInfo(info, *this, SecCode);
  return info;
}

// A field the manager leaves unset keeps what the main window showed.
void TStrategyItem::SetTerminalStatus(const TerminalStatusTexts& texts) {
  TQuikStatusTexts status = owner_.GetQuikStatus();
  if (texts.QuikConnectionStatus) status.QuikConnectionStatus = *texts.QuikConnectionStatus;
  if (texts.ExternalTransanctionStatus)
    status.ExternalTransanctionStatus = *texts.ExternalTransanctionStatus;
  if (texts.QuikMarketStatus) status.QuikMarketStatus = *texts.QuikMarketStatus;
  owner_.SetQuikStatus(status);
}

// Without a strategy folder (no working folder) the journal writes nowhere and says so
// once in the card's log.
std::string TStrategyItem::JournalFolder() const {
  const std::string folder = StrategyFolder();
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / kJournalFolder).string();
}

// Fills are facts: the market maker writes them whatever the state of the market data.
void TStrategyItem::OrdersChanged() {
  if (FPortfelListLoaded) FMarketMaker.ProcessPositionList();
  RefreshOrderListTable();
  NotifyView();
}

void TStrategyItem::RefreshOrderListTable() {
  if (!TransanctionManager) return;
  FillOrderListGrid(FGridOrderList, TransanctionManager->GetOrderList(), FBaName, FActiveTrader);
}

bool TStrategyItem::SelectedOrderRemovable() const {
  const int row = FGridOrderList.Row();
  return TransanctionManager && TransanctionManager->InitStatus() && row >= 1 &&
         row < FGridOrderList.RowCount() && FGridOrderList.Cell(kStatusCol, row) == kOrderActive;
}

std::optional<SelectedOrderRow> TStrategyItem::SelectedOrder() const {
  if (!SelectedOrderRemovable()) return std::nullopt;
  const int row = FGridOrderList.Row();
  return SelectedOrderRow{.SecCode = FGridOrderList.Cell(kCodeCol, row),
                          .Status = FGridOrderList.Cell(kStatusCol, row),
                          .OrderNumber = FGridOrderList.Cell(kNumberCol, row),
                          .Comment = FGridOrderList.Cell(kCommentCol, row)};
}

int TStrategyItem::RemoveSelectedOrder() {
  const auto order = SelectedOrder();
  return order ? RemoveOrder(*order) : -1;
}

// The manager takes the strategy from the comment when it names one and sends the removal
// in any case: an order entered by hand at the terminal is removed like the desk's own.
int TStrategyItem::RemoveOrder(const SelectedOrderRow& order) {
  if (!TransanctionManager) return -1;
  const int transId = TransanctionManager->RemoveSelectedOrder(order);
  if (transId <= 0)
    LogMsg(TTransanctionManager::kLogSource,
           "Заявка " + order.OrderNumber + " не снята: нет связи с терминалом или она не активна");
  return transId;
}

// The commands act on one strategy, never on the combined portfolio, and only where the
// order can leave: a connected manager, or the virtual exchange of a replay.
bool TStrategyItem::CanTradeMarket() const {
  return FActiveTrader > 0 && GetActiveTrader() != nullptr && TransanctionManager &&
         (TransanctionManager->InitStatus() || SimulationMode());
}

// The replay's underlying price; live, the newest candle's close. Read as a number with its
// decimals (oil and currencies trade in fractions), never through the integer reader, which
// takes a comma for a thousands mark and would send "98650,5" as 986505.
double TStrategyItem::MarketOrderPrice() {
  if (SimulationMode()) return GetBaseValue(false);
  const std::string close = FGridCandleSeries.RowCount() > 1 ? FGridCandleSeries.Cell(6, 1) : "";
  return StringToFloat(close);
}

// The board and the candle table both came within the last minute (always in a replay). The
// candle's own arrival counts, also on a weekend day, when the card's charts leave it out.
bool TStrategyItem::MarketDataFresh() const {
  if (SimulationMode()) return true;
  const DateTime now = GetClock().Now();
  const DateTime candles = CandleDdeFeed ? CandleDdeFeed->GetDtCandlesDde() : DateTime{};
  constexpr auto kFresh = std::chrono::minutes(1);
  return now - candles <= kFresh && now - FDtOptDescDde <= kFresh;
}

// The futures goes into the strategy once its order is queued, so the portfolio never shows
// a position whose order the manager refused.
void TStrategyItem::MarketOrder(bool buy) {
  if (!CanTradeMarket()) return;
  if (!GetPrompt().AskYesNo(buy ? "Вы действительно желаете совершить покупку базового актива ?"
                                : "Вы действительно желаете совершить продажу базового актива ?"))
    return;
  // A price from a table that stopped is not the market's.
  if (!MarketDataFresh()) {
    GetPrompt().ShowMessage(
        "Данные от терминала устарели (доска опционов или свечи старше минуты): заявка не "
        "отправлена");
    return;
  }
  double price = 0;
  try {
    price = MarketOrderPrice();
  } catch (const ConvertError& e) {
    GetPrompt().ShowMessage(e.what());
    return;
  }
  if (price <= 0) {
    LogMsg(TTransanctionManager::kLogSource, "Нет цены базового актива: заявка не отправлена");
    return;
  }
  TTrader& trader = *GetActiveTrader();
  const std::string series = trader.DeltaHedgerParams.FExpDate;
  const TContractInfo contract =
      ContractInfo(FBaName + MakeContractSuffix("Фьючерс", FBaName, "-", series));
  const double slippage = StrategySetting->GetBaseActiveSlippage(false);
  const int transId =
      buy ? TransanctionManager->BuyMarket(FActiveTrader, contract, 1, price, slippage)
          : TransanctionManager->SellMarket(FActiveTrader, contract, 1, price, slippage);
  // The trader asked for it himself: a refusal by his limits is told to him, not only logged.
  if (const auto why = TransanctionManager->LastRiskRefusal())
    GetPrompt().ShowMessage("Заявка отклонена риск-контролем: " + *why);
  if (transId <= 0) return;
  AddPositionToStrategy(*this, FGridPortfel, "Фьючерс", price, buy ? 1 : -1, "-", FBaName, "-",
                        series);
  RefreshAll(true);
}

}  // namespace varnelle
