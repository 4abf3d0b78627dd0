#include <filesystem>

#include "ContractCodes.h"
#include "StrategyItem.h"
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

void TStrategyItem::OrdersChanged() {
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

int TStrategyItem::RemoveSelectedOrder() {
  if (!SelectedOrderRemovable()) return -1;
  const int row = FGridOrderList.Row();
  return TransanctionManager->RemoveSelectedOrder(
      {.SecCode = FGridOrderList.Cell(kCodeCol, row),
       .Status = FGridOrderList.Cell(kStatusCol, row),
       .OrderNumber = FGridOrderList.Cell(kNumberCol, row),
       .Comment = FGridOrderList.Cell(kCommentCol, row)});
}

}  // namespace varnelle
