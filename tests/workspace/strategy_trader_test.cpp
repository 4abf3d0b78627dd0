/*
 * Checks how TTrader::UpdateDeltaHedgerParams turns a card's delta-hedger controls into
 * TDeltaHedgerParams. Each table row sets the base security, the mini flag, the deviation and the
 * lot. The test then compares the trader's params with the expected ones and checks that the
 * card's controls were rewritten to the limited values. A second test copies switched-off hedging
 * over an active state.
 */
#include <gtest/gtest.h>

#include "StrategyTestCard.h"

namespace varnelle::strategy_test {
namespace {

// One case: the card's inputs, then the f-prefixed values the trader and the card must end with;
// fMini is 0 or 1 because the params hold the flag as an int.
struct HedgerCase {
  const char* what;
  std::string security;
  bool mini;
  double deviation, qtty;
  int fMini;
  double fDeviation;
  int fQtty;
};

const HedgerCase kHedgerCases[] = {
    {"mini lot above a tenth of the band", "MCXF.Si", true, 2, 40, 1, 2, 20},
    {"mini lot at the band", "MCXF.Si", true, 2, 30, 1, 2, 30},
    {"mini deviation below 0.7 stays", "MCXF.Si", true, 0.5, 8, 1, 0.5, 5},
    {"deviation raised to 0.7, lot to it", "MCXF.Si", false, 0.5, 3, 0, 0.7, 1},
    {"lot at the band", "MCXF.Si", false, 2, 3, 0, 2, 3},
    {"lot above the band", "MCXF.Si", false, 2.5, 4, 0, 2.5, 2},
    {"no mini futures for the RTS base", "MCXF.RTS", true, 0.5, 3, 0, 0.7, 1},
};

TEST(TraderDeltaHedger, LotAndDeviationLimits) {
  for (const HedgerCase& c : kHedgerCases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    card.baseSecurity = c.security;
    // Field order: active, 0.3, deviation, 2.5, expiry date, lot, 1, mini; only security,
    // deviation, lot and mini vary between cases.
    card.hedger = {true, 0.3, c.deviation, 2.5, "21.03.2024", c.qtty, 1, c.mini};
    TTrader trader;
    trader.UpdateDeltaHedgerParams(card);

    // The card's 2.5 is expected back as 2 here, while the second test expects 3.5 to come back as
    // 4.
    const TDeltaHedgerParams expected{1, 0.3, c.fDeviation, 2, "21.03.2024", c.fQtty, 1, c.fMini};
    EXPECT_EQ(trader.DeltaHedgerParams, expected);
    // The controls show what the limits made of them.
    EXPECT_EQ(card.hedger.mini, c.fMini == 1);
    EXPECT_EQ(card.hedger.deviation, c.fDeviation);
    EXPECT_EQ(card.hedger.qtty, c.fQtty);
  }
}

TEST(TraderDeltaHedger, SwitchOffIsCopied) {
  TestCard card;
  card.hedger = {false, -0.2, 3, 3.5, "", 1, 0, false};
  TTrader trader;
  // Preset to 1 so the check below shows the switched-off card overwrites it rather than leaving
  // it alone.
  trader.DeltaHedgerParams.FActive = 1;
  trader.UpdateDeltaHedgerParams(card);
  EXPECT_EQ(trader.DeltaHedgerParams, (TDeltaHedgerParams{0, -0.2, 3, 4, "", 1, 0, 0}));
}

}  // namespace
}  // namespace varnelle::strategy_test
