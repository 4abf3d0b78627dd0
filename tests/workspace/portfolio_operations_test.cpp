/*
 * Exercises the portfolio operations on a strategy card's grid: adding a position, averaging the
 * price of matching rows, building the strike list, and formatting the greeks summary. Card tests
 * run through the CardTest fixture with a delivered board; the others build grids or records
 * directly.
 */
#include <limits>
#include <stdexcept>

#include "Errors.h"
#include "PortfolioOperations.h"
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

TEST_F(CardTest, AddPositionFillsTheEmptyFirstRowThenAppends) {
  // Two strategies are in the list. The board delivered next lets contract codes and option prices
  // resolve.
  Open({.list = "Общий|\r\nНовый|\r\n"});
  Deliver(owner.tables, kBoardTopic, Board());
  card->SetSelectedTrader(1);
  StringGrid& grid = card->GridPortfel();
  // A fresh strategy has one header row and one empty row.
  ASSERT_EQ(grid.RowCount(), 2);

  // The future fills the empty row 1 rather than appending. Its price is written in the grid's
  // format as 100 123,50, not as passed. Columns 16 to 18 get the full quantity, then 0 and 0.
  EXPECT_EQ(AddPositionToStrategy(*card, grid, "Фьючерс", 100123.456, -3, "", "RI", "", kExpiry),
            "RIM4");
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.RowCells(1),
            (std::vector<std::string>{"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "-3", "100 123,50",
                                      "", "", "", "", "", "", "", "", "-3", "0", "0"}));

  EXPECT_EQ(AddPositionToStrategy(*card, grid, "Опцион", 1, 2, "Call", "RI", "100000", kExpiry),
            "RI100000BF4");
  ASSERT_EQ(grid.RowCount(), 3);
  // An option opens at the board's theoretical price, whatever price was passed.
  EXPECT_EQ(grid.RowCells(2),
            (std::vector<std::string>{"1", "Опцион", "Call", "100 000", kExpiry, "RI100000BF4", "2",
                                      "3210", "", "", "", "", "", "", "", "", "2", "0", "0"}));
  EXPECT_EQ(GetOptTable(*card).RowCount(), 4);
}

TEST(PortfolioOperations, AveragePriceIsWeightedOverTheMatchingRows) {
  StringGrid grid(kPortfelColumns, 6, 0, 1);
  grid.SetRowCells(1, {"1", "Опцион", "Call", "122 500", "15.06.2034", "", "4", "1 000"});
  grid.SetRowCells(2, {"0", "Опцион", "Call", "122500", "15.06.2034", "", "-2", "1300,5"});
  grid.SetRowCells(3, {"1", "Опцион", "Put", "122 500", "15.06.2034", "", "7", "9000"});
  grid.SetRowCells(4, {"1", "Опцион", "Call", "122 500", "15.09.2034", "", "7", "9000"});
  grid.SetRowCells(5, {"1", "Фьючерс", "-", "-", "15.06.2034", "RIM4", "-3", "99 500"});

  // Strikes compare with spaces ignored, so "122 500" matches "122500", and the inactive row 2
  // still counts. The put and the other expiry do not. Quantity is 4 − 2 = 2, and price is (4000 −
  // 2601) / 2 = 699.5.
  const TOptAveRec call = GetOptAveRec(grid, "122500", "15.06.2034", pCallOption);
  EXPECT_EQ(call.AveQtty, 2);
  EXPECT_DOUBLE_EQ(call.AvePrice, (4 * 1000 - 2 * 1300.5) / 2);
  const TOptAveRec futures = GetOptAveRec(grid, "-", "15.06.2034", pFutures);
  EXPECT_EQ(futures.AveQtty, -3);
  EXPECT_EQ(futures.AvePrice, 99500);  // the sign of the quantity does not reach the price
  // No matching row gives a price of 0.
  EXPECT_EQ(GetOptAveRec(grid, "125000", "15.06.2034", pCallOption).AvePrice, 0);

  // A word in column 7, the price, of a matching row makes the averaging throw ConvertError.
  grid.SetCell(7, 1, "тысяча");
  EXPECT_THROW(GetOptAveRec(grid, "122 500", "15.06.2034", pCallOption), ConvertError);
}

TEST(PortfolioOperations, StrikeListRunsFromFirstToLastInSteps) {
  const struct {
    double first, step, last;
    std::vector<std::string> strikes;
  } cases[] = {
      {100000, 2500, 105000, {"100000", "102500", "105000"}},
      {100000, 2500, 104999, {"100000", "102500"}},
      {60, 0.1, 60.3, {"60", "60,1", "60,2", "60,3"}},
      {105000, 2500, 100000, {}},
  };
  // The last strike is included when the steps land on it (105000) and dropped when they overshoot
  // (104999). Decimals print with a comma, and a first strike above the last gives an empty list.
  for (const auto& c : cases) EXPECT_EQ(FillStrikes(c.first, c.step, c.last), c.strikes);
}

TEST(PortfolioOperations, AStepThatCannotEndTheListIsRefused) {
  // Zero, negative and NaN steps never reach the last strike, and 0.001 over a span of 70000 would
  // need 70 000 000 strikes. All four throw invalid_argument.
  for (double step : {0.0, -2500.0, std::numeric_limits<double>::quiet_NaN(), 0.001})
    EXPECT_THROW(FillStrikes(100000, step, 170000), std::invalid_argument) << step;
}

TEST_F(CardTest, ARefusedStrikeStepLeavesTheListEmptyWithALogLine) {
  WriteSettings({});
  std::string ini = test_support::TempFolder::Read(folder.File("RTS.ini"));
  // Swaps the 15-character "StrikeStep=2500" entry for a negative step, then re-initialises the
  // card from the edited file.
  ini.replace(ini.find("StrikeStep=2500"), 15, "StrikeStep=-5");
  folder.Write("RTS.ini", ini);
  card->Init("RTS", folder.File("RTS.ini"));
  EXPECT_TRUE(card->View().Strikes.empty());
  // Init returns normally; the refused step shows up only as a log line and an empty strike list.
  EXPECT_TRUE(LogHas("Шаг страйков -5 должен быть больше нуля"));
}

TEST(GreeksSummary, FactThenPlanForEachTotal) {
  TOptTableRec r;
  r.DeltaFact = 1234.567;
  r.DeltaPlan = -2;
  r.GammaFact = 0.012345;
  r.GammaPlan = 0.5;
  r.VegaFact = 10;
  r.ThetaPlan = -3.333;
  r.GammaFactorFact = 1;
  r.NvFact = 19.1;
  r.ProfitFact = 1500000;
  r.ProfitPlan = -0.004;
  // Each total prints the fact, then the plan in parentheses. Most use two decimals with space
  // grouping and a decimal comma, while gamma keeps its own digits (0,012345 and 0,5). A plan of
  // −0.004 rounds to "0,00" without a sign.
  EXPECT_EQ(GreeksSummaryText(r),
            "D: 1 234,57  (-2,00)     G: 0,012345  (0,5)     V: 10,00  (0,00)     "
            "T: 0,00  (-3,33)     GF: 1,00  (0,00)     Nv: 19,10  (0,00)     "
            "PROFIT: 1 500 000,00  (0,00)");
}

}  // namespace
}  // namespace varnelle::card_test
