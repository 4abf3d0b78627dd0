/*
 * Tests FillOptTable end to end against figures worked out apart from the code. Each case fills a
 * portfolio, marks result columns 8 to 15 with kOld, runs the refresh, and compares every cell and
 * both planned and executed totals. Expected greeks come from the pricing functions at the values
 * the cells hold. Add sums them per row by quantity, and SetFactors gives the gamma factor and Nv.
 * A row whose expected cells are empty must keep kOld, which shows that it was skipped.
 */
#include "OptTable.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "AnalyticsCard.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionPricing.h"

namespace varnelle {
namespace {

using namespace analytics_test;

// The futures price the test board implies, used for every model figure.
constexpr double kF = 100000;
const std::string kOld = "стар.";  // what a row held before the refresh

struct Greeks {
  double delta, gamma, vega, theta;
};

// The pricing functions at what the cells hold: volatility and days at two decimals, the
// board's price as the theta's current price.
Greeks Model(double strike, double vol, double price, TPaper paper) {
  const Currency F = C(kF), K = C(strike), V = C(vol), D = C(kDays), R = C(0);
  return {OptionDelta(F, K, V, D, R, 365, paper), OptionGamma(F, K, V, D, R, 365, paper),
          OptionVega(F, K, V, D, R, 365, paper), OptionTheta(F, C(price), K, V, D, R, 365, paper)};
}

using Cells = std::array<std::string, 8>;  // columns 8-15

// Cells in column order 8 to 15: price, rubles, volatility, days, then delta, gamma, vega and
// theta multiplied by the quantity.
Cells OptionCells(int qtty, std::string price, std::string rubles, std::string vol,
                  const Greeks& g) {
  return {price,
          rubles,
          vol,
          "31,25",
          FormatGrouped(qtty * g.delta, 2, 7),
          FormatGrouped(qtty * g.gamma, 2, 15),
          FormatGrouped(qtty * g.vega, 2, 7),
          FormatGrouped(qtty * g.theta, 2, 7)};
}

// What a row adds to the totals, by the rules: quantity times the per-contract figure.
void Add(TOptTableRec& r, int plan, int fact, const Greeks& g, double price, double open) {
  r.DeltaPlan += plan * g.delta, r.GammaPlan += plan * g.gamma;
  r.VegaPlan += plan * g.vega, r.ThetaPlan += plan * g.theta;
  r.ProfitPlan += plan * (price - open);
  r.DeltaFact += fact * g.delta, r.GammaFact += fact * g.gamma;
  r.VegaFact += fact * g.vega, r.ThetaFact += fact * g.theta;
  r.ProfitFact += fact * (price - open);
}

// The gamma factor 100 / F x sqrt(-2 theta / (gamma / 1000)) and Nv = 19,1 x factor, worked
// out apart from the program from independent Black-76 figures: the call at 100 000 has
// gamma 0,066608696147 and theta -38,196127217; the call at 105 000 gamma 0,048430657265
// and theta -29,536730029 (F 100 000, 31,25 days, rate 0).
void SetFactors(TOptTableRec& r, double factor, double nv) {
  r.GammaFactorPlan = r.GammaFactorFact = factor;
  r.NvPlan = r.NvFact = nv;
}

struct TableCase {
  std::string name;
  std::vector<Position> rows;
  // The totals start at 0, and a case leaves any figure it does not set at 0.
  std::vector<std::optional<Cells>> cells;  // none: the row keeps what it held
  TOptTableRec totals;
};

// Greeks at the volatilities the cells show, with 31.25 days and rate 0.
const Greeks kAtmCall = Model(100000, 20.46, 3210, pCallOption);
const Greeks kOtmCall = Model(105000, 21.10, 1520, pCallOption);
const Greeks kDeepPut = Model(122500, 30, 22480, pPutOption);

std::vector<TableCase> Cases() {
  std::vector<TableCase> cases;
  TableCase longCall{"long call, planned 10, executed 4",
                     {Option("Call", "100 000", "10", "3 000", "4")},
                     {OptionCells(10, "3 210", "4 815,00", "20,46", kAtmCall)},
                     {}};
  Add(longCall.totals, 10, 4, kAtmCall, 3210, 3000);
  SetFactors(longCall.totals, 1.0709253456196, 20.454674101334);
  cases.push_back(longCall);

  TableCase shortFutures{
      "short futures of -2",
      {Futures("RIM4", "-2", "100 500")},
      {Cells{"100000", "150 000,00", "-", "31,25", "-2,00", "0,00", "0,00", "0,00"}},
      {}};
  // Profit 1000 = −2 × (100 000 − 100 500).
  shortFutures.totals.DeltaPlan = shortFutures.totals.DeltaFact = -2;
  shortFutures.totals.ProfitPlan = shortFutures.totals.ProfitFact = 1000;
  cases.push_back(shortFutures);

  TableCase spread{
      "call spread",
      {Option("Call", "100 000", "1", "3 000"), Option("Call", "105 000", "-1", "1 600")},
      {OptionCells(1, "3 210", "4 815,00", "20,46", kAtmCall),
       OptionCells(-1, "1 520", "2 280,00", "21,10", kOtmCall)},
      {}};
  Add(spread.totals, 1, 1, kAtmCall, 3210, 3000);
  Add(spread.totals, -1, -1, kOtmCall, 1520, 1600);
  SetFactors(spread.totals, 0.97607977486058, 18.643123699837);
  cases.push_back(spread);

  // One mini contract is a tenth of the full one at a hundredth of its price.
  TableCase mini{"RM futures",
                 {Futures("RMM4", "1", "990")},
                 {Cells{"1000", "15 000,00", "-", "31,25", "0,10", "0,00", "0,00", "0,00"}},
                 {}};
  // A delta of 0.1 per mini contract.
  mini.totals.DeltaPlan = mini.totals.DeltaFact = 0.1;
  mini.totals.ProfitPlan = mini.totals.ProfitFact = 100;
  cases.push_back(mini);

  Position off = Option("Call", "100 000", "10", "3 000");
  off.active = "0";
  // An inactive row is skipped entirely: no cells are written and the totals stay 0.
  cases.push_back({"inactive row", {off}, {std::nullopt}, {}});

  // Strike 110 000 has no board row, so that row keeps kOld and the totals are the futures row's
  // alone.
  TableCase missing{"option not on the board beside a futures row",
                    {Option("Call", "110 000", "5", "100"), Futures("RIM4", "-2", "100 500")},
                    {std::nullopt, shortFutures.cells[0]},
                    {}};
  missing.totals = shortFutures.totals;
  cases.push_back(missing);

  // Quoted under its intrinsic value, the put decays upwards: gamma and theta of one sign.
  TableCase deepPut{"strike 122 500 written with a space, gamma and theta of one sign",
                    {Option("Put", "122 500", "1", "22 000")},
                    {OptionCells(1, "22 480", "33 720,00", "30,00", kDeepPut)},
                    {}};
  Add(deepPut.totals, 1, 1, kDeepPut, 22480, 22000);
  // Without factors set, both stay 0: with gamma and theta of one sign, −2·theta/gamma is negative
  // and has no real root.
  cases.push_back(deepPut);

  // A failed factor ends the step: the planned factor stands, Nv and the rest stay 0.
  TableCase failedFact{
      "planned factor real, executed of one sign",
      {Option("Call", "105 000", "-1", "1 600", "0"), Option("Put", "122 500", "0", "22 000", "1")},
      {OptionCells(-1, "1 520", "2 280,00", "21,10", kOtmCall),
       OptionCells(0, "22 480", "33 720,00", "30,00", kDeepPut)},
      {}};
  Add(failedFact.totals, -1, 0, kOtmCall, 1520, 1600);
  Add(failedFact.totals, 0, 1, kDeepPut, 22480, 22000);
  // Only the short call is planned, so the planned factor comes from its greeks. The executed put
  // alone fails, and Nv stays 0.
  failedFact.totals.GammaFactorPlan = 1.1044244766654;  // gamma and theta of the short call
  cases.push_back(failedFact);

  // The planned put fails first, so the executed factor, though computable from the short call,
  // stays 0.
  TableCase failedPlan{
      "planned of one sign, executed real: the executed factor is not reached",
      {Option("Put", "122 500", "1", "22 000", "0"), Option("Call", "105 000", "0", "1 600", "-1")},
      {OptionCells(1, "22 480", "33 720,00", "30,00", kDeepPut),
       OptionCells(0, "1 520", "2 280,00", "21,10", kOtmCall)},
      {}};
  Add(failedPlan.totals, 1, 0, kDeepPut, 22480, 22000);
  Add(failedPlan.totals, 0, -1, kOtmCall, 1520, 1600);
  cases.push_back(failedPlan);
  return cases;
}

// Every data row from row 1 is marked in columns 8 to 15, so an untouched row is visible.
void PrefillResults(StringGrid& grid) {
  for (int row = 1; row < grid.RowCount(); ++row)
    for (int col = 8; col <= 15; ++col) grid.SetCell(col, row, kOld);
}

void ExpectTotals(const TOptTableRec& actual, const TOptTableRec& expected) {
  const double tol = 1e-9;
  EXPECT_NEAR(actual.DeltaPlan, expected.DeltaPlan, tol);
  EXPECT_NEAR(actual.GammaPlan, expected.GammaPlan, tol);
  EXPECT_NEAR(actual.VegaPlan, expected.VegaPlan, tol);
  EXPECT_NEAR(actual.ThetaPlan, expected.ThetaPlan, tol);
  EXPECT_NEAR(actual.GammaFactorPlan, expected.GammaFactorPlan, tol);
  EXPECT_NEAR(actual.NvPlan, expected.NvPlan, tol);
  EXPECT_NEAR(actual.ProfitPlan, expected.ProfitPlan, tol);
  EXPECT_NEAR(actual.DeltaFact, expected.DeltaFact, tol);
  EXPECT_NEAR(actual.GammaFact, expected.GammaFact, tol);
  EXPECT_NEAR(actual.VegaFact, expected.VegaFact, tol);
  EXPECT_NEAR(actual.ThetaFact, expected.ThetaFact, tol);
  EXPECT_NEAR(actual.GammaFactorFact, expected.GammaFactorFact, tol);
  EXPECT_NEAR(actual.NvFact, expected.NvFact, tol);
  EXPECT_NEAR(actual.ProfitFact, expected.ProfitFact, tol);
}

TEST(FillOptTable, WritesEachRowAndTotalsPlannedAndExecutedQuantities) {
  // The deepPut case rests on the put having gamma and theta of the same sign; these guard that
  // premise.
  ASSERT_GT(kDeepPut.gamma, 0);
  ASSERT_GT(kDeepPut.theta, 0) << "the deep put no longer has the sign its case is about";
  for (const TableCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    AnalyticsCard card;
    FillTestBoard(card);
    StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
    FillPortfel(portfel, c.rows);
    PrefillResults(portfel);
    ExpectTotals(FillOptTable(card, portfel, 365, 0, 0, true), c.totals);
    for (int row = 1; row <= static_cast<int>(c.cells.size()); ++row)
      for (int col = 8; col <= 15; ++col)
        EXPECT_EQ(portfel.Cell(col, row), c.cells[row - 1] ? (*c.cells[row - 1])[col - 8] : kOld)
            << "row " << row << " column " << col;
  }
}

}  // namespace
}  // namespace varnelle
