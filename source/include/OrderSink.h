#pragma once

#include <cstdint>
#include <string>

#include "ContractCodes.h"

namespace varnelle {

// Where the card and its robots send orders and learn what became of them. The card's
// transaction manager answers for the terminal and, during a replay, for the virtual
// exchange, so the same robot code drives either.
class OrderSink {
 public:
  virtual ~OrderSink() = default;

  // A limit order at LastPrice + Slippage (buy) or LastPrice - Slippage (sale) on behalf
  // of strategy StrategyId. The transaction number that follows the order, or -1 when no
  // order was queued.
  virtual int BuyMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty,
                        double LastPrice, double Slippage) = 0;
  virtual int SellMarket(int StrategyId, const TContractInfo& ContractInfo, int Qtty,
                         double LastPrice, double Slippage) = 0;
  // A removal of an active order; its transaction number, or -1 when nothing was queued.
  virtual int RemoveOrder(int StrategyId, const TContractInfo& ContractInfo,
                          std::int64_t OrderNumber) = 0;
  // "Активна", "Исполнена", "Снята", or "" for an order not seen.
  virtual std::string GetOrderStatus(std::int64_t OrderNumber) const = 0;
  // Volume-weighted price of the order's trades; 0 when it has none.
  virtual double GetOrderExecutionPrice(std::int64_t OrderNumber) const = 0;
  // An order table block is being applied: its rows are not yet consistent.
  virtual bool IsOrderListUpdating() const = 0;
};

}  // namespace varnelle
