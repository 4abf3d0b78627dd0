#pragma once

#include <string>

namespace varnelle {

// Parameters of a strategy's delta hedger.
struct TDeltaHedgerParams {
  int FActive = 0;  // 1 = on
  double FDelta = 0;
  double FDeviation = 0;
  int FStep = 0;
  std::string FExpDate;
  int FQtty = 0;
  int FAlgo = 0;
  int FMini = 0;  // 1 = hedge with the mini futures

  bool operator==(const TDeltaHedgerParams&) const = default;
};

// Parameters of a strategy's market maker.
struct TMarketMakerParams {
  int FActive = 0;
  double FDeviation = 0;
  double FLimit = 0;
  int FTimeOut = 0;
  int FTimeIn = 0;
  int FAlgo = 0;

  bool operator==(const TMarketMakerParams&) const = default;
};

enum class TRobotKind { rkMarketMaker, rkDeltaHedger };

// What a robot reads of one strategy.
struct TRobotStrategy {
  int Id = 0;            // the strategy's index in the card's list
  std::string Name;      // FTraderName
  TDeltaHedgerParams DeltaHedger;
  TMarketMakerParams MarketMaker;
  bool ZigzagActive = false;
  double ZigzagVolaty = 0;
};

}  // namespace varnelle
