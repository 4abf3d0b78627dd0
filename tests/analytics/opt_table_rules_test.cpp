/*
 * Tests FillOptTable's rules beyond the plain table: year length, rate and smile offset reach the
 * pricing model but not the cells; price digits; ruble scaling; a conversion error part-way
 * through; and a grid narrower than its layout. It also tests GetOptPrice, the per-row price
 * lookup, live and in a replay. Portfolio bundles a card filled with the test board and a
 * portfolio grid built from the given rows.
 */
#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptTable.h"
#include "OptionPricing.h"

namespace varnelle {
namespace {

using namespace analytics_test;

struct Portfolio {
  AnalyticsCard card;
  StringGrid grid{kPortfelColumnCount, 2, 0, 1};

  explicit Portfolio(const std::vector<Position>& rows) {
    FillTestBoard(card);
    FillPortfel(grid, rows);
  }
};

TEST(FillOptTable, SmileOffsetRateAndYearReachTheModelButNotTheCells) {
  Portfolio p({Option("Call", "100 000", "1", "3 000")});
  // Arguments 360, 5 and 1.5 are the year, rate and smile offset. The cell shows the board's
  // 20,46, while the model gets 20.46 + 1.5 = 21.96, rate 5 and a 360-day year.
  const TOptTableRec rec = FillOptTable(p.card, p.grid, 360, 5, 1.5, false);
  EXPECT_EQ(p.grid.Cell(pcVolaty, 1), "20,46");
  const Currency F = C(100000), K = C(100000), V = C(21.96), D = C(kDays), R = C(5);
  EXPECT_DOUBLE_EQ(rec.DeltaPlan, OptionDelta(F, K, V, D, R, 360, pCallOption));
  EXPECT_DOUBLE_EQ(rec.ThetaPlan, OptionTheta(F, C(3210), K, V, D, R, 360, pCallOption));
}

TEST(FillOptTable, PriceCellsKeepTheInstrumentsDigitsAndTheModelSeesThem) {
  Portfolio p({Option("Call", "100 000", "1", "0")});
  p.card.priceDigits = 2;
  // The board price has three decimals; the card allows two.
  p.card.board.SetCell(2, 1, "3210,456");
  const TOptTableRec rec = FillOptTable(p.card, p.grid, 365, 0, 0, false);
  EXPECT_EQ(p.grid.Cell(pcPrice, 1), "3 210,46");
  // 3210.456 × 1.5 = 4815.684, so the ruble cell takes the unrounded board price, not the 3 210,46
  // shown.
  EXPECT_EQ(p.grid.Cell(pcRubPrice, 1), "4 815,68");  // from the board's price, not the cell
  EXPECT_DOUBLE_EQ(rec.ProfitPlan, 3210.46);
  EXPECT_DOUBLE_EQ(rec.ThetaPlan, OptionTheta(C(100000), C(3210.46), C(100000), C(20.46), C(kDays),
                                              C(0), 365, pCallOption));
}

TEST(FillOptTable, RublesScaleMoneyFiguresOnlyWhenAllowedAndTicked) {
  const std::vector<Position> rows = {Option("Call", "100 000", "3", "3 000", "2"),
                                      Option("Call", "105 000", "-5", "1 600")};
  Portfolio points(rows);
  // Ticking rubles without the card's showRuble leaves points. Below, both together scale the
  // money figures by 1.5.
  const TOptTableRec p = FillOptTable(points.card, points.grid, 365, 0, 0, true);
  Portfolio ticked(rows);
  ticked.card.showRuble = true;
  const TOptTableRec r = FillOptTable(ticked.card, ticked.grid, 365, 0, 0, true);
  EXPECT_DOUBLE_EQ(r.VegaPlan, 1.5 * p.VegaPlan);
  EXPECT_DOUBLE_EQ(r.ThetaPlan, 1.5 * p.ThetaPlan);
  EXPECT_DOUBLE_EQ(r.ProfitPlan, 1.5 * p.ProfitPlan);
  EXPECT_DOUBLE_EQ(r.VegaFact, 1.5 * p.VegaFact);
  EXPECT_DOUBLE_EQ(r.ThetaFact, 1.5 * p.ThetaFact);
  EXPECT_DOUBLE_EQ(r.ProfitFact, 1.5 * p.ProfitFact);
  // Deltas, gammas and the factors (taken before the conversion) stay in points.
  EXPECT_EQ(r.DeltaPlan, p.DeltaPlan);
  EXPECT_EQ(r.GammaFact, p.GammaFact);
  EXPECT_EQ(r.GammaFactorPlan, p.GammaFactorPlan);
  EXPECT_EQ(r.NvFact, p.NvFact);
  EXPECT_NE(p.NvFact, 0);

  Portfolio notAllowed(rows);
  notAllowed.card.showRuble = true;
  // showRuble alone, with the argument false, changes nothing.
  EXPECT_EQ(FillOptTable(notAllowed.card, notAllowed.grid, 365, 0, 0, false).ProfitPlan,
            p.ProfitPlan);
}

TEST(FillOptTable, ANonNumberStopsTheRefreshAfterTheCellsBeforeIt) {
  Position bad = Option("Call", "100 000", "2,5x", "3 000");
  // Row 2's quantity "2,5x" is not a number, so rows 1 and 3 show how far the refresh got.
  Portfolio p({Futures("RIM4", "-2", "100 500"), bad, Futures("RIM4", "1", "100 000")});
  EXPECT_THROW(FillOptTable(p.card, p.grid, 365, 0, 0, true), ConvertError);
  EXPECT_EQ(p.grid.Cell(pcDelta, 1), "-2,00");
  EXPECT_EQ(p.grid.Cell(pcDays, 2), "31,25");  // written before the quantity is read
  EXPECT_EQ(p.grid.Cell(pcDelta, 2), "");
  EXPECT_EQ(p.grid.Cell(pcPrice, 3), "");

  Portfolio junkBoard({Option("Call", "100 000", "1", "3 000")});
  // A non-number in the board's volatility column also throws.
  junkBoard.card.board.SetCell(VolCol, 1, "н/д");
  EXPECT_THROW(FillOptTable(junkBoard.card, junkBoard.grid, 365, 0, 0, true), ConvertError);
}

TEST(FillOptTable, APortfolioNarrowerThanItsLayoutIsWidened) {
  Portfolio p({Futures("RIM4", "-2", "100 500")});
  // Eight columns cut off the columns from the executed quantity on.
  p.grid.SetColCount(8);
  const TOptTableRec rec = FillOptTable(p.card, p.grid, 365, 0, 0, true);
  EXPECT_EQ(p.grid.ColCount(), kPortfelColumnCount);
  EXPECT_EQ(p.grid.Cell(pcDelta, 1), "-2,00");
  EXPECT_EQ(rec.DeltaFact, 0);  // the executed quantity was cut off with its column
}

struct PriceCase {
  bool simulation;
  const char *kind, *type, *strike, *exp;
  int qtty;
  const char* price;
};

// Live, the theoretical price is matched by type, strike and expiration. In a replay the quote
// depends on the sign of the quantity, as the table lists. Strike text must match exactly, so "100
// 000" finds nothing. Futures, unknown types and unmatched rows give "0".
TEST(GetOptPrice, TakesTheTheoreticalPriceLiveAndTheQuoteInAReplay) {
  const PriceCase cases[] = {
      {false, "Опцион", "Call", "100000", "15.06.2034", 1, "3210"},
      {false, "Опцион", "Put", "100000", "15.06.2034", -1, "3190"},
      {false, "Опцион", "Call", "100000", "16.06.2034", 1, "3"},
      {true, "Опцион", "Call", "100000", "15.06.2034", 1, "3220"},
      {true, "Опцион", "Call", "100000", "15.06.2034", 0, "3200"},
      {true, "Опцион", "Put", "100000", "15.06.2034", 5, "3200"},
      {true, "Опцион", "Put", "100000", "15.06.2034", -5, "3180"},
      {false, "Фьючерс", "-", "-", "15.06.2034", 1, "0"},
      {false, "Опцион", "Call", "110000", "15.06.2034", 1, "0"},
      {false, "Опцион", "Call", "100 000", "15.06.2034", 1, "0"},  // compared as texts
      {false, "Опцион", "Straddle", "100000", "15.06.2034", 1, "0"},
  };
  for (const PriceCase& c : cases) {
    AnalyticsCard card;
    FillTestBoard(card);
    card.simulation = c.simulation;
    EXPECT_EQ(GetOptPrice(card, c.kind, c.type, c.strike, c.exp, c.qtty), c.price)
        << c.simulation << " " << c.type << " " << c.strike << " " << c.exp << " " << c.qtty;
  }
}

}  // namespace
}  // namespace varnelle
