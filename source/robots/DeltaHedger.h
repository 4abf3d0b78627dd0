#pragma once

#include <map>
#include <string>
#include <string_view>

#include "RobotHost.h"
#include "RobotParams.h"
#include "StringGrid.h"

namespace varnelle {

// The base code of the mini futures of an option prefix: "RM" for "RI"; "" where the
// exchange lists no mini contract, so a mini hedge cannot be built there.
std::string MiniFuturesPrefix(std::string_view prefix);

// A card's delta hedger: on each refresh cycle it keeps every strategy's executed delta
// inside the strategy's band with one futures lot at a time. The order goes first; the
// hedge row enters the portfolio (counted as executed at once) only once the card's
// transaction manager has queued it, so the portfolio never shows a hedge that was not sent.
class TDeltaHedger {
 public:
  static constexpr const char* kLogSource = "Delta Hedger";
  static constexpr const char* kMailService = "DeltaHedger";
  static constexpr const char* kSale = "продажа";
  static constexpr const char* kPurchase = "покупка";
  // Deltas within this of a band edge are on the edge: three mini lots of 0.1 sum to
  // 0.30000000000000004 and must not count as outside a band of 0.3.
  static constexpr double kDeltaTolerance = 1e-9;

  void Init(RobotHost& card) { card_ = &card; }

  // One hedging check of the strategy whose positions are in `grid`. True when a hedge was
  // sent and its row added to `grid` (the card then saves the portfolio).
  bool ProcessMarketData(const TRobotStrategy& strategy, StringGrid& grid);

  // The delta lies outside the open band (target - |deviation|, target + |deviation|).
  static bool CheckCondition(double DeltaCurrent, double DeltaTarget, double DeltaDeviation);

  // Appends an executed position priced at the market's price of the underlying (the mini
  // futures' for the prefix "RM") and returns its contract code.
  std::string AddPosition(StringGrid& SgPortfel, std::string_view PositionType, int PositionQtty,
                          std::string_view OptionType, std::string_view OptionPrefix,
                          std::string_view OptionStrike, std::string_view OptionExpDate);

 private:
  struct Hedge {
    bool sale = false;
    bool mini = false;
    int lot = 0;
    std::string prefix;
    std::string code;
    double last = 0;
  };
  bool Outside(const TRobotStrategy& strategy, StringGrid& grid, double& current);
  bool PlanHedge(const TRobotStrategy& strategy, const StringGrid& grid, double current,
                 Hedge& hedge);
  bool Overshoots(const TRobotStrategy& strategy, const StringGrid& grid, const Hedge& hedge);
  bool SendHedge(const TRobotStrategy& strategy, const Hedge& hedge);
  void Report(const TRobotStrategy& strategy, const Hedge& hedge, double current);
  // A hedge that is due but cannot go: said once per strategy and reason, not every cycle.
  void Refuse(const TRobotStrategy& strategy, const std::string& reason);

  RobotHost* card_ = nullptr;
  std::map<int, std::string> refused_;  // strategy id -> the reason last said
};

}  // namespace varnelle
