/*
 * Quotes the unfinished positions of a strategy's portfolio and sends the orders for them. A pass
 * in ProcessMarketData refreshes the strategy's stable position ids, removes orders of an earlier
 * run that sit on contracts still being worked, then walks the rows. A row with an active order
 * only goes to RequoteOrder; a row without one gets a new quote from QuoteRow, but only when it is
 * in the first workable row's group and its contract is not blocked. QuoteRow and the trader's
 * RunPosition both send through PlaceOrder, which records the position's starting fills and
 * appends the order to the active list. A risk-gate refusal sets riskStopped_, ending the pass,
 * and stops the strategy's robot.
 */
#include "MarketMaker.h"

#include <algorithm>
#include <cstdlib>

#include "Currency.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionPricing.h"
#include "QuoteRules.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// A whole-number cell by the portfolio's reader (empty is 0); none for any other text.
std::optional<int> WholeNumber(const std::string& text) {
  return PositionRemainder(text, "");
}

// A cell that does not parse counts as 0, so ConvertError never escapes PlaceOrder.
double OpenPriceOf(const std::string& text) {
  try {
    return StringToFloat(text);
  } catch (const ConvertError&) {
    return 0;
  }
}

// -1, 0 or 1, e.g. Sign(-5) = 0 - 1 = -1; a remainder of 0 matches only a plan of 0.
int Sign(int x) {
  return (x > 0) - (x < 0);
}

// Busy while a pass runs, however the pass ends.
struct ProcessingFlag {
  bool& flag;
  // The destructor clears the flag however the pass ends, even by an exception, so processing_
  // cannot stay set and block every later pass and RunPosition.
  explicit ProcessingFlag(bool& f) : flag(f) { flag = true; }
  ~ProcessingFlag() { flag = false; }
};

}  // namespace

// Any operation text other than kOperationSell reads as a buy.
TOrderSide TOrderMarketMakerItem::Side() const {
  return Operation == kOperationSell ? TOrderSide::osSell : TOrderSide::osBuy;
}

// The text is kept so ProcessMarketData can skip a row warning it has already logged.
void TMarketMaker::Log(const std::string& text) {
  lastMessage_ = text;
  host_.RobotLog(kLogSource, text);
}

// operator[] creates an empty id set for a strategy the first time it is asked for.
TPositionIds& TMarketMaker::Ids(int strategyId) {
  return ids_[strategyId];
}

int TMarketMaker::PositionIdOfRow(int strategyId, const StringGrid& grid, int row) {
  Ids(strategyId).Refresh(grid, nextPositionId_);
  return Ids(strategyId).IdOfRow(row);
}

// Linear search that returns the first match; orders of any other status are ignored, so a row
// whose order has finished can be quoted again.
TOrderMarketMakerItem* TMarketMaker::ActiveOf(int strategyId, int positionId) {
  for (TOrderMarketMakerItem& order : active_)
    if (order.StrategyId == strategyId && order.PositionId == positionId &&
        order.Status == kOrderActive)
      return &order;
  return nullptr;
}

const TOrderMarketMakerItem* TMarketMaker::GetOrderListBufferIndexById(int strategyId,
                                                                       int positionId) const {
  // ActiveOf changes nothing, so casting away const only reuses its search.
  return const_cast<TMarketMaker*>(this)->ActiveOf(strategyId, positionId);
}

// Unlike ActiveOf, this matches an order of any status still in active_.
int TMarketMaker::GetOrderListBufferIndexByTransId(int transId) const {
  for (std::size_t i = 0; i < active_.size(); ++i)
    if (active_[i].TransId == transId) return static_cast<int>(i);
  return -1;
}

// Position ids, start fills and earlier-order kill times are kept; only the three lists are
// emptied.
void TMarketMaker::ClearOrderListBuffers() {
  active_.clear();
  log_.clear();
  dropped_.clear();
  ListsChanged();
}

bool TMarketMaker::ProcessMarketData(const TRobotStrategy& strategy, StringGrid& grid) {
  const TMarketMakerParams& p = strategy.MarketMaker;
  // No pass while one is already running, orders cannot be placed, the portfolio is being packed
  // or the order list is updating.
  if (p.FActive != 1 || processing_ || !host_.OrdersReady() || host_.PortfelPacking() ||
      host_.Orders().IsOrderListUpdating())
    return false;
  ProcessingFlag busy(processing_);
  // Reset per pass so a stop in another strategy's pass does not cut this one short.
  riskStopped_ = false;
  // Refreshed once before the loop so IdOfRow below matches the grid's current rows.
  Ids(strategy.Id).Refresh(grid, nextPositionId_);
  const std::vector<std::string> blocked = CancelEarlierOrders(strategy, grid);
  std::optional<std::string> first;
  for (int row = 1; row < grid.RowCount() && !riskStopped_; ++row) {
    if (grid.Cell(pcActive, row) != "1") continue;
    const std::optional<int> remainder = PositionRemainder(grid, row);
    const std::optional<int> plan = WholeNumber(grid.Cell(pcQtty, row));
    if (!remainder || !plan) {
      const std::string text = "Позиция " + grid.Cell(pcCode, row) + " (строка " +
                               std::to_string(row) + "): количество не целое число";
      if (text != lastMessage_) Log(text);
      continue;
    }
    // Done, or beyond its plan: nothing to work.
    if (*remainder == 0 || Sign(*remainder) != Sign(*plan)) continue;
    // With a zero or negative deviation or limit the row is neither quoted nor requoted, and it
    // does not fix the group.
    if (p.FDeviation <= 0 || p.FLimit <= 0) continue;
    const std::string& group = grid.Cell(pcGroup, row);
    if (!first) first = group;
    // Existing orders are requoted before the group check, so with rows of groups A, A, B the B
    // row's open order still drifts with the book while B gets no new quote until the A rows are
    // done.
    if (TOrderMarketMakerItem* order = ActiveOf(strategy.Id, Ids(strategy.Id).IdOfRow(row))) {
      RequoteOrder(strategy, *order);
      continue;
    }
    if (group != *first) continue;
    // An earlier-run order on the same contract must be gone before this run quotes it.
    if (std::find(blocked.begin(), blocked.end(), grid.Cell(pcCode, row)) != blocked.end())
      continue;
    QuoteRow(strategy, grid, row, *remainder);
  }
  return false;
}

// Only earlier orders on contracts of active rows with a nonzero remainder are touched; an
// unparseable remainder counts as 0. Every such contract is returned as blocked, even when its
// removal went out in this very call.
std::vector<std::string> TMarketMaker::CancelEarlierOrders(const TRobotStrategy& strategy,
                                                           const StringGrid& grid) {
  std::vector<std::string> worked;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const std::optional<int> remainder = PositionRemainder(grid, row);
    if (grid.Cell(pcActive, row) == "1" && remainder.value_or(0) != 0)
      worked.push_back(grid.Cell(pcCode, row));
  }
  std::vector<std::string> blocked;
  const DateTime now = host_.RobotTime();
  for (const TOrderState& earlier : host_.Orders().GetEarlierOrders(strategy.Id)) {
    if (std::find(worked.begin(), worked.end(), earlier.SecCode) == worked.end()) continue;
    blocked.push_back(earlier.SecCode);
    const auto sent = earlierKills_.find(earlier.OrderNumber);
    // A removal is repeated only after the time-out, e.g. sent at 10:00:00, skipped at 10:00:40,
    // sent again at 10:01:01.
    if (sent != earlierKills_.end() && now - sent->second <= kAnswerTimeOut) continue;
    const int transId = host_.Orders().RemoveOrder(
        strategy.Id, host_.RobotContract(earlier.SecCode), earlier.OrderNumber);
    // Any other refusal records no time, so the removal is tried again next pass.
    if (transId <= 0) {
      if (RiskRefused(strategy.Id, strategy.Name)) break;
      continue;
    }
    earlierKills_[earlier.OrderNumber] = now;
    Log("Снятие заявки прежнего запуска " + std::to_string(earlier.OrderNumber) + " (" +
        earlier.SecCode + ", " + earlier.Operation + " " + FormatGeneral(earlier.Price) + ")");
  }
  return blocked;
}

void TMarketMaker::QuoteRow(const TRobotStrategy& strategy, StringGrid& grid, int row,
                            int remainder) {
  const TMarketMakerParams& p = strategy.MarketMaker;
  const TContractInfo c = host_.RobotContract(grid.Cell(pcCode, row));
  const TQuoteBook book{.Theor = c.TeorPrice, .Bid = c.Bid, .Ask = c.Ask, .Tick = c.Tick};
  // The negated test also rejects a NaN tick.
  if (!(book.Tick > 0) || !BookQuotable(book, p.FLimit)) return;
  const TOrderSide side = remainder > 0 ? TOrderSide::osBuy : TOrderSide::osSell;
  const double quote = QuotePrice(p.FAlgo, side, book);
  // The quote must stay within the limit of the row's model price.
  if (!QuoteWithinLimit(quote, ModelPrice(grid, row), book, p.FLimit)) return;
  PlaceOrder({.Strategy = &strategy,
              .Grid = &grid,
              .Row = row,
              .Side = side,
              .Price = quote,
              .Qtty = std::abs(remainder)});
}

void TMarketMaker::RequoteOrder(const TRobotStrategy& strategy, TOrderMarketMakerItem& order) {
  // Without its row the order cannot be removed; a removal already sent awaits its answer.
  if (order.OrderNumber <= 0 || order.KillSentAt) return;
  const TContractInfo c = host_.RobotContract(order.SecCode);
  const TQuoteBook book{.Theor = c.TeorPrice, .Bid = c.Bid, .Ask = c.Ask, .Tick = c.Tick};
  // Whether to cancel depends on the order's side, price and age, the book, the strategy's
  // parameters and the card's time.
  const TRequoteDecision decision =
      DecideRequote({.Side = order.Side(), .Price = order.Price, .TimeOn = order.TimeOn}, book,
                    strategy.MarketMaker, host_.RobotTime());
  if (!decision.Cancel) return;
  Log("Снятие заявки " + std::to_string(order.TransId) + ", текущая цена - " +
      FormatGeneral(order.Price) + ", новая цена - " + FormatGeneral(decision.NewPrice));
  // The replacement is not sent here; once the kill is answered, a later pass quotes the row
  // again.
  if (RequestKill(order) == TRemoveResult::rrRefused) RiskRefused(strategy.Id, strategy.Name);
}

double TMarketMaker::ModelPrice(const StringGrid& grid, int row) {
  const std::string& code = grid.Cell(pcCode, row);
  // A row without a strike is a futures position, priced at the mini market price when its code
  // starts with "RM".
  if (grid.Cell(pcStrike, row) == kNoStrike) return host_.MarketBasePrice(code.starts_with("RM"));
  const std::string& type = grid.Cell(pcOptType, row);
  // Any type other than call or put is priced as futures.
  const TPaper paper = type == kCallType ? pCallOption : type == kPutType ? pPutOption : pFutures;
  try {
    // Options are always priced on the full-size underlying's price.
    return OptionPrice(
        ToFixed(host_.MarketBasePrice(false)), ToFixed(CellNumber(grid.Cell(pcStrike, row))),
        ToFixed(CellNumber(grid.Cell(pcVolaty, row))), ToFixed(CellNumber(grid.Cell(pcDays, row))),
        ToFixed(host_.Rate()), host_.DaysOfYear(), paper);
  } catch (const ConvertError&) {
    return 0;  // no model price: no quote passes the limit
  }
}

int TMarketMaker::PlaceOrder(const Placement& o) {
  const std::string code = o.Grid->Cell(pcCode, o.Row);
  const TContractInfo c = host_.RobotContract(code);
  const int strategyId = o.Strategy->Id;
  OrderSink& sink = host_.Orders();
  const int transId = o.Side == TOrderSide::osBuy
                          ? sink.BuyMarket(strategyId, c, o.Qtty, o.Price, 0)
                          : sink.SellMarket(strategyId, c, o.Qtty, o.Price, 0);
  // Any refusal returns -1; RiskRefused acts only when the gate was the reason.
  if (transId <= 0) {
    RiskRefused(strategyId, o.Strategy->Name);
    return -1;
  }
  const int positionId = Ids(strategyId).IdOfRow(o.Row);
  // Recorded only before the position's first order, so later orders keep the quantity and opening
  // price the robot started from.
  if (!fills_.contains(positionId)) {
    fills_[positionId] = {.Executed0 = WholeNumber(o.Grid->Cell(pcQttyFact, o.Row)).value_or(0),
                          .OpenPrice0 = OpenPriceOf(o.Grid->Cell(pcOpenPrice, o.Row))};
  }
  TOrderMarketMakerItem item;
  item.StrategyName = o.Strategy->Name;
  item.StrategyId = strategyId;
  item.PositionId = positionId;
  item.Status = kOrderActive;
  item.SecCode = code;
  item.ClassCode = c.ClassCode;
  item.Operation = o.Side == TOrderSide::osBuy ? kOperationBuy : kOperationSell;
  // Nothing has filled yet, so the rest is the whole quantity.
  item.Qtty = item.RestQtty = o.Qtty;
  item.Price = o.Price;
  item.TransId = transId;
  // The card's time, the start of the order's age for requoting.
  item.TimeOn = host_.RobotTime();
  active_.push_back(item);
  Log("Заявка " + std::to_string(transId) + ": " + item.Operation + " " + code + " " +
      std::to_string(o.Qtty) + " по " + FormatGeneral(o.Price));
  ListsChanged();
  return transId;
}

bool TMarketMaker::RiskRefused(int strategyId, const std::string& strategyName) {
  const std::optional<std::string> why = host_.Orders().LastRiskRefusal();
  // A refusal not made by the gate counts nothing and stops nothing.
  if (!why) return false;
  ++foundErrors_;
  riskStopped_ = true;
  Log("Стратегия - " + strategyName + ": заявка отклонена риск-контролем: " + *why);
  host_.StopRobot(strategyId, TRobotKind::rkMarketMaker, "риск-контроль: " + *why);
  // Mail goes out only outside simulation.
  if (!host_.SimulationMode())
    host_.RobotMail(kMailService, host_.CardHint() + ": Стратегия - " + strategyName +
                                      ", Market Maker остановлен риск-контролем: " + *why);
  return true;
}

int TMarketMaker::RunPosition(const TRobotStrategy& strategy, StringGrid& grid, int row,
                              double price, int orderQtty, TOrderSide confirmed) {
  // Refused while a pass runs, so a manual order cannot interleave with the pass's own orders.
  if (processing_ || row < 1 || row >= grid.RowCount()) return -1;
  const std::optional<int> remainder = PositionRemainder(grid, row);
  const std::optional<int> plan = WholeNumber(grid.Cell(pcQtty, row));
  const std::string code = grid.Cell(pcCode, row);
  if (!remainder || !plan || *remainder == 0 || Sign(*remainder) != Sign(*plan)) {
    Log("Позиция " + code + ": исполнять нечего");
    return -1;
  }
  if (!host_.OrdersReady()) {
    Log("Позиция " + code + ": заявки сейчас не принимаются");
    return -1;
  }
  // Any earlier-run order on the same contract refuses the order until it is removed.
  for (const TOrderState& earlier : host_.Orders().GetEarlierOrders(strategy.Id)) {
    if (earlier.SecCode != code) continue;
    Log("Позиция " + code + ": сначала должна быть снята заявка прежнего запуска " +
        std::to_string(earlier.OrderNumber));
    return -1;
  }
  const TOrderSide side = *remainder > 0 ? TOrderSide::osBuy : TOrderSide::osSell;
  if (side != confirmed) {
    Log("Позиция " + code + ": направление заявки не совпадает с остатком позиции");
    return -1;
  }
  // The sign of orderQtty is ignored and the remainder caps it, e.g. a remainder of -3 with
  // orderQtty 5 sells 3.
  const int qtty = std::min(std::abs(orderQtty), std::abs(*remainder));
  if (qtty == 0) return -1;
  // Read afresh, since the grid may have changed since the last pass.
  const int positionId = PositionIdOfRow(strategy.Id, grid, row);
  if (ActiveOf(strategy.Id, positionId) != nullptr) {
    Log("Позиция " + code + ": по ней уже выставлена заявка");
    return -1;
  }
  const double tick = host_.RobotContract(code).Tick;
  // The trader's price is rounded by RoundToTick with the order's side.
  return PlaceOrder({.Strategy = &strategy,
                     .Grid = &grid,
                     .Row = row,
                     .Side = side,
                     .Price = RoundToTick(price, tick, side),
                     .Qtty = qtty});
}

}  // namespace varnelle
