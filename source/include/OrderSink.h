#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ContractCodes.h"

namespace varnelle {

// The order table's states and sides, as the terminal writes them.
inline constexpr const char* kOrderActive = "Активна";
inline constexpr const char* kOrderExecuted = "Исполнена";
inline constexpr const char* kOrderRemoved = "Снята";
inline constexpr const char* kOperationBuy = "Купля";
inline constexpr const char* kOperationSell = "Продажа";

// An order of the terminal's table (or of the virtual exchange) as a robot follows it.
struct TOrderState {
  std::int64_t OrderNumber = 0;
  int TransId = 0;
  int StrategyId = 0;
  std::string SecCode;
  std::string Operation;  // "Купля" or "Продажа"
  double Price = 0;
  int Qtty = 0;
  int RestQtty = 0;
  // All that has been filled so far: the larger of the order table's Qtty - RestQtty and
  // the sum of the order's trades, never above Qtty. It only grows, so a robot that missed
  // a table change still counts every fill once.
  int FilledQtty = 0;
  // The order's trades: their quantity and volume-weighted price (0 without trades).
  int TradedQtty = 0;
  double TradedPrice = 0;
  std::string Status;  // "Активна", "Исполнена", "Снята"
};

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
  // The order that transaction TransId, queued in this run of the program, became; none
  // until its row has come. Transaction numbers start again with every run, so an order
  // of an earlier run with the same number is never taken for it.
  virtual std::optional<TOrderState> GetOrderByTransId(int TransId) const = 0;
  // The active orders of strategy StrategyId that no transaction of this run placed: left
  // from before a restart, or placed at the terminal.
  virtual std::vector<TOrderState> GetEarlierOrders(int StrategyId) const = 0;
  // Why the risk gate refused the last new order or removal; empty when the last one was
  // not refused by it (a -1 then means no connection or a bad order). Cleared by each new
  // request.
  virtual std::optional<std::string> LastRiskRefusal() const = 0;
  // An order table block is being applied: its rows are not yet consistent.
  virtual bool IsOrderListUpdating() const = 0;
};

}  // namespace varnelle
