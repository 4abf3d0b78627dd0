#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "DateTime.h"

namespace varnelle {

// The trader's limits on what leaves the card, kept per instrument in its settings. A limit
// of 0 is off. The defaults stop only what no normal trading does: a slip of the finger (an
// order ten times too large or at twice the price) or a robot that sends in a loop.
struct TRiskLimits {
  int MaxOrderQtty = 100;          // contracts in one order
  int MaxContractPosition = 1000;  // |card's position in the contract| after the order
  int MaxStrategyPosition = 500;   // |strategy's position in the contract| after the order
  // How far the order's price may be from the contract's theoretical and last prices, in
  // percent of that price; never narrower than kBandMinTicks ticks.
  double TheorBandPercent = 100;
  double LastBandPercent = 50;
  int MaxOrdersPerMinute = 60;    // new orders of the card in the last 60 seconds
  int MaxCancelsPerMinute = 120;  // removals of the card in the last 60 seconds
  // Rubles lost since the day's first reading; off by default: no sum fits every account.
  double MaxDailyLoss = 0;
};

// A cheap option's band in percent would be narrower than its tick: the band is at least
// this many ticks wide.
inline constexpr int kBandMinTicks = 10;
inline constexpr std::chrono::seconds kRiskWindow{60};

enum class TRiskLimit {
  rlNone,
  rlOrderQtty,
  rlContractPosition,
  rlStrategyPosition,
  rlTheorBand,
  rlLastBand,
  rlOrdersPerMinute,
  rlCancelsPerMinute,
  rlDailyLoss,
};

// An order as the gate sees it. Prices of 0 are unknown: that band is not checked.
struct TRiskOrder {
  int StrategyId = 0;
  std::string_view SecCode;
  bool Buy = true;
  int Qtty = 0;
  double Price = 0;
  double Tick = 0;
  double TheorPrice = 0;
  double LastPrice = 0;
  bool Removal = false;  // a KILL_ORDER: only the cancel rate applies
};

// What the gate needs of the card at the order's moment. The times are in ascending order;
// only those within the last kRiskWindow count.
struct TRiskState {
  int ContractPosition = 0;  // the card's net executed position in the order's contract
  int StrategyPosition = 0;  // the strategy's net executed position in that contract
  std::span<const DateTime> OrderTimes{};
  std::span<const DateTime> CancelTimes{};
  double DayPnl = 0;  // rubles since the day's first reading, a loss negative
};

struct TRiskDecision {
  bool Allowed = true;
  TRiskLimit Limit = TRiskLimit::rlNone;
  std::string Text;  // the limit and the numbers, in the trader's words
};

// One check per limit; each allows what its limit does not concern.
TRiskDecision CheckOrderQtty(const TRiskLimits& limits, const TRiskOrder& order);
// An order that leaves the position smaller in absolute value passes whatever the limit:
// the trader must always be able to get out.
TRiskDecision CheckContractPosition(const TRiskLimits& limits, const TRiskOrder& order,
                                    const TRiskState& state);
TRiskDecision CheckStrategyPosition(const TRiskLimits& limits, const TRiskOrder& order,
                                    const TRiskState& state);
TRiskDecision CheckTheorBand(const TRiskLimits& limits, const TRiskOrder& order);
TRiskDecision CheckLastBand(const TRiskLimits& limits, const TRiskOrder& order);
TRiskDecision CheckOrdersPerMinute(const TRiskLimits& limits, const TRiskOrder& order,
                                   const TRiskState& state, DateTime now);
TRiskDecision CheckCancelsPerMinute(const TRiskLimits& limits, const TRiskState& state,
                                    DateTime now);
// Past the loss limit only orders that shrink the card's position in the contract go.
TRiskDecision CheckDailyLoss(const TRiskLimits& limits, const TRiskOrder& order,
                             const TRiskState& state);

// All of them in the order above; the first that refuses decides. A removal is checked
// against the cancel rate alone.
TRiskDecision CheckRisk(const TRiskLimits& limits, const TRiskOrder& order, const TRiskState& state,
                        DateTime now);

// The order's signed quantity: positive for a purchase.
int SignedQtty(const TRiskOrder& order);
// How many of `times` fall within (now - kRiskWindow, now].
int CountInWindow(std::span<const DateTime> times, DateTime now);

}  // namespace varnelle
