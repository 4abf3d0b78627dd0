#include "RiskBook.h"

#include <gtest/gtest.h>

#include <map>

#include "AnalyticsCard.h"

namespace varnelle {
namespace {

using analytics_test::FillPortfel;
using analytics_test::Futures;
using analytics_test::Option;

// Two calls of one contract (one partly executed), a put, a full and a mini futures, and a
// row whose executed cell is not a number.
void Book(StringGrid& grid) {
  FillPortfel(grid,
              {Option("Call", "100000", "10", "3200", "4"), Option("Call", "100000", "-3", "3300"),
               Option("Put", "105000", "-2", "6500"), Futures("RIM4", "-1", "100000"),
               Futures("RMM4", "5", "1000"), Option("Call", "105000", "7", "1500", "7,5")});
}

TEST(RiskBook, TheExecutedQuantitiesOfAContractAreSummed) {
  StringGrid grid;
  Book(grid);
  EXPECT_EQ(ExecutedPosition(grid, "RI100000BF4"), 1);  // 4 bought, 3 sold
  EXPECT_EQ(ExecutedPosition(grid, "RI105000BR4"), -2);
  EXPECT_EQ(ExecutedPosition(grid, "RMM4"), 5);
  EXPECT_EQ(ExecutedPosition(grid, "RI105000BF4"), 0) << "7,5 is no quantity";
  EXPECT_EQ(ExecutedPosition(grid, "SiM4"), 0);
}

TEST(RiskBook, TheProfitIsAtTheMarketsPricesAMiniPointWorthTen) {
  StringGrid grid;
  Book(grid);
  const std::map<std::string, double> prices = {{"RI100000BF4", 3250},
                                                {"RI105000BR4", 6400},
                                                {"RIM4", 99000},
                                                {"RMM4", 990},
                                                {"RI105000BF4", 9999}};
  const auto mark = [&](const std::string& code) {
    const auto found = prices.find(code);
    return found == prices.end() ? 0.0 : found->second;
  };
  // 4 x (3250 - 3200) - 3 x (3250 - 3300) - 2 x (6400 - 6500) - 1 x (99000 - 100000)
  // + 5 x (990 - 1000) x 10 = 200 + 150 + 200 + 1000 - 500
  EXPECT_DOUBLE_EQ(ExecutedProfitPoints(grid, mark), 1050);
  // A contract without a price counts nothing.
  EXPECT_DOUBLE_EQ(ExecutedProfitPoints(grid, [](const std::string&) { return 0.0; }), 0);
}

TEST(RiskBook, TheDaysPnlRunsFromItsFirstReading) {
  TDayPnl pnl;
  const Date monday = MakeDate(2024, 3, 4);
  EXPECT_EQ(pnl.Since(monday, 5000), 0);
  EXPECT_EQ(pnl.Since(monday, 3500), -1500);
  EXPECT_EQ(pnl.Since(monday, 6000), 1000);
  EXPECT_EQ(pnl.Since(monday + std::chrono::days(1), 6000), 0) << "a new day starts afresh";
  EXPECT_EQ(pnl.Since(monday + std::chrono::days(1), 4000), -2000);
}

}  // namespace
}  // namespace varnelle
