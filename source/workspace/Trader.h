#pragma once

#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "RobotParams.h"
#include "StrategyListHost.h"
#include "StringGrid.h"

namespace varnelle {

// Portfolio grid layout (19 columns, row 0 titles).
inline constexpr int kPortfelColumns = 19;
inline constexpr int kPortfelGroupCol = 18;

// One strategy of a card: a named portfolio with its chart and what-if settings and the
// parameters of its two robots. Strategy 0 of a card is the combined portfolio.
class TTrader {
 public:
  TTrader();
  TTrader(const TTrader&) = delete;
  TTrader& operator=(const TTrader&) = delete;

  // Copies the card's delta-hedger controls into DeltaHedgerParams and holds the lot within
  // the deviation band; a control the limits change is set to the new value.
  void UpdateDeltaHedgerParams(StrategyListHost& card);
  // Its delta hedger or market maker is switched on: it may send orders at any refresh.
  bool RobotsOn() const { return DeltaHedgerParams.FActive == 1 || MarketMakerParams.FActive == 1; }

  std::string FModuleId = "ManualTradingStrategy";
  std::string FTraderId;
  std::string FTraderName;  // also names the portfolio file
  int FTraderIndex = 0;     // line of the list file it was read from, blank lines counted
  int FStateIcon = 0;
  Currency FMiddleStrike;
  Currency FLeftZoom;
  Currency FRightZoom;
  int FAggregate = 0;  // 1: merged into the combined portfolio
  Date FWhatIfDate = kZeroDate;
  int FWhatIfVolaty = 0;
  int FExpProfileVisible = 0;
  int FPlInRuble = 0;
  int FZigzagActive = 0;
  double FZigzagVolaty = 0;
  int FZigzagTime = 0;
  // Its portfolio file was read into GridPortfel (or written from it): only then may the
  // grid replace the file at close, so a portfolio never loaded never empties its file.
  bool FPortfelLoaded = false;
  // Its portfolio file is damaged: the grid stays empty, is not edited and never saved, so
  // the file waits for the trader as it is.
  bool FPortfelDamaged = false;

  StringGrid GridPortfel{kPortfelColumns, 2, 0, 1};
  StringGrid SgPos{21, 2, 1, 1};
  StringGrid SgChart{5, 5, 0, 0};

  TDeltaHedgerParams DeltaHedgerParams;
  TMarketMakerParams MarketMakerParams;
};

// What the card's robots read of strategy `id`.
inline TRobotStrategy RobotStrategyOf(const TTrader& t, int id) {
  return {.Id = id,
          .Name = t.FTraderName,
          .DeltaHedger = t.DeltaHedgerParams,
          .MarketMaker = t.MarketMakerParams,
          .ZigzagActive = t.FZigzagActive == 1,
          .ZigzagVolaty = t.FZigzagVolaty};
}

}  // namespace varnelle
