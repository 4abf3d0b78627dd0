#include "CommonLibUnt.h"
#include "PortfolioCells.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {

constexpr const char* kNoActiveOrder = "По данной позиции активной заявки не найдено";

}  // namespace

// The execution commands work one strategy's own rows, with the remainder still open, and
// only when an order can leave (and, live, once the terminal's order table has said what is
// already working).
std::string TStrategyItem::ExecutionRefusal(int row) const {
  if (!PortfelCommandAllowed())
    return "Исполнение запускается только в стратегии, не в общем портфеле и не во время "
           "сжатия портфеля";
  if (row < 1 || row >= FGridPortfel.RowCount() || FGridPortfel.Cell(pcCode, row).empty())
    return "Позиция не выбрана";
  if (!OrdersReady())
    return "Нет связи с терминалом или его таблица заявок еще не получена: заявки не "
           "выставляются";
  return {};
}

// The market maker's working order for the shown strategy's row, keyed by the row's own
// position, never by its number.
const TOrderMarketMakerItem* TStrategyItem::PositionOrder(int row) {
  const int positionId = FMarketMaker.PositionIdOfRow(FActiveTrader, FGridPortfel, row);
  return positionId > 0 ? FMarketMaker.GetOrderListBufferIndexById(FActiveTrader, positionId)
                        : nullptr;
}

TOrderEditorOpening TStrategyItem::OpenRunPosition(int row) {
  if (const std::string refusal = ExecutionRefusal(row); !refusal.empty())
    return {std::nullopt, refusal};
  if (PositionOrder(row) != nullptr) return {std::nullopt, kOrderAlreadyPlaced};
  const std::string code = FGridPortfel.Cell(pcCode, row);
  // More executed than planned: the market maker would not undo it, nor should the editor.
  const std::optional<int> remainder = PositionRemainder(FGridPortfel, row);
  const std::optional<int> plan = PositionRemainder(FGridPortfel.Cell(pcQtty, row), "");
  if (remainder && plan && *remainder != 0 && (*remainder > 0) != (*plan > 0))
    return {std::nullopt, "Позиция " + code + " исполнена сверх плана: исполнять нечего"};
  return TOrderEditorModel::FromPortfel({.Portfel = &FGridPortfel,
                                         .Row = row,
                                         .Contract = ContractQuotes(code),
                                         .Account = TransanctionManager->GetAccount(),
                                         .PriceFromPosition = true});
}

// Everything is checked again: fills, robots and the trader's own commands went on while
// the editor was open.
std::string TStrategyItem::RunPositionCommand(const TOrderEditorModel& editor,
                                              const TTrader* openedOn, int qtty, double price) {
  TTrader* trader = GetActiveTrader();
  if (trader != openedOn || FActiveTrader <= 0)
    return "Показана другая стратегия: заявка не выставлена";
  if (const std::string refusal = ExecutionRefusal(editor.Row()); !refusal.empty()) return refusal;
  const std::string problem =
      editor.ConfirmProblem(FGridPortfel, qtty, PositionOrder(editor.Row()) != nullptr);
  if (!problem.empty()) return problem;
  const int transId =
      FMarketMaker.RunPosition(RobotStrategyOf(*trader, FActiveTrader), FGridPortfel, editor.Row(),
                               price, qtty, editor.Side());
  if (transId <= 0) {
    const std::string& why = FMarketMaker.LastMessage();
    return why.empty() ? std::string("Заявка не выставлена") : "Заявка не выставлена: " + why;
  }
  RobotPortfelChanged(FActiveTrader);
  return "";
}

void TStrategyItem::StopPositionCommand(int row) {
  if (const std::string refusal = ExecutionRefusal(row); !refusal.empty()) {
    GetPrompt().ShowMessage(refusal);
    return;
  }
  const TOrderMarketMakerItem* order = PositionOrder(row);
  if (order == nullptr) {
    GetPrompt().ShowMessage(kNoActiveOrder);
    return;
  }
  switch (FMarketMaker.StopPosition(FActiveTrader, order->PositionId)) {
    case TRemoveResult::rrNoOrder:
      GetPrompt().ShowMessage(kNoActiveOrder);
      break;
    case TRemoveResult::rrOnArrival:
      GetPrompt().ShowMessage(
          "Номер заявки еще не известен: она будет снята, как только появится в таблице "
          "заявок терминала");
      break;
    case TRemoveResult::rrRefused:
      GetPrompt().ShowMessage("Заявка не снята: нет связи с терминалом");
      break;
    case TRemoveResult::rrKillSent:
    case TRemoveResult::rrDropped:
      break;
  }
  NotifyView();
}

}  // namespace varnelle
