/*
 * Tests TPositionBalance, which takes blocks of the terminal's client position table through
 * OnUpdate. It keeps one TSecurityDdeItem for each table row whose column 0 holds a contract code.
 * RefreshPostionTable writes the contracts that match the card's prefix into the display grid.
 * ProcessPostionTable does the same, fills column 14 with the strategies' executed quantities from
 * the portfolio, and returns the margin and income totals. Init must come before any block, and
 * AddSecurity takes effect only after the first block has arrived.
 */
#include "PositionBalance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The client position table: blocks as the terminal's table sends them, the records they
// leave and the card's client position grid.
namespace varnelle {
namespace {

using Row = std::vector<Variant>;
// The same topic goes to the constructor and to every OnUpdate call.
const std::string kTopic = "[Книга]FortsPosition";

// The terminal's 14 column titles, sent as row 0 of the first block.
Row Titles() {
  return {std::string("Код инструмента"), std::string("Дата исп."),   std::string("Вход. длин."),
          std::string("Вход. кор."),      std::string("Вход. чист."), std::string("Тек. длин."),
          std::string("Тек. кор."),       std::string("Тек. чист."),  std::string("Акт. покупка"),
          std::string("Акт. продажа"),    std::string("План. чист."), std::string("Вар. маржа"),
          std::string("Эфф. цена"),       std::string("Накоп. доход")};
}

// A contract held `net` (long when positive) since yesterday, unchanged today.
Row Position(const std::string& code, double net, double margin, double income) {
  // A positive net is long and a negative one is short; the incoming and current positions are
  // equal, and the active orders are 0.
  const double longQ = net > 0 ? net : 0;
  const double shortQ = net < 0 ? -net : 0;
  return {code,    std::string("15.06.2034"),
          longQ,   shortQ,
          net,     longQ,
          shortQ,  net,
          0.0,     0.0,
          net,     margin,
          99500.0, income};
}

// Rows are flattened row by row into Cells; the column count comes from the first row, so rows
// must be non-empty and equally wide.
TVariantTable Table(const std::vector<Row>& rows) {
  TVariantTable table;
  table.RowCount = static_cast<int>(rows.size());
  table.ColCount = static_cast<int>(rows[0].size());
  for (const Row& row : rows) table.Cells.insert(table.Cells.end(), row.begin(), row.end());
  return table;
}

struct Host : PositionBalanceHost {
  bool SimulationMode() const override { return simulation; }
  // Logged messages are kept as "source: text" so tests can search them.
  void LogMsg(const std::string& source, const std::string& text) override {
    log.push_back(source + ": " + text);
  }
  // Counts change notifications; each accepted block is expected to notify once.
  void PositionTableChanged() override { ++changes; }
  bool simulation = false;
  int changes = 0;
  std::vector<std::string> log;
};

class PositionBalanceTest : public testing::Test {
 protected:
  // With the "Ri" prefix the card shows RIM4 and RMM4 but not SiM4.
  void SetUp() override { balance.Init(&host, "Ri"); }

  // Rows starting at table row `top`, column `left`.
  void Send(const std::vector<Row>& rows, int top = 0, int left = 0) {
    const TVariantTable table = Table(rows);
    // The rectangle is {left, top, right, bottom}, inclusive, taken from the block's size.
    balance.OnUpdate(kTopic, table,
                     {left, top, left + table.ColCount - 1, top + table.RowCount - 1});
  }
  void SendTable() {
    Send({Titles(), Position("RIM4", 3, 1234.5, 100), Position("RMM4", -2, -50, 0),
          Position("SiM4", 7, 999, 999)});
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const TSecurityDdeItem& item : balance.Securities()) codes.push_back(item.SecCode);
    return codes;
  }
  std::vector<std::string> Shown(int col) const {
    std::vector<std::string> cells;
    for (int r = 1; r < display.RowCount(); ++r) cells.push_back(display.Cell(col, r));
    return cells;
  }

  StringGrid display{kPositionTableColumns, 2, 0, 1};
  StringGrid portfel{19, 2, 0, 1};
  Host host;
  TPositionBalance balance{display, kTopic};
};

TEST_F(PositionBalanceTest, TheTitleRowAddsNothingAndAnRiCardShowsRiAndMiniButNotSi) {
  SendTable();
  // The title row makes no record, the block notifies once, and all codes are recorded, including
  // ones the card does not show.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"RIM4", "RMM4", "SiM4"}));
  EXPECT_EQ(host.changes, 1);
  balance.RefreshPostionTable();
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RIM4", "RMM4"}));
  // The 15th display column stays empty because no portfolio was processed.
  EXPECT_EQ(display.RowCells(1),
            (std::vector<std::string>{"RIM4", "15.06.2034", "3", "0", "3", "3", "0", "3", "0", "0",
                                      "3", "1234,5", "99500", "100", ""}));
  // A grid without a position file takes the terminal's titles.
  EXPECT_EQ(display.Cell(0, 0), "Код инструмента");
  // The terminal sends 14 columns, so the display supplies the title of column 14 itself.
  EXPECT_EQ(display.Cell(14, 0), "Кол-во факт.");
}

TEST_F(PositionBalanceTest, TitlesOfThePositionFileAreKept) {
  display.SetCell(0, 0, "Код");
  SendTable();
  // A title already in the grid is kept; only the missing titles are filled.
  EXPECT_EQ(display.Cell(0, 0), "Код");
  EXPECT_EQ(display.Cell(13, 0), "Накоп. доход");
}

TEST_F(PositionBalanceTest, ABlockWithoutColumnZeroUpdatesTheContractOfItsRow) {
  SendTable();
  // Row 2 (RMM4): only columns 6-11 come, current short and net to variation margin.
  Send({{5.0, -5.0, 0.0, 1.0, -5.0, -80.0}}, 2, 6);
  // A row never seen with its code is not a contract.
  Send({{5.0, -5.0}}, 9, 6);
  const std::vector<TSecurityDdeItem> items = balance.Securities();
  ASSERT_EQ(Codes(), (std::vector<std::string>{"RIM4", "RMM4", "SiM4"}));
  EXPECT_EQ(items[1].CurrentShort, 5);
  EXPECT_EQ(items[1].CurrentOst, -5);
  EXPECT_EQ(items[1].ActiveSell, 1);
  EXPECT_EQ(items[1].VarMarzha, -80);
  // Record fields outside the block's columns keep their earlier values.
  EXPECT_EQ(items[1].VhodOst, -2);  // columns outside the block keep their values
  EXPECT_EQ(items[1].ExpDate, "15.06.2034");
  EXPECT_EQ(items[0].CurrentOst, 3);
}

TEST_F(PositionBalanceTest, AContractThatLeavesTheTableGoesFromTheRecordsAndTheGrid) {
  SendTable();
  balance.RefreshPostionTable();
  ASSERT_EQ(display.RowCount(), 3);
  // An empty code in column 0 removes the record of row 1, and the rest shift forward.
  Send({{std::string(""), std::string(""), 0.0}}, 1);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"RMM4", "SiM4"}));
  balance.RefreshPostionTable();
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RMM4"}));
  // The last contract gone, the grid keeps its titles and one empty row.
  Send({{Variant{}}}, 2);
  balance.RefreshPostionTable();
  EXPECT_EQ(display.RowCount(), 2);
  EXPECT_EQ(display.Cell(0, 1), "");
  EXPECT_EQ(display.Cell(0, 0), "Код инструмента");
}

TEST_F(PositionBalanceTest, ARowTakenByAnotherContractHoldsOnlyThatContractsValues) {
  SendTable();
  // A new code on a known row starts a fresh record, so fields the block omits are 0 rather than
  // RIM4's.
  Send({{std::string("RIU4"), std::string("15.09.2034"), 1.0}}, 1);
  const TSecurityDdeItem item = balance.Securities().at(0);
  EXPECT_EQ(item.SecCode, "RIU4");
  EXPECT_EQ(item.VhodLong, 1);
  EXPECT_EQ(item.CurrentOst, 0);
  EXPECT_EQ(item.VarMarzha, 0);
}

// Two accounts hold the same contract: two lines, both counted in the money; what the
// strategies executed stands on the contract's first line only.
TEST_F(PositionBalanceTest, OneContractOnTwoAccountsStaysTwoLinesAndIsCountedOnce) {
  Send({Titles(), Position("RIM4", 3, 100, 10), Position("RIM4", -1, 20, 5)});
  portfel.SetRowCount(3);
  portfel.SetCell(5, 1, "RIM4");
  portfel.SetCell(16, 1, "3");
  portfel.SetCell(5, 2, "RIM4");
  portfel.SetCell(16, 2, "-1");
  // Portfolio columns 5 and 16 hold the code and the executed quantity.
  const TPostionTableRec rec = balance.ProcessPostionTable(portfel);
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RIM4", "RIM4"}));
  EXPECT_EQ(Shown(7), (std::vector<std::string>{"3", "-1"}));
  // Column 14 sums the portfolio's executed quantity per code (3 + -1 = 2) on the contract's first
  // display line only.
  EXPECT_EQ(Shown(14), (std::vector<std::string>{"2", ""}));
  EXPECT_EQ(rec.VarMarzha, 120);
  EXPECT_EQ(rec.NakopDohod, 15);
  // Margin 100 + 20 and income 10 + 5 are summed over both lines, and Summa is 120 + 15.
  EXPECT_EQ(rec.Summa, 135);
}

TEST_F(PositionBalanceTest, TheMarginLineCountsTheShownContractsAndColumn14TheStrategies) {
  SendTable();
  portfel.SetRowCount(4);
  const char* rows[][2] = {{"RIM4", "2"}, {"RIM4", "3"}, {"SiM4", "7"}};
  for (int r = 0; r < 3; ++r) {
    portfel.SetCell(5, r + 1, rows[r][0]);
    portfel.SetCell(16, r + 1, rows[r][1]);
  }
  const TPostionTableRec rec = balance.ProcessPostionTable(portfel);
  // RIM4 gets 2 + 3; RMM4 has no portfolio rows and shows 0; SiM4 is not shown at all.
  EXPECT_EQ(Shown(14), (std::vector<std::string>{"5", "0"}));
  EXPECT_DOUBLE_EQ(rec.VarMarzha, 1184.5);  // 1234,5 - 50; Si is not this card's
  EXPECT_DOUBLE_EQ(rec.NakopDohod, 100);
  EXPECT_DOUBLE_EQ(rec.Summa, 1284.5);
}

TEST_F(PositionBalanceTest, AddSecurityBeforeTheFirstBlockDoesNothing) {
  // Before any block there is no table to attach to, so the call is ignored.
  balance.AddSecurity("RIU4", "15.09.2034");
  EXPECT_TRUE(balance.Securities().empty());
  EXPECT_FALSE(balance.IsDdeInit());
  balance.RefreshPostionTable();
  EXPECT_EQ(display.Cell(0, 1), "");
}

TEST_F(PositionBalanceTest, ARegisteredContractShowsZerosUntilTheTerminalListsIt) {
  SendTable();
  balance.AddSecurity("RIU4", "15.09.2034");
  balance.AddSecurity("RIU4", "15.09.2034");
  // Repeated and already-listed codes are not added a second time.
  balance.AddSecurity("RIM4", "15.06.2034");  // already listed
  balance.RefreshPostionTable();
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RIM4", "RMM4", "RIU4"}));
  EXPECT_EQ(display.Cell(1, 3), "15.09.2034");
  // A registered contract is valid and shows zeros until the table sends its row.
  EXPECT_EQ(display.Cell(7, 3), "0");
  EXPECT_TRUE(balance.Securities().back().IsValid);

  // A block row carrying RIU4 takes over the registered record in place and fills its values.
  Send({Position("RIU4", 1, 5, 0)}, 4);
  balance.RefreshPostionTable();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"RIM4", "RMM4", "SiM4", "RIU4"}));
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RIM4", "RMM4", "RIU4"}));
  EXPECT_EQ(display.Cell(7, 3), "1");
}

TEST_F(PositionBalanceTest, ACellThatIsNotANumberKeepsItsRowAndTheRestOfTheBlockIsTaken) {
  SendTable();
  Row bad = Position("RIM4", 4, 0, 0);
  bad[7] = std::string("четыре");
  Row fractional = Position("RIU4", 1, 0, 0);  // a new row with a quantity of 1,5
  fractional[5] = 1.5;
  // The row with the text "четыре" is rejected whole and keeps its old record. The new row holding
  // 1,5 is rejected and is not added. The RMM4 row is taken.
  Send({bad, Position("RMM4", -3, 0, 0), Row(fractional)}, 1);
  const std::vector<TSecurityDdeItem> items = balance.Securities();
  ASSERT_EQ(Codes(), (std::vector<std::string>{"RIM4", "RMM4", "SiM4"}));
  EXPECT_EQ(items[0].CurrentOst, 3);
  EXPECT_EQ(items[0].VarMarzha, 1234.5);
  EXPECT_EQ(items[1].CurrentOst, -3);
  // A single log entry lists the count of rejected rows and quotes the text that failed.
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("не приняты строки (2)"), std::string::npos) << host.log[0];
  EXPECT_NE(host.log[0].find("строка 2"), std::string::npos) << host.log[0];
  EXPECT_NE(host.log[0].find("четыре"), std::string::npos) << host.log[0];
  // Each block that changed something notifies once: 2 in all.
  EXPECT_EQ(host.changes, 2);
}

TEST_F(PositionBalanceTest, NumbersMayComeAsTexts) {
  Send({{std::string("RIM4"), std::string("15.06.2034"), std::string("2"), std::string(""),
         std::string("2"), std::string("2"), std::string("0"), std::string("2"), std::string("0"),
         std::string("0"), std::string("2"), std::string("1 234,5"), std::string("99500.5"),
         std::string("NAN")}});
  const TSecurityDdeItem item = balance.Securities().at(0);
  EXPECT_EQ(item.CurrentOst, 2);
  EXPECT_EQ(item.VhodShort, 0);
  EXPECT_EQ(item.VarMarzha, 1234.5);
  EXPECT_EQ(item.EffectPrice, 99500.5);
  // Here an empty cell reads as 0, "1 234,5" and "99500.5" are both read, and "NAN" becomes 0.
  EXPECT_EQ(item.PositionPrice, 0);
}

TEST_F(PositionBalanceTest, BlocksAreIgnoredDuringAReplay) {
  // In simulation mode OnUpdate records nothing and sends no notification.
  host.simulation = true;
  SendTable();
  EXPECT_TRUE(balance.Securities().empty());
  EXPECT_FALSE(balance.IsDdeInit());
  EXPECT_EQ(host.changes, 0);
}

TEST_F(PositionBalanceTest, ClearEmptiesTheGridAndTheNextRefreshShowsTheTableAgain) {
  SendTable();
  balance.RefreshPostionTable();
  // Clear empties only the grid and keeps the records, so the next refresh shows them again.
  balance.Clear();
  EXPECT_EQ(display.RowCount(), 2);
  EXPECT_EQ(display.Cell(0, 1), "");
  balance.RefreshPostionTable();
  EXPECT_EQ(Shown(0), (std::vector<std::string>{"RIM4", "RMM4"}));

  // This drops the records and the init flag, so AddSecurity waits for a block again.
  balance.ClearSecurityDdeBuffer();
  EXPECT_TRUE(balance.Securities().empty());
  EXPECT_FALSE(balance.IsDdeInit());
  balance.AddSecurity("RIU4", "15.09.2034");  // waits for the table again
  EXPECT_TRUE(balance.Securities().empty());
}

TEST(PositionDisplay, DeletingARowKeepsTheTitlesAndTheLastRowIsEmptiedInstead) {
  StringGrid grid(kPositionTableColumns, 3, 0, 1);
  grid.SetCell(0, 0, "Код инструмента");
  grid.SetCell(0, 1, "RIM4");
  grid.SetCell(0, 2, "RMM4");
  // Rows below move up, and the grid never shrinks below its title row and one data row.
  DeletePositionDisplayRow(grid, 1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "RMM4");
  // Row 0 holds the titles and is never deleted.
  DeletePositionDisplayRow(grid, 0);  // the titles are not a row to delete
  DeletePositionDisplayRow(grid, 1);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Cell(0, 0), "Код инструмента");
  EXPECT_EQ(grid.Cell(0, 1), "");
}

}  // namespace
}  // namespace varnelle
