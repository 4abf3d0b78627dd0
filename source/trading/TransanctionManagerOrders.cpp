#include <algorithm>

#include "TransanctionManager.h"

namespace varnelle {

// The orders of a day's table carry the TRANS_ID the terminal was given, and those numbers
// start again at every run: a row belongs to a transaction of this run only when its number
// was queued in this run and the row came after it was queued.
bool TTransanctionManager::PlacedInThisRun(std::size_t index) const {
  const auto placed = placedInRun_.find(orders_[index].TransId);
  return placed != placedInRun_.end() &&
         ordersDropped_ + static_cast<std::int64_t>(index) >= placed->second;
}

TOrderState TTransanctionManager::OrderState(const TOrderListDdeItem& order) const {
  TOrderState state{.OrderNumber = order.OrderNumber,
                    .TransId = order.TransId,
                    .StrategyId = order.StrategyId,
                    .SecCode = order.SecCode,
                    .Operation = order.Operation,
                    .Price = order.Price,
                    .Qtty = order.Qtty,
                    .RestQtty = order.RestQtty,
                    .Status = order.Status};
  for (const TTransanctionListDdeItem& trade : trades_)
    if (trade.OrderNumber == order.OrderNumber) state.TradedQtty += trade.Qtty;
  if (state.TradedQtty > 0) state.TradedPrice = GetOrderExecutionPrice(order.OrderNumber);
  const int byRest = order.Qtty - order.RestQtty;
  state.FilledQtty = std::clamp(std::max(byRest, state.TradedQtty), 0, std::max(order.Qtty, 0));
  return state;
}

std::optional<TOrderState> TTransanctionManager::GetOrderByTransId(int TransId) const {
  for (std::size_t i = orders_.size(); i-- > 0;)
    if (orders_[i].TransId == TransId && PlacedInThisRun(i)) return OrderState(orders_[i]);
  return std::nullopt;
}

std::vector<TOrderState> TTransanctionManager::GetEarlierOrders(int StrategyId) const {
  std::vector<TOrderState> earlier;
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    const TOrderListDdeItem& order = orders_[i];
    if (order.StrategyId != StrategyId || order.Status != kOrderActive) continue;
    if (!PlacedInThisRun(i)) earlier.push_back(OrderState(order));
  }
  return earlier;
}

}  // namespace varnelle
