/*
 * Tests MakeExpPL, which turns a portfolio grid into a profit profile and greek series over a
 * price axis around a centre price. The Profile fixture fills its grid from positions, and its
 * Make passes the valuation day, centre, equal left and right zoom and a volatility offset. The
 * checks cover how the axis is rounded and stepped from the card, the shape of a long call at
 * expiration, the straight line of futures on every day, and ruble scaling. Every series in a
 * TProfileSeries is expected to have the PL series' length.
 */
#include "ProfitProfile.h"

#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "NumberFormat.h"

namespace varnelle {
namespace {

using namespace analytics_test;

struct Profile {
  AnalyticsCard card;
  StringGrid portfel{kPortfelColumnCount, 2, 0, 1};
  TOptTableRec totals;

  explicit Profile(const std::vector<Position>& rows) { FillPortfel(portfel, rows); }
  // With the default card these defaults give the 81-point axis from 90000 to 110000 that the
  // later tests assert.
  TProfileSeries Make(TValuationDay day, double centre = 100000, double zoom = 0.1,
                      double hv = 0) const {
    return MakeExpPL(card, portfel, totals,
                     {.Day = day,
                      .MiddleStrike = C(centre),
                      .LeftZoom = C(zoom),
                      .RightZoom = C(zoom),
                      .WhatIfDate = kNow,
                      .HvVolatyOffset = hv});
  }
};

struct AxisCase {
  const char* baseCode;
  double centre, leftZoom, rightZoom, step;
  int count;
  const char *first, *last;
};

TEST(MakeExpPL, PriceAxisIsRoundedToTheInstrumentsUnitAndWalkedAtTheChartStep) {
  // The count is the span over the step plus one: RI 100000 ±10% is 20000/250 + 1 = 81. BR 65.37
  // ±5% spans 62.10 to 68.64, rounded to 62 and 69, so 14 half steps give 15 points. A zero,
  // negative or too fine step, or a negative zoom, gives an empty profile. In the third case the
  // walk starts at 88890 and stops at 88890 + 59 × 500 = 118390, below the upper edge.
  const AxisCase cases[] = {
      {"RI", 100000, 0.1, 0.1, 250, 81, "90000", "110000"},
      {"RI", 100000, 0.3, 0.3, 250, 241, "70000", "130000"},
      {"RI", 98765, 0.1, 0.2, 500, 60, "88890", "118390"},  // 88 888,5 and 118 518 to tens
      {"BR", 65.37, 0.05, 0.05, 0.5, 15, "62", "69"},
      {"NG", 3.456, 0.1, 0.1, 0.1, 8, "3,1", "3,8"},
      {"RI", 100000, 0.1, 0.1, 0, 0, "", ""},
      {"RI", 100000, 0.1, 0.1, -250, 0, "", ""},
      {"RI", 100000, 0.1, 0.1, 1, 0, "", ""},  // 20 001 points: a mistaken step
      {"RI", 100000, -0.2, -0.2, 250, 0, "", ""},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(std::string(c.baseCode) + " " + FormatGeneral(c.centre) + " step " +
                 FormatGeneral(c.step));
    Profile p({});
    p.card.baName = c.baseCode;
    p.card.chartStep = c.step;
    const TProfileSeries s = MakeExpPL(p.card, p.portfel, p.totals,
                                       {.MiddleStrike = C(c.centre),
                                        .LeftZoom = C(c.leftZoom),
                                        .RightZoom = C(c.rightZoom),
                                        .WhatIfDate = kNow});
    // The length of every series is checked before the empty cases skip the label checks.
    ASSERT_EQ(s.PL.size(), static_cast<std::size_t>(c.count));
    for (const TChartSeries* series : {&s.Zero, &s.Delta, &s.Gamma, &s.Theta, &s.Vega})
      ASSERT_EQ(series->size(), s.PL.size());
    if (c.count == 0) continue;
    EXPECT_EQ(s.PL.front().Label, c.first);
    EXPECT_EQ(s.PL.back().Label, c.last);
    for (int k = 0; k < c.count; ++k) {
      // The Zero series is the baseline: X is the point index and Y is always 0.
      EXPECT_EQ(s.Zero[k].X, k);
      EXPECT_EQ(s.Zero[k].Y, 0);
      EXPECT_EQ(s.Vega[k].Label, s.PL[k].Label);
    }
  }
}

double Price(const TChartPoint& point) {
  return std::stod(point.Label);  // RI labels are whole numbers
}

TEST(MakeExpPL, LongCallAtExpirationLosesItsPriceUpToTheStrikeThenRisesWithItsQuantity) {
  // Two calls at strike 100000 bought at 3000 lose 2 × 3000 = 6000 up to the strike. At 110000
  // they make (110000 − 103000) × 2 = 14000.
  Profile p({Option("Call", "100 000", "2", "3 000")});
  const TProfileSeries s = p.Make(vdExpiration);
  ASSERT_EQ(s.PL.size(), 81u);
  for (const TChartPoint& point : s.PL) {
    const double x = Price(point);
    EXPECT_EQ(point.Y, x <= 100000 ? -6000 : (x - 100000 - 3000) * 2) << point.Label;
  }
}

TEST(MakeExpPL, FuturesOnlyProfileIsOneStraightLineOnEveryDay) {
  // Delta is −2 + 3 × 0.1 = −1.7. At 100000 the profit is 1000 − 135 = 865, then 7 less on the
  // today and what-if profiles.
  Profile p({Futures("RIM4", "-2", "100 500"), Futures("RMM4", "3", "1 004,5")});
  p.totals.VegaPlan = 3.5;
  const double hv = 2;
  for (TValuationDay day : {vdExpiration, vdToday, vdWhatIf}) {
    SCOPED_TRACE(day);
    // The vega correction -hv x VegaPlan moves every profile but the expiration one.
    const double correction = day == vdExpiration ? 0 : -hv * 3.5;
    const TProfileSeries s = p.Make(day, 100000, 0.1, hv);
    ASSERT_EQ(s.PL.size(), 81u);
    for (std::size_t k = 0; k < s.PL.size(); ++k) {
      const double x = Price(s.PL[k]);
      // The mini contract: a tenth of the contract at a hundredth of the price.
      EXPECT_NEAR(s.PL[k].Y, (x - 100500) * -2 + (x / 100 - 1004.5) * 10 * 3 + correction, 1e-9);
      EXPECT_NEAR(s.Delta[k].Y, -2 + 0.3, 1e-12);
      EXPECT_EQ(s.Gamma[k].Y, 0);
      EXPECT_EQ(s.Theta[k].Y, 0);
      EXPECT_EQ(s.Vega[k].Y, 0);
    }
  }
}

// Volatility is set on both rows so that the short put has time value, theta and vega. Only the
// card's ruble switch differs between the two profiles, and the test expects it to multiply the
// money series by 1.5.
TEST(MakeExpPL, RublesScaleProfitThetaAndVegaButNotDeltaOrGamma) {
  const std::vector<Position> rows = {Option("Put", "105 000", "-3", "6 000"),
                                      Futures("RIM4", "1", "100 000")};
  Profile points(rows), rubles(rows);
  for (Profile* p : {&points, &rubles})
    for (int row = 1; row <= 2; ++row) p->portfel.SetCell(pcVolaty, row, "21,1");
  rubles.card.showRuble = true;
  const TProfileSeries a = points.Make(vdToday), b = rubles.Make(vdToday);
  ASSERT_EQ(a.PL.size(), b.PL.size());
  for (std::size_t k = 0; k < a.PL.size(); ++k) {
    EXPECT_DOUBLE_EQ(b.PL[k].Y, 1.5 * a.PL[k].Y);
    EXPECT_DOUBLE_EQ(b.Theta[k].Y, 1.5 * a.Theta[k].Y);
    EXPECT_DOUBLE_EQ(b.Vega[k].Y, 1.5 * a.Vega[k].Y);
    EXPECT_EQ(b.Delta[k].Y, a.Delta[k].Y);
    EXPECT_EQ(b.Gamma[k].Y, a.Gamma[k].Y);
  }
  // A non-zero theta keeps the theta comparison from passing as 0 = 0.
  EXPECT_NE(a.Theta.front().Y, 0);
}

}  // namespace
}  // namespace varnelle
