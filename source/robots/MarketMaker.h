#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DateTime.h"
#include "PortfolioCells.h"
#include "PositionIds.h"
#include "RobotHost.h"
#include "RobotParams.h"

namespace varnelle {

// One order of the market maker.
struct TOrderMarketMakerItem {
  std::string SecCode;
  std::string ClassCode;
  std::string Account;
  std::int64_t OrderNumber = 0;  // the exchange's number, 0 until its row has come
  DateTime TimeOn{};             // placed, the card's time
  DateTime TimeEx{kZeroDate};    // executed; kZeroDate until then
  std::string Operation;         // "Купля" or "Продажа"
  double Price = 0;
  int Qtty = 0;
  int RestQtty = 0;
  std::string Status;  // "Активна", "Исполнена", "Снята"
  int TransId = 0;     // the order's identity for the robot
  std::string StrategyName;
  int StrategyId = 0;
  int PositionId = 0;  // the position's stable id (TMarketMaker::PositionIdOfRow)
  bool IsValid = true;
  bool IsFound = false;
  int FoundError = 0;  // passes in which its row was not in the order table

  // What of the order's fills has been written into the portfolio.
  int FilledQtty = 0;
  int TradedQtty = 0;
  double TradedPrice = 0;
  // Its row has not come within the answer time-out: counted once as an error.
  bool Lost = false;
  // When the last KILL_ORDER for it went out.
  std::optional<DateTime> KillSentAt;
  // Removal asked before its exchange number was known: sent once its row comes.
  bool CancelOnArrival = false;
  // Finished in the order table while its trades have not all come: since when (the opening
  // price is their average, so the order waits for them, at most the answer time-out).
  std::optional<DateTime> TradesAwaitedSince;

  TOrderSide Side() const;
};

// What a command that removes an order did.
enum class TRemoveResult {
  rrNoOrder,    // no such active order
  rrKillSent,   // a KILL_ORDER went out (or one is still waiting its answer)
  rrOnArrival,  // no exchange number yet: removed as soon as its row comes
  rrDropped,    // lost order dropped from the active list at the trader's word
  rrRefused,    // the transaction manager queued nothing
};

// The card's market maker: quotes the unfinished positions of the strategies whose
// parameters are active, cancels and re-quotes drifting, overtaken and aged orders, and
// writes what its orders filled into the portfolio. It follows its orders only through the
// order table, by the transaction numbers it sent in this run, and keeps an order in its
// active list until the table reports it executed or removed.
class TMarketMaker {
 public:
  static constexpr const char* kLogSource = "Маркет мейкер";
  static constexpr const char* kMailService = "MarketMaker";
  static constexpr int FoundErrorValue = 3000;
  // How long a transaction's answer (the new order's row, the removal) is awaited before the
  // order counts as lost or the KILL_ORDER is sent again. On the card's clock.
  static constexpr std::chrono::minutes kAnswerTimeOut{1};

  explicit TMarketMaker(RobotHost& host) : host_(host) {}

  // One quoting pass over a strategy's portfolio grid. Always false: quoting changes no
  // portfolio (fills are written by ProcessPositionList, which the card runs once before
  // the passes of its strategies, so a position is quoted from what it holds now).
  bool ProcessMarketData(const TRobotStrategy& strategy, StringGrid& grid);
  // Follows the orders in the order table and writes their fills.
  void ProcessPositionList();

  // An order for the position of `row` at the trader's price and quantity, in the direction
  // he confirmed. Side, price and quantity follow the remainder: nothing when it is 0 or of
  // the other side, at most the remainder. The transaction number, or -1.
  int RunPosition(const TRobotStrategy& strategy, StringGrid& grid, int row, double price,
                  int orderQtty, TOrderSide confirmed);
  // Cancels the position's active order ("Остановить исполнение").
  TRemoveResult StopPosition(int strategyId, int positionId);
  // "Снять позицию": the active order with that transaction number; a lost order without an
  // exchange number is dropped from the list.
  TRemoveResult RemovePosition(int transId);
  // "Удалить все": RemovePosition for every active order; how many were acted on.
  int RemoveAll();

  // The position id of a portfolio row, read afresh from the grid; 0 for no row.
  int PositionIdOfRow(int strategyId, const StringGrid& grid, int row);
  // The position's active order ("Активна"), or null.
  const TOrderMarketMakerItem* GetOrderListBufferIndexById(int strategyId, int positionId) const;
  // Index in the active list of the order with that number, -1 when none.
  int GetOrderListBufferIndexByTransId(int transId) const;

  // Open orders (newest last) and finished ones, for the robot's window.
  const std::vector<TOrderMarketMakerItem>& ActiveOrders() const { return active_; }
  const std::vector<TOrderMarketMakerItem>& LogOrders() const { return log_; }
  void ClearOrderListBuffers();

  // Orders whose row never came within the answer time-out.
  int FoundErrors() const { return foundErrors_; }
  // An order has just gone unmatched for more than FoundErrorValue passes: the window must be
  // shown to the trader.
  bool AttentionNeeded() const { return attention_; }
  // The window has been shown for it: asked again only by the next order that crosses the
  // count, so the trader is not interrupted on every pass.
  void AcknowledgeAttention() { attention_ = false; }
  const std::string& LastMessage() const { return lastMessage_; }

  // Told after an order entered the active list and after every following pass, so an open
  // window shows the lists as they are. One listener (the window); empty to stop. Returns
  // the one it replaces, for a window opened over another to give back when it closes.
  std::function<void()> SetChangeListener(std::function<void()> listener) {
    return std::exchange(changeListener_, std::move(listener));
  }

 private:
  struct PositionFills {
    int Executed0 = 0;      // executed before the robot's first order of the run
    double OpenPrice0 = 0;  // the opening price then
  };
  struct Placement {
    const TRobotStrategy* Strategy = nullptr;
    StringGrid* Grid = nullptr;
    int Row = 0;
    TOrderSide Side = TOrderSide::osBuy;
    double Price = 0;
    int Qtty = 0;
  };
  int PlaceOrder(const Placement& order);
  void QuoteRow(const TRobotStrategy& strategy, StringGrid& grid, int row, int remainder);
  void RequoteOrder(const TRobotStrategy& strategy, TOrderMarketMakerItem& order);
  std::vector<std::string> CancelEarlierOrders(const TRobotStrategy& strategy,
                                               const StringGrid& grid);
  TRemoveResult RequestKill(TOrderMarketMakerItem& order);
  double ModelPrice(const StringGrid& grid, int row);
  // The order or removal just refused was refused by the risk gate: counted as a failed
  // order, the strategy's robot stopped, the trader told. False for any other refusal.
  bool RiskRefused(int strategyId, const std::string& strategyName);

  void FollowOrder(TOrderMarketMakerItem& order, DateTime now);
  void ApplyFills(TOrderMarketMakerItem& order, const TOrderState& state);
  bool WriteFills(TOrderMarketMakerItem& order, int delta);
  void NotFound(TOrderMarketMakerItem& order, DateTime now);
  bool TradesIn(TOrderMarketMakerItem& order, const TOrderState& row, DateTime now);
  void FollowDropped(DateTime now);
  void RefreshIds();
  void MoveFinishedToLog();
  double AveragePrice(int positionId, const PositionFills& start) const;

  TPositionIds& Ids(int strategyId);
  TOrderMarketMakerItem* ActiveOf(int strategyId, int positionId);
  void Log(const std::string& text);
  void ListsChanged() const {
    if (changeListener_) changeListener_();
  }

  RobotHost& host_;
  std::function<void()> changeListener_;
  bool processing_ = false;
  // The gate stopped the strategy of the running pass: it sends nothing more.
  bool riskStopped_ = false;
  std::vector<TOrderMarketMakerItem> active_;
  std::vector<TOrderMarketMakerItem> log_;
  // Lost orders the trader dropped: should their rows still come, they are cancelled and
  // their fills written.
  std::vector<TOrderMarketMakerItem> dropped_;
  std::map<int, TPositionIds> ids_;  // strategy -> its rows' ids
  int nextPositionId_ = 0;
  std::map<int, PositionFills> fills_;             // position id -> where the robot started from
  std::map<std::int64_t, DateTime> earlierKills_;  // earlier orders' KILL_ORDER times
  int foundErrors_ = 0;
  bool attention_ = false;
  std::string lastMessage_;
};

}  // namespace varnelle
