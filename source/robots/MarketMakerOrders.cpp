/*
 * Follows the market maker's sent orders through the terminal's order table and writes their fills
 * into the strategies' portfolio grids. ProcessPositionList runs one pass: it refreshes the
 * position ids, matches each active order with its table row by transaction number, writes new
 * fills, and marks the order executed or removed or asks for its removal. Then it follows dropped
 * orders and moves finished active orders to the log. A fill goes into the position's executed
 * quantity, balance and opening price, the price being averaged over the starting holding and the
 * trades of orders in all three lists. Removals go through RequestKill, which needs the order
 * number and resends only after kAnswerTimeOut.
 */
#include <algorithm>
#include <cmath>

#include "MarketMaker.h"
#include "NumberFormat.h"

namespace varnelle {

namespace {

std::optional<int> WholeNumber(const std::string& text) {
  // An empty result means the cell does not hold a whole number; WriteFills then waits and logs
  // instead of writing.
  return PositionRemainder(text, "");
}

// Sets the flag for its scope and clears it on every exit, an exception included, so a pass that
// fails does not block later passes.
struct ProcessingFlag {
  bool& flag;
  explicit ProcessingFlag(bool& f) : flag(f) { flag = true; }
  ~ProcessingFlag() { flag = false; }
};

// The table's row is the order the robot sent: the same contract, size, side and strategy.
bool SameOrder(const TOrderMarketMakerItem& order, const TOrderState& row) {
  // A transaction number alone is not trusted: a row under it with another contract, size, side or
  // strategy counts as not found.
  return row.SecCode == order.SecCode && row.Qtty == order.Qtty &&
         row.Operation == order.Operation && row.StrategyId == order.StrategyId;
}

}  // namespace

void TMarketMaker::ProcessPositionList() {
  // A pass is skipped while one already runs, while the shown portfolio is being compressed, or
  // while the order list is being updated.
  if (processing_ || host_.PortfelPacking() || host_.Orders().IsOrderListUpdating()) return;
  ProcessingFlag busy(processing_);
  // Must come before any RowOfId below, so that fills go to the position's current row even after
  // the trader inserted or deleted rows.
  RefreshIds();
  const DateTime now = host_.RobotTime();
  for (TOrderMarketMakerItem& order : active_) FollowOrder(order, now);
  FollowDropped(now);
  // After the follow steps, because FollowOrder is what sets a finished status.
  MoveFinishedToLog();
  ListsChanged();
}

// Rows may have been inserted or deleted since the last quoting pass.
void TMarketMaker::RefreshIds() {
  for (const TOrderMarketMakerItem& order : active_) {
    if (const StringGrid* grid = host_.RobotPortfel(order.StrategyId))
      Ids(order.StrategyId).Refresh(*grid, nextPositionId_);
  }
}

void TMarketMaker::FollowOrder(TOrderMarketMakerItem& order, DateTime now) {
  // Finished orders stay in active_ only until MoveFinishedToLog later in the same pass.
  if (order.Status != kOrderActive) return;
  const std::optional<TOrderState> row = host_.Orders().GetOrderByTransId(order.TransId);
  if (!row || !SameOrder(order, *row)) {
    NotFound(order, now);
    return;
  }
  order.IsFound = true;
  // Taken once from the table; until it is known, RequestKill cannot remove the order and answers
  // rrOnArrival.
  if (order.OrderNumber <= 0) order.OrderNumber = row->OrderNumber;
  if (order.Lost) {
    order.Lost = false;
    Log("Заявка " + std::to_string(order.TransId) +
        " появилась в таблице заявок: " + std::to_string(order.OrderNumber));
  }
  ApplyFills(order, *row);
  // FilledQtty advances only when the grid write succeeded, so the rest matches what the portfolio
  // shows.
  order.RestQtty = order.Qtty - order.FilledQtty;
  // An order leaves the active state only once the grid holds all the table's fills and the trades
  // are in. Example: the table says executed with 10 filled, but only 6 were written because the
  // grid was reloading; the order stays active and the remaining 4 are retried next pass.
  const bool written = order.FilledQtty == row->FilledQtty && TradesIn(order, *row, now);
  if (row->Status == kOrderExecuted && written) {
    order.Status = kOrderExecuted;
    order.TimeEx = now;
  } else if (row->Status == kOrderRemoved && written) {
    order.Status = kOrderRemoved;
  } else if (row->Status == kOrderActive) {
    const bool positionGone = Ids(order.StrategyId).RowOfId(order.PositionId) < 0;
    if (positionGone && !order.KillSentAt)
      Log("Позиция заявки " + std::to_string(order.TransId) + " удалена из портфеля");
    // A removal waiting for the row, or one that went unanswered past its time-out.
    const bool resend = order.KillSentAt && now - *order.KillSentAt > kAnswerTimeOut;
    // CancelOnArrival is cleared only when a kill actually went out, so a refused request is
    // retried on the next pass.
    if (order.CancelOnArrival || resend || (positionGone && !order.KillSentAt)) {
      if (RequestKill(order) == TRemoveResult::rrKillSent) order.CancelOnArrival = false;
    }
  }
}

// The trade table may come after the order table: an order that is done waits for its trades
// (their prices make the position's opening price), but not beyond the answer time-out, so a
// terminal that exports no trades still lets the position go on.
bool TMarketMaker::TradesIn(TOrderMarketMakerItem& order, const TOrderState& row, DateTime now) {
  // An active order, or one whose trades cover its fills, needs no wait. Example: filled 10,
  // traded 7 waits from the first such pass up to kAnswerTimeOut, then the price is taken from the
  // 7.
  if (row.Status == kOrderActive || row.TradedQtty >= row.FilledQtty) return true;
  if (!order.TradesAwaitedSince) order.TradesAwaitedSince = now;
  if (now - *order.TradesAwaitedSince <= kAnswerTimeOut) return false;
  Log("Сделки по заявке " + std::to_string(order.TransId) + " получены не все: цена позиции " +
      order.SecCode + " рассчитана по полученным");
  return true;
}

void TMarketMaker::NotFound(TOrderMarketMakerItem& order, DateTime now) {
  order.IsFound = false;
  // FoundError counts misses over passes; attention is raised only at the pass that brings it to
  // FoundErrorValue + 1, not on every later miss.
  if (++order.FoundError == FoundErrorValue + 1) attention_ = true;
  // Within kAnswerTimeOut of sending, a miss is taken as the table lagging; once Lost, the order
  // is logged and counted only once.
  if (order.Lost || now - order.TimeOn <= kAnswerTimeOut) return;
  // Never sent again on a guess: it may yet be live. It keeps its position until it comes
  // or the trader removes it.
  order.Lost = true;
  ++foundErrors_;
  Log("Заявка " + std::to_string(order.TransId) + " (" + order.SecCode + ", " + order.Operation +
      " " + std::to_string(order.Qtty) + ") не найдена в таблице заявок");
}

void TMarketMaker::FollowDropped(DateTime now) {
  // Orders the trader removed while they were lost; one that never shows in the table stays here,
  // since nothing else erases it.
  for (auto it = dropped_.begin(); it != dropped_.end();) {
    const std::optional<TOrderState> row = host_.Orders().GetOrderByTransId(it->TransId);
    if (!row || !SameOrder(*it, *row)) {
      ++it;
      continue;
    }
    if (it->OrderNumber <= 0) {
      it->OrderNumber = row->OrderNumber;
      Log("Снятая без ответа заявка " + std::to_string(it->TransId) +
          " появилась в таблице заявок: " + std::to_string(it->OrderNumber));
    }
    ApplyFills(*it, *row);
    if (row->Status == kOrderActive) {
      // Such an order is still live, so it is killed again, resending only after an unanswered
      // kAnswerTimeOut.
      if (!it->KillSentAt || now - *it->KillSentAt > kAnswerTimeOut) RequestKill(*it);
      ++it;
    } else if (it->FilledQtty == row->FilledQtty) {
      it = dropped_.erase(it);
    } else {
      ++it;
    }
  }
}

void TMarketMaker::ApplyFills(TOrderMarketMakerItem& order, const TOrderState& row) {
  const int delta = row.FilledQtty - order.FilledQtty;
  // Also runs when only the traded quantity changed, because trades can arrive after the fills and
  // they move the opening price. A negative difference is written as 0.
  if (delta <= 0 && row.TradedQtty == order.TradedQtty) return;
  order.TradedQtty = row.TradedQtty;
  // Set before WriteFills so that AveragePrice already counts these trades.
  order.TradedPrice = row.TradedPrice;
  // On a failed write FilledQtty stays put, so the same difference is retried next pass. Example:
  // written 3, table 5, grid reloading: delta 2 now and again on the next pass.
  if (WriteFills(order, std::max(delta, 0))) order.FilledQtty = row.FilledQtty;
}

bool TMarketMaker::WriteFills(TOrderMarketMakerItem& order, int delta) {
  StringGrid* grid = host_.RobotPortfel(order.StrategyId);
  const int row = grid != nullptr ? Ids(order.StrategyId).RowOfId(order.PositionId) : -1;
  // Row 0 is the title row and -1 means the position is gone; such fills can go nowhere, so they
  // count as written and the order does not wait for ever.
  if (row < 1) {
    if (delta > 0)
      Log("Исполнение " + std::to_string(delta) + " по заявке " + std::to_string(order.TransId) +
          " (" + order.SecCode + ") не записано: позиции нет в портфеле");
    return true;
  }
  // Only into the position's own contract: a grid being reloaded waits.
  if (row >= grid->RowCount() || grid->Cell(pcCode, row) != order.SecCode) return false;
  const std::optional<int> executed = WholeNumber(grid->Cell(pcQttyFact, row));
  const std::optional<int> plan = WholeNumber(grid->Cell(pcQtty, row));
  if (!executed || !plan) {
    Log("Исполнение по заявке " + std::to_string(order.TransId) +
        " ждет: количество позиции не целое число");
    return false;
  }
  // A buy adds, a sale subtracts. Example: executed 5, a sale fills 2, so 3 is written; with a
  // plan of 10 the balance becomes 7.
  const int now = *executed + (order.Side() == TOrderSide::osBuy ? delta : -delta);
  GridUpdate update(*grid);
  grid->SetCell(pcQttyFact, row, std::to_string(now));
  grid->SetCell(pcBalance, row, std::to_string(*plan - now));
  // Without a start entry for the position, a default-constructed one is used.
  const auto start = fills_.find(order.PositionId);
  const double average =
      AveragePrice(order.PositionId, start != fills_.end() ? start->second : PositionFills{});
  // An average of 0 means no traded volume, and the opening price is left as it is.
  if (average > 0) grid->SetCell(pcOpenPrice, row, FormatGeneral(average));
  // Lets the next Refresh find the written executed quantity unchanged, so the row keeps its id in
  // the exact-match pass.
  Ids(order.StrategyId).Note(*grid, row);
  host_.RobotPortfelChanged(order.StrategyId);
  return true;
}

// The opening price of the position: the volume-weighted price of what it held before the
// robot's first order of the run and of every trade of the robot's orders for it since.
double TMarketMaker::AveragePrice(int positionId, const PositionFills& start) const {
  // Absolute values, because a short start holds a negative quantity. Example: start -4 at 100
  // plus trades of 2 at 110 gives 620 / 6, rounded to four decimals 103.3333.
  double value = std::abs(start.Executed0) * start.OpenPrice0;
  double qtty = std::abs(start.Executed0);
  // Finished and dropped orders still count, so a position's price does not jump when its orders
  // leave the active list.
  for (const auto* list : {&active_, &log_, &dropped_}) {
    for (const TOrderMarketMakerItem& order : *list) {
      if (order.PositionId != positionId || order.TradedQtty <= 0) continue;
      value += order.TradedQtty * order.TradedPrice;
      qtty += order.TradedQtty;
    }
  }
  if (qtty <= 0 || value <= 0) return 0;
  return std::round(value / qtty * 1e4) / 1e4;
}

void TMarketMaker::MoveFinishedToLog() {
  for (auto it = active_.begin(); it != active_.end();) {
    if (it->Status == kOrderActive) {
      ++it;
      continue;
    }
    // Appended in the order they stood in active_.
    log_.push_back(*it);
    it = active_.erase(it);
  }
}

TRemoveResult TMarketMaker::RequestKill(TOrderMarketMakerItem& order) {
  if (order.OrderNumber <= 0) return TRemoveResult::rrOnArrival;
  const DateTime now = host_.RobotTime();
  // A kill younger than kAnswerTimeOut is not resent but reported as sent.
  if (order.KillSentAt && now - *order.KillSentAt <= kAnswerTimeOut)
    return TRemoveResult::rrKillSent;
  const int transId = host_.Orders().RemoveOrder(
      order.StrategyId, host_.RobotContract(order.SecCode), order.OrderNumber);
  // KillSentAt is left as it was, so the next call tries again at once.
  if (transId <= 0) return TRemoveResult::rrRefused;
  if (order.KillSentAt)
    Log("Повторное снятие заявки " + std::to_string(order.TransId) + ": ответа терминала нет");
  order.KillSentAt = now;
  return TRemoveResult::rrKillSent;
}

TRemoveResult TMarketMaker::StopPosition(int strategyId, int positionId) {
  TOrderMarketMakerItem* order = ActiveOf(strategyId, positionId);
  if (order == nullptr) return TRemoveResult::rrNoOrder;
  if (order->OrderNumber <= 0) {
    Log("Ошибка при снятии заявки. Номер заявки не определен: " + order->SecCode + ", " +
        std::to_string(strategyId) + ", " + std::to_string(positionId));
    // The kill goes out from FollowOrder once the table gives the order its number.
    order->CancelOnArrival = true;
    return TRemoveResult::rrOnArrival;
  }
  return RequestKill(*order);
}

TRemoveResult TMarketMaker::RemovePosition(int transId) {
  const int index = GetOrderListBufferIndexByTransId(transId);
  if (index < 0 || active_[index].Status != kOrderActive) return TRemoveResult::rrNoOrder;
  TOrderMarketMakerItem& order = active_[index];
  if (order.OrderNumber > 0) return RequestKill(order);
  Log("Ошибка при снятии заявки. Номер заявки не определен: " + order.SecCode + ", " +
      std::to_string(order.StrategyId) + ", " + std::to_string(order.PositionId));
  if (!order.Lost) {
    order.CancelOnArrival = true;
    return TRemoveResult::rrOnArrival;
  }
  // A lost order leaves the list at the trader's word, but is still watched for.
  order.Status = kOrderRemoved;
  dropped_.push_back(order);
  log_.push_back(order);
  active_.erase(active_.begin() + index);
  return TRemoveResult::rrDropped;
}

int TMarketMaker::RemoveAll() {
  std::vector<int> numbers;
  // Transaction numbers are copied first because RemovePosition can erase from active_, which
  // would break iterating over it directly.
  for (const TOrderMarketMakerItem& order : active_) numbers.push_back(order.TransId);
  int acted = 0;
  for (int transId : numbers) {
    const TRemoveResult result = RemovePosition(transId);
    // Counts orders whose kill was sent, deferred to the order's arrival or dropped.
    if (result != TRemoveResult::rrNoOrder && result != TRemoveResult::rrRefused) ++acted;
  }
  return acted;
}

}  // namespace varnelle
