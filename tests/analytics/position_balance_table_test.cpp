/*
 * Tests TPositionBalanceTable, which folds portfolio rows that share a contract code into one
 * balance row per contract, in order of first appearance. Planned, executed and balance quantities
 * and the greeks are summed, while the current price comes from the contract's last row. Titles
 * and widths are copied from portfolio columns 1 to 17. Refresh returns an empty string, or text
 * naming a cell it could not read. The static IsPortfelBalanced check is tested on its own.
 */
#include "PositionBalanceTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PortfolioCells.h"

// The portfolio aggregated by contract into the balance grid.
namespace varnelle {
namespace {

using Cells = std::vector<std::string>;

// A portfolio row: kind, type, strike, expiration, code, planned, opening and current
// price, delta, gamma, vega, theta, executed, balance.
struct PortfelLine {
  // Fill writes these into portfolio columns 1 to 8 and 12 to 17 and supplies fixed values for the
  // cells in between.
  std::string kind, type, strike, code, plan, open, price, delta, gamma, vega, theta, fact, rest;
};

class PositionBalanceTableTest : public testing::Test {
 protected:
  void Fill(const std::vector<PortfelLine>& lines) {
    portfel.SetRowCount(static_cast<int>(lines.size()) + 1);
    // The titles "T<c>" and widths 40 + c show which portfolio column each table column came from.
    for (int c = 0; c < 19; ++c) {
      portfel.SetCell(c, 0, "T" + std::to_string(c));
      portfel.SetColWidth(c, 40 + c);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const PortfelLine& l = lines[i];
      portfel.SetRowCells(
          static_cast<int>(i) + 1,
          {"1", l.kind, l.type, l.strike, "15.06.2034", l.code, l.plan, l.open, l.price, "rub",
           "20,5", "31", l.delta, l.gamma, l.vega, l.theta, l.fact, l.rest, "0"});
    }
  }
  Cells Column(int col) const {
    Cells cells;
    for (int r = 1; r < table.RowCount(); ++r) cells.push_back(table.Cell(col, r));
    return cells;
  }

  StringGrid portfel{19, 2, 0, 1};
  StringGrid table{kBalanceColumns, 2, 0, 1};
  // Members start in declaration order, so portfel and table already exist when balance is built
  // over them.
  TPositionBalanceTable balance{portfel, table};
};

// Rows 1 and 3 share a code and merge into the first table row; the futures row comes second.
TEST_F(PositionBalanceTableTest, RowsOfOneContractBecomeOneRowWithTheirSums) {
  Fill({{"Опцион", "Call", "100 000", "RI100000BF4", "3", "3000", "3100", "1 500,25", "0,0001",
         "1 000", "-10,5", "2", "1"},
        {"Фьючерс", "-", "-", "RIM4", "-2", "99 000", "99 500", "-2", "0", "0", "0", "-2", "0"},
        {"Опцион", "Call", "100 000", "RI100000BF4", "-1", "3500", "3120", "-500,5", "0,0002",
         "-250", "4", "-1", "0"}});
  EXPECT_EQ(balance.Refresh(), "");
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(table.RowCells(0).front(), "T1");
  EXPECT_EQ(table.RowCells(0).back(), "T17");
  // 41 is portfolio column 1's width, so table column 0 maps to portfolio column 1.
  EXPECT_EQ(table.ColWidth(0), 41);
  EXPECT_EQ(table.ColWidth(16), 57);
  EXPECT_EQ(table.FixedRows(), 1);
  EXPECT_EQ(Column(4), (Cells{"RI100000BF4", "RIM4"}));
  EXPECT_EQ(Column(5), (Cells{"2", "-2"}));           // planned: 3 - 1
  // Of the two call rows (3100 and 3120), the last row's price wins.
  EXPECT_EQ(Column(6), (Cells{"3120", "99 500"}));    // the current price
  EXPECT_EQ(Column(11), (Cells{"999,75", "-2,00"}));  // delta
  // 0,0001 + 0,0002 rounds to "0,00" at two decimals.
  EXPECT_EQ(Column(12), (Cells{"0,00", "0,00"}));     // gamma
  EXPECT_EQ(Column(13), (Cells{"750,00", "0,00"}));   // vega
  // Theta keeps no fixed decimals: -10,5 + 4 prints as "-6,5" and a zero sum as "0".
  EXPECT_EQ(Column(14), (Cells{"-6,5", "0"}));        // theta
  EXPECT_EQ(Column(15), (Cells{"1", "-2"}));          // executed
  EXPECT_EQ(Column(16), (Cells{"1", "0"}));           // balance
  EXPECT_EQ(Column(0), (Cells{"Опцион", "Фьючерс"}));
  EXPECT_EQ(Column(2), (Cells{"100 000", "-"}));
}

TEST_F(PositionBalanceTableTest, APlanOf3AndMinus1IsOneRowOf2) {
  Fill({{"Фьючерс", "-", "-", "RIM4", "3", "1", "2", "3", "0", "0", "0", "3", "0"},
        {"Фьючерс", "-", "-", "RIM4", "-1", "1", "2", "-1", "0", "0", "0", "-1", "0"}});
  balance.Refresh();
  // 3 + (-1) gives a single row of 2, and the balances 0 + 0 stay 0.
  EXPECT_EQ(Column(5), (Cells{"2"}));
  EXPECT_EQ(Column(16), (Cells{"0"}));
}

TEST_F(PositionBalanceTableTest, TheBalanceIsWhatIsStillToExecuteEvenBeforeItsCellIsRewritten) {
  Fill({{"Фьючерс", "-", "-", "RIM4", "5", "1", "2", "0", "0", "0", "0", "3", "0"},
        {"Фьючерс", "-", "-", "RIM4", "1", "1", "2", "0", "0", "0", "0", "x", "7"}});
  balance.Refresh();
  // Row one's balance is recomputed from its quantities and its "0" cell is ignored; row two's
  // executed "x" cannot be read, so its balance cell 7 is used.
  EXPECT_EQ(Column(16), (Cells{"9"}));  // 5 - 3, and the unreadable row's own cell
}

TEST_F(PositionBalanceTableTest, AnEmptyPortfolioLeavesTitlesAndOneEmptyRow) {
  Fill({});
  // Rows left from an earlier refresh must be dropped.
  table.SetRowCount(5);
  table.SetCell(0, 3, "old");
  balance.Refresh();
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Cell(0, 1), "");
  EXPECT_EQ(table.Cell(0, 0), "T1");
  // A portfolio with no rows counts as balanced.
  EXPECT_TRUE(TPositionBalanceTable::IsPortfelBalanced(portfel));
}

TEST_F(PositionBalanceTableTest, ACellThatIsNotANumberIsLeftOutOfItsSumAndNamed) {
  Fill({{"Фьючерс", "-", "-", "RIM4", "3", "1", "2", "x", "0", "0", "0", "3", "0"},
        {"Фьючерс", "-", "-", "RIM4", "1", "1", "2", "4", "0", "0", "0", "1", "0"}});
  // The message quotes the cell text that failed.
  EXPECT_NE(balance.Refresh().find("'x'"), std::string::npos);
  EXPECT_EQ(Column(11), (Cells{"4,00"}));
  // The bad delta is left out, but the row's quantities still count: 3 + 1.
  EXPECT_EQ(Column(5), (Cells{"4"}));
}

TEST(IsPortfelBalanced, EveryRowMustBeExecutedAsPlanned) {
  struct Case {
    const char* plan;
    const char* fact;
    const char* rest;
    bool balanced;
  } cases[] = {
      {"3", "3", "0", true},    {"3", "2", "1", false}, {"-2", "-2", "0", true},
      {"", "", "", true},       {"2", "2", "", true},   {"2", "2", "1", false},  // stale balance
      {"3", "2", "0", false},  // balance not yet recomputed: the quantities tell
      {"1,5", "1", "0", false},
  };
  for (const Case& c : cases) {
    // Row 1 is balanced in every case, so only row 2 decides the result.
    StringGrid portfel(19, 3, 0, 1);
    portfel.SetCell(pcCode, 1, "RIM4");
    portfel.SetCell(pcQtty, 1, "1");
    portfel.SetCell(pcQttyFact, 1, "1");
    portfel.SetCell(pcBalance, 1, "0");
    portfel.SetCell(pcQtty, 2, c.plan);
    portfel.SetCell(pcQttyFact, 2, c.fact);
    portfel.SetCell(pcBalance, 2, c.rest);
    EXPECT_EQ(TPositionBalanceTable::IsPortfelBalanced(portfel), c.balanced)
        << c.plan << " / " << c.fact << " / " << c.rest;
  }
}

}  // namespace
}  // namespace varnelle
