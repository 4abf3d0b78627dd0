/*
 * Runs the portfolio commands of one strategy card: adding, deleting, loading and saving
 * positions, switching the strategy in or out of the combined portfolio, and deciding which
 * context-menu items are enabled. Every command that edits FGridPortfel first passes
 * PortfelCommandAllowed, and those that remove or replace rows also refuse while the strategy has
 * active orders. Add and delete commands finish in PortfelChanged, which logs the change, copies
 * the grid to the trader, saves it to file and refreshes once the card is initialised. Row 0 of
 * the grid is the header, and an empty portfolio is kept as two rows with row 1 blank.
 */
#include <algorithm>
#include <filesystem>

#include "CommonLibUnt.h"
#include "NumberFormat.h"
#include "PortfolioCells.h"
#include "StrategyItem.h"
#include "TransanctionRecords.h"

namespace varnelle {

namespace {

// Quarterly futures expire in March, June, September and December.
bool QuarterMonth(const std::string& date) {
  // Takes characters 3–4 as the month, so "15.09.24" gives "09"; a string shorter than 5
  // characters gives "" and is never quarterly.
  const std::string month = date.size() >= 5 ? date.substr(3, 2) : "";
  return month == "03" || month == "06" || month == "09" || month == "12";
}

bool RowEmpty(const StringGrid& grid, int row) {
  // A row out of range or the header row counts as empty, so callers need no separate bounds
  // check.
  return row < 1 || row >= grid.RowCount() || grid.Cell(pcActive, row).empty();
}

}  // namespace

// The commands act on one strategy, never on the combined portfolio, and leave a portfolio
// alone while it is being compressed.
bool TStrategyItem::PortfelCommandAllowed() const {
  return FActiveTrader > 0 && GetActiveTrader() != nullptr && !IsPortfelPacking &&
         !FActiveTraderObj->FPortfelDamaged;
}

std::string TStrategyItem::LiveOrderRefusal() const {
  if (!TransanctionManager) return {};
  const auto& orders = TransanctionManager->GetOrderList();
  // Only valid, active orders of the shown strategy block a command; orders of other strategies
  // never do.
  const bool live = std::any_of(orders.begin(), orders.end(), [this](const auto& o) {
    return o.IsValid && o.StrategyId == FActiveTrader && o.Status == kOrderActive;
  });
  if (!live) return {};
  return "По стратегии " + FActiveTraderObj->FTraderName +
         " есть активные заявки: сначала снимите их, иначе их исполнение не найдет своей позиции";
}

// A save the trader cannot see fail would let him believe the file holds his change.
void TStrategyItem::SavePortfel(TTrader& trader) {
  // The trader's copy is updated even in a replay, so the change lives in memory without touching
  // the file.
  CopyGrid(FGridPortfel, trader.GridPortfel);
  if (SimulationMode()) return;  // a replay never writes over the live files
  const std::string file = StrategyManager->PortfelFileName(trader.FTraderName);
  try {
    // The grid copy above has already happened, so after a failed save the card and trader still
    // hold the change while the file does not.
    StrategyManager->SavePortfelToFile(FGridPortfel, FActiveTrader);
  } catch (const std::exception& e) {
    const std::string text = "Ошибка при сохранении \"" + file + "\": " + e.what();
    LogMsg(kDataLoader, text);
    GetPrompt().ShowMessage(text);
  }
}

void TStrategyItem::PortfelChanged(const std::string& logText) {
  LogMsg(kAnalysis, logText);
  SavePortfel(*GetActiveTrader());
  // Before initialisation there is nothing drawn to refresh, but the view is still notified.
  if (FInitFlag) RefreshAll(true);
  NotifyView();
}

void TStrategyItem::AddPositionClick() {
  const TPositionEntryValues& entry = FView.Position;
  if (!PortfelCommandAllowed()) return;
  // An empty expiration is first filled from the board; a board of header plus at most one row is
  // refused.
  if (entry.ExpDate.empty()) FillExpirationList();
  if (entry.ExpDate.empty() || FGridOptionDesk.RowCount() <= 2)
    return GetPrompt().ShowMessage("Доска опционов пуста: нет серии для новой позиции");
  TTrader& trader = *GetActiveTrader();
  const bool mini = trader.DeltaHedgerParams.FMini == 1;
  const TPositionEntryResult built = BuildPositionEntry(
      entry, {.Card = this, .Prefix = FBaName, .Mini = mini, .BasePrice = GetBaseValue(mini)});
  // No row means refusal; an empty Refusal means there is nothing to tell the trader.
  if (!built.Row) {
    if (!built.Refusal.empty()) GetPrompt().ShowMessage(built.Refusal);
    return;
  }
  const TPositionEntryRow& row = *built.Row;
  // The maker starts working a planned position at once: a typo would go to the exchange.
  if (trader.MarketMakerParams.FActive == 1 &&
      !GetPrompt().AskYesNo("Market Maker включен и сразу начнет исполнять позицию " + row.Code +
                            ", количество " + FormatInt(row.Qtty) + ". Добавить позицию ?"))
    return;
  // An empty portfolio's blank row 1 is reused instead of appended after: RowCount 2 with empty
  // pcKind writes row 1, while RowCount 5 grows to 6 and writes row 5.
  const bool reuseRowOne = FGridPortfel.RowCount() == 2 && FGridPortfel.Cell(pcKind, 1).empty();
  if (!reuseRowOne) FGridPortfel.SetRowCount(FGridPortfel.RowCount() + 1);
  FGridPortfel.SetRowCells(FGridPortfel.RowCount() - 1, row.Cells);
  RegisterClientPosition(row.Code, entry.ExpDate);
  PortfelChanged("Добавлена позиция " + row.Code + " " + FormatInt(row.Qtty) + " по " +
                 row.Cells[pcOpenPrice]);
}

void TStrategyItem::PositionTypeChange(int index) {
  const bool futures = index == 1;
  FView.Position.PositionType = futures ? std::string(kFuturesKind) : std::string(kOptionKind);
  const auto& dates = FView.ExpDates;
  // Futures take the first quarterly expiration, options the first listed one; with no match the
  // current ExpDate is kept.
  const auto first =
      futures ? std::find_if(dates.begin(), dates.end(), QuarterMonth) : dates.begin();
  if (first != dates.end()) FView.Position.ExpDate = *first;
  NotifyView();
}

void TStrategyItem::SetPositionParams(int row) {
  if (FActiveTrader <= 0 || RowEmpty(FGridPortfel, row)) return;
  TPositionEntryValues& entry = FView.Position;
  const std::string strike = WithoutSpaces(FGridPortfel.Cell(pcStrike, row));
  // A row whose strike is kNoStrike is treated as futures; a strike missing from the list leaves
  // the previous one selected.
  if (strike != kNoStrike) {
    PositionTypeChange(0);
    if (std::find(FView.Strikes.begin(), FView.Strikes.end(), strike) != FView.Strikes.end())
      entry.Strike = strike;
  } else {
    PositionTypeChange(1);
  }
  const std::string type = FGridPortfel.Cell(pcOptType, row);
  if (type == kCallType || type == kPutType) entry.OptionType = type;
  const std::string exp = FGridPortfel.Cell(pcExpDate, row);
  if (std::find(FView.ExpDates.begin(), FView.ExpDates.end(), exp) != FView.ExpDates.end())
    entry.ExpDate = exp;
  // Quantity and price start at zero so a new entry never reuses the row's own numbers by
  // accident.
  entry.Qtty = entry.Price = "0";
  NotifyView();
}

void TStrategyItem::FillExpirationList(const std::string& select) {
  std::vector<std::string> dates;
  // Row 0 is the board's header; duplicates are skipped, keeping dates in the order they first
  // appear.
  for (int r = 1; r < FGridOptionDesk.RowCount(); ++r) {
    const std::string date = FGridOptionDesk.Cell(ExpCol(), r);
    if (!date.empty() && std::find(dates.begin(), dates.end(), date) == dates.end())
      dates.push_back(date);
  }
  FView.ExpDates = std::move(dates);
  const auto listed = [this](const std::string& d) {
    return std::find(FView.ExpDates.begin(), FView.ExpDates.end(), d) != FView.ExpDates.end();
  };
  // A listed select wins; otherwise a still-listed current date stays, else the first date or ""
  // when the board is empty.
  if (!select.empty() && listed(select)) FView.Position.ExpDate = select;
  if (!listed(FView.Position.ExpDate))
    FView.Position.ExpDate = FView.ExpDates.empty() ? "" : FView.ExpDates.front();
  // The hedger's series stays the strategy's own even when today's board does not list it:
  // an empty or short board must not rewrite the saved series.
  NotifyView();
}

void TStrategyItem::DeletePosition(int row) {
  if (!PortfelCommandAllowed() || RowEmpty(FGridPortfel, row)) return;
  if (const std::string refusal = LiveOrderRefusal(); !refusal.empty())
    return GetPrompt().ShowMessage(refusal);
  if (!GetPrompt().AskYesNo("Удалить выбранную позицию из портфеля ?")) return;
  const std::string code = FGridPortfel.Cell(pcCode, row);
  // With three or more rows the row is removed; with two, row 1 is blanked so the grid keeps its
  // empty two-row shape.
  if (FGridPortfel.RowCount() >= 3)
    GridDeleteRow(row, FGridPortfel);
  else
    FGridPortfel.SetRowCells(row, std::vector<std::string>(FGridPortfel.ColCount()));
  PortfelChanged("Удалена позиция " + code);
}

// Saved at once, like every other change of a portfolio: the trader asked for it.
void TStrategyItem::DeleteAllPositions() {
  if (!PortfelCommandAllowed()) return;
  if (const std::string refusal = LiveOrderRefusal(); !refusal.empty())
    return GetPrompt().ShowMessage(refusal);
  if (!GetPrompt().AskYesNo("Удалить все позиции из портфеля ?")) return;
  // Back to header plus one blank row, the same shape an empty portfolio has everywhere else.
  FGridPortfel.SetRowCount(2);
  FGridPortfel.SetRowCells(1, std::vector<std::string>(FGridPortfel.ColCount()));
  PortfelChanged("Удалены все позиции стратегии " + FActiveTraderObj->FTraderName);
}

void TStrategyItem::SavePortfelCommand() {
  // Saving does not change the grid, so unlike loading it does not check for live orders.
  if (!PortfelCommandAllowed() || !GetPrompt().AskYesNo("Сохранить алгоритм в файл ?")) return;
  SavePortfel(*GetActiveTrader());
}

void TStrategyItem::LoadPortfelCommand() {
  if (!PortfelCommandAllowed()) return;
  if (const std::string refusal = LiveOrderRefusal(); !refusal.empty())
    return GetPrompt().ShowMessage(refusal);
  if (!GetPrompt().AskYesNo("Загрузить алгоритм из файла ?")) return;
  TTrader& trader = *GetActiveTrader();
  const std::string file = StrategyManager->PortfelFileName(trader.FTraderName);
  if (!std::filesystem::exists(file))
    return GetPrompt().ShowMessage("Файл \"" + file + "\" не найден: портфель не изменен");
  // Read aside: a file that cannot be read leaves the strategy as it was.
  StringGrid read(kPortfelColumns, 2, 0, 1);
  if (const std::string error = StrategyManager->ReadPortfelFile(trader.FTraderName, read);
      !error.empty())
    return GetPrompt().ShowMessage(error + ": портфель не изменен");
  // Both the card's grid and the trader's copy take the file's contents.
  CopyGrid(read, FGridPortfel);
  CopyGrid(read, trader.GridPortfel);
  trader.FPortfelLoaded = true;
  LogMsg(kAnalysis, "Портфель стратегии " + trader.FTraderName + " загружен из файла");
  RefreshAll(true);
  NotifyView();
}

void TStrategyItem::AggregateCommand() {
  if (!PortfelCommandAllowed()) return;
  TTrader& trader = *GetActiveTrader();
  const bool included = trader.FAggregate == 1;
  if (!GetPrompt().AskYesNo(included ? "Удалить выбранный алгоритм из портфеля ?"
                                     : "Включить выбранный алгоритм в портфель ?"))
    return;
  // Any value other than 1 counts as excluded and becomes 1.
  trader.FAggregate = included ? 0 : 1;
  UpdateStrategyIcons();
  NotifyView();
}

TPortfelMenuState TStrategyItem::PortfelMenuState(int row) const {
  TPortfelMenuState state;
  state.StrategyCommands = PortfelCommandAllowed();
  state.Aggregated = FActiveTraderObj && FActiveTraderObj->FAggregate == 1;
  state.EditPosition = state.StrategyCommands && !RowEmpty(FGridPortfel, row);
  const std::string balance = state.EditPosition ? FGridPortfel.Cell(pcBalance, row) : "";
  // Execution needs a selected row whose balance is neither empty nor "0" and an order route that
  // is ready.
  state.Execution = state.EditPosition && !balance.empty() && balance != "0" && OrdersReady();
  return state;
}

}  // namespace varnelle
