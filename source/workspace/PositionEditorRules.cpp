/*
 * Opens, checks and writes back one portfolio row for the position editor. FromPortfel refuses
 * unless the row, its contract and its numbers are valid and no order is working, then copies the
 * values and snapshots the watched cells. WriteBack compares the row with that snapshot again,
 * reruns ChangeProblem, and only then sets the changed cells in one batch.
 */
#include "PositionEditorRules.h"

#include <array>
#include <cmath>

#include "Errors.h"
#include "NumberFormat.h"
#include "OrderEditorRules.h"
#include "PortfolioCells.h"

namespace varnelle {

namespace {

// The cells the editor reads: the row's identity and every value it shows or writes.
constexpr std::array<int, 11> kWatchedColumns = {pcActive,   pcKind,    pcOptType, pcStrike,
                                                 pcExpDate,  pcCode,    pcQtty,    pcOpenPrice,
                                                 pcQttyFact, pcBalance, pcGroup};

// A row of the order grid counts as a working order only when its code column matches and its
// state column holds exactly kOrderActiveState.
constexpr int kOrderCodeCol = 0;
constexpr int kOrderStateCol = 13;
constexpr const char* kOrderActiveState = "Активна";

// Returns the cell as an int, or none when it is not a number, has a fraction or exceeds
// kMaxPositionQtty in size. For example, 3.5 and 2000000 give none, and -7 gives -7.
std::optional<int> WholeNumber(std::string_view text) {
  try {
    const double value = CellNumber(text);
    if (value != std::trunc(value) || std::fabs(value) > kMaxPositionQtty) return std::nullopt;
    return static_cast<int>(value);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

// Any text other than "1" or "0" leaves the activity unknown rather than false.
std::optional<bool> ActivityFlag(const std::string& text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

}  // namespace

TPositionEditOpening TPositionEditModel::FromPortfel(const Request& request) {
  const StringGrid& portfel = *request.Portfel;
  const int row = request.Row;
  const std::string code = portfel.Cell(pcCode, row);
  if (row < 1 || row >= portfel.RowCount() || portfel.Cell(pcActive, row).empty())
    return {std::nullopt, "Позиция не выбрана"};
  // The code must match as well, since a contract resolved for another row would give the price
  // box the wrong tick.
  if (!IsResolvedContract(request.Contract) || request.Contract.SecurityCode != code)
    return {std::nullopt, "Контракт " + code + " не найден: шаг цены неизвестен"};
  if (request.OrderWorking)
    return {std::nullopt, "По позиции " + code + " работает заявка: позицию нельзя изменить"};
  const std::optional<int> plan = WholeNumber(portfel.Cell(pcQtty, row));
  const std::optional<int> executed = WholeNumber(portfel.Cell(pcQttyFact, row));
  const std::optional<int> group = WholeNumber(portfel.Cell(pcGroup, row));
  double price = 0;
  // The price is checked before the quantities, so a row that is bad in both reports the price.
  try {
    price = CellNumber(portfel.Cell(pcOpenPrice, row));
  } catch (const ConvertError&) {
    return {std::nullopt, "Цена открытия позиции " + code + " не число"};
  }
  if (!plan || !executed || !group)
    return {std::nullopt, "Количество или группа позиции " + code + " не целое число"};

  TPositionEditModel model;
  model.row_ = row;
  model.values_ = {ActivityFlag(portfel.Cell(pcActive, row)),
                   code,
                   portfel.Cell(pcStrike, row),
                   portfel.Cell(pcExpDate, row),
                   *plan,
                   price,
                   *executed,
                   *group};
  // The price box takes as many decimals as the tick has and runs from 0 to kMaxOrderPrice.
  model.priceField_ = {TickDecimals(request.Contract.Tick), 0, kMaxOrderPrice};
  model.tick_ = request.Contract.Tick;
  model.snapshot_ = model.Watched(portfel);
  return {std::move(model), ""};
}

std::vector<std::string> TPositionEditModel::Watched(const StringGrid& portfel) const {
  std::vector<std::string> cells;
  for (int col : kWatchedColumns) cells.push_back(portfel.Cell(col, row_));
  return cells;
}

std::string TPositionEditModel::ChangeProblem(const PositionChanges& changes) const {
  // When neither quantity changed there is nothing to check: changes to activity, price or group
  // alone always pass.
  if (!changes.Plan && !changes.Executed) return "";
  const int plan = changes.Plan.value_or(values_.Plan);
  const int executed = changes.Executed.value_or(values_.Executed);
  // Executed must lie between 0 and plan, on plan's side: plan 5 allows 0..5, plan -5 allows
  // -5..0, and plan 0 allows only 0.
  const bool fits =
      plan >= 0 ? executed >= 0 && executed <= plan : executed <= 0 && executed >= plan;
  if (fits) return "";
  return "Исполнено " + FormatInt(executed) + " при плане " + FormatInt(plan) +
         ": исполненное количество должно быть того же знака и не больше плана";
}

std::string TPositionEditModel::WriteBack(StringGrid& portfel, const PositionChanges& changes,
                                          bool orderWorking) const {
  // If the row index is out of range or any watched cell differs, the whole write is refused, e.g.
  // after a fill moved the executed count.
  if (row_ >= portfel.RowCount() || Watched(portfel) != snapshot_)
    return "Позиция " + values_.Contract +
           " изменилась, пока был открыт редактор: изменения не записаны";
  if (orderWorking)
    return "По позиции " + values_.Contract + " работает заявка: изменения не записаны";
  if (std::string problem = ChangeProblem(changes); !problem.empty()) return problem;
  const GridUpdate batch(portfel);
  if (changes.Active) portfel.SetCell(pcActive, row_, *changes.Active ? "1" : "0");
  if (changes.Plan) portfel.SetCell(pcQtty, row_, FormatInt(*changes.Plan));
  if (changes.OpenPrice) portfel.SetCell(pcOpenPrice, row_, FormatGeneral(*changes.OpenPrice));
  if (changes.Executed) portfel.SetCell(pcQttyFact, row_, FormatInt(*changes.Executed));
  // The balance is recomputed whenever either quantity changes, using the opening value for the
  // one left unchanged. For example, plan 8 with executed 3 unchanged writes 5.
  if (changes.Plan || changes.Executed)
    portfel.SetCell(pcBalance, row_,
                    FormatInt(changes.Plan.value_or(values_.Plan) -
                              changes.Executed.value_or(values_.Executed)));
  if (changes.Group) portfel.SetCell(pcGroup, row_, FormatInt(*changes.Group));
  return "";
}

bool ActiveOrderShown(const StringGrid& orderGrid, const std::string& secCode) {
  // Row 0 is skipped. One row with the code and the active state is enough.
  for (int row = 1; row < orderGrid.RowCount(); ++row)
    if (orderGrid.Cell(kOrderCodeCol, row) == secCode &&
        orderGrid.Cell(kOrderStateCol, row) == kOrderActiveState)
      return true;
  return false;
}

}  // namespace varnelle
