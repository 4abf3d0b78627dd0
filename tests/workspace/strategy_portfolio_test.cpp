/*
 * Tests per-strategy portfolio files as TStrategyManager handles them. Init loads each strategy's
 * file into its grid, widens 18-column files to 19 and puts strategy 0's grid into the card's
 * grid; a setting can leave files unread, and a file that does not load marks its strategy.
 * SavePortfelToFile refuses strategies whose file was never read or is damaged, and writes the
 * rest under the name without blanks. CombineStrategyList fills the card grid with the rows of
 * every strategy marked for aggregation except strategy 0.
 */
#include <gtest/gtest.h>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "StrategyTestCard.h"

namespace varnelle::strategy_test {
namespace {

using test_support::TempFolder;

// A portfolio file with `cols` columns, titles in row 0 and the given rows.
void WritePortfel(const TestCard& card, const std::string& name, int cols,
                  const std::vector<std::vector<std::string>>& rows) {
  StringGrid grid(cols, 2, 0, 1);
  SetGridColTitles(grid);
  FillRows(grid, rows);
  SaveStringGrid(grid, card.File(name));
}

TEST(StrategyPortfel, LoadsEachStrategysFileAndWidensOldOnes) {
  TestCard card;
  card.WriteList("Общий|\r\nСтарый формат|\r\nБез файла|\r\n");
  WritePortfel(card, "Общий.txt", 19, {{"1", "Фьючерс", "-", "-", "21.03.2024", "RIH4", "2"}});
  // An 18-column file, the older shape, which loads into 19 columns with an empty last column.
  WritePortfel(card, "Старыйформат.txt", 18,
               {{"1", "Опцион", "Call", "122 500"}, {"0", "Опцион", "Put", "120 000"}});
  TStrategyManager manager(card);
  manager.Init();

  const StringGrid& old = manager.GetTrader(1).GridPortfel;
  ASSERT_EQ(old.ColCount(), 19);
  ASSERT_EQ(old.RowCount(), 3);
  EXPECT_EQ(old.Cell(3, 1), "122 500");
  EXPECT_EQ(old.Cell(2, 2), "Put");
  EXPECT_EQ(old.Cell(17, 0), "Баланс");
  EXPECT_EQ(old.Cell(18, 0), "Группа");
  EXPECT_EQ(old.Cell(18, 1), "");
  EXPECT_EQ(old.FixedRows(), 1);

  const StringGrid& none = manager.GetTrader(2).GridPortfel;
  // A strategy with no file gets a title row and one empty row.
  EXPECT_EQ(none.RowCount(), 2);
  EXPECT_EQ(none.Cell(1, 1), "");
  // Strategy 0 is what the card's grid shows.
  EXPECT_EQ(card.portfel.RowCount(), 2);
  EXPECT_EQ(card.portfel.Cell(5, 1), "RIH4");
}

TEST(StrategyPortfel, FilesAreLeftAloneWhenTheSettingSaysSo) {
  TestCard card;
  // The test card tells the manager not to read portfolio files.
  card.loadFromFile = false;
  card.WriteList("A|\r\n");
  WritePortfel(card, "A.txt", 19, {{"1", "Фьючерс"}});
  TStrategyManager manager(card);
  manager.Init();
  EXPECT_EQ(manager.GetTrader(0).GridPortfel.Cell(1, 1), "");
  // Nor is a file that was never read written over, whatever the grid then holds.
  const std::string before = TempFolder::Read(card.File("A.txt"));
  StringGrid grid(19, 2, 0, 1);
  FillRows(grid, {{"1", "Фьючерс", "-", "-"}});
  // A file that was never read is not overwritten, so saving throws and the file keeps its bytes.
  EXPECT_THROW(manager.SavePortfelToFile(grid, 0), FileError);
  EXPECT_EQ(TempFolder::Read(card.File("A.txt")), before);
}

TEST(StrategyPortfel, DamagedFileMarksItsStrategyWhichIsNeverSaved) {
  TestCard card;
  card.WriteList("A|\r\nB|\r\nC|\r\n");
  // The bytes of this file do not load as a grid.
  const std::string damaged = card.folder.Write("settings/data/B.txt", "19\r\n3\r\n1\r\n");
  TStrategyManager manager(card);
  manager.Init();
  ASSERT_EQ(manager.GetTradersCount(), 3);
  EXPECT_TRUE(manager.GetTrader(1).FPortfelDamaged);
  EXPECT_FALSE(manager.GetTrader(2).FPortfelDamaged);
  EXPECT_EQ(manager.GetTrader(1).GridPortfel.Cell(1, 1), "");
  ASSERT_FALSE(card.log.empty());
  // The last log line names the damaged file's path.
  EXPECT_NE(card.log.back().find(damaged), std::string::npos) << card.log.back();

  StringGrid grid(19, 2, 0, 1);
  FillRows(grid, {{"1", "Опцион", "Call", "122 500"}});
  // Saving over a damaged file throws and the damaged bytes stay, so nothing in them is lost.
  EXPECT_THROW(manager.SavePortfelToFile(grid, 1), FileError);
  EXPECT_EQ(TempFolder::Read(damaged), "19\r\n3\r\n1\r\n");
}

TEST(StrategyPortfel, SavesAGridUnderTheNameWithoutBlanks) {
  TestCard card;
  card.WriteList("A|\r\nМоя стратегия|\r\n");
  TStrategyManager manager(card);
  manager.Init();
  StringGrid grid(19, 2, 0, 1);
  SetGridColTitles(grid);
  FillRows(grid, {{"1", "Опцион", "Call", "122 500"}});
  manager.SavePortfelToFile(grid, 1);

  // The two-column grid takes the loaded file's 19 columns and titles.
  StringGrid back(2, 2, 0, 1);
  LoadStringGrid(back, card.File("Моястратегия.txt"));
  EXPECT_EQ(back.ColCount(), 19);
  EXPECT_EQ(back.Cell(3, 1), "122 500");
  EXPECT_EQ(back.Cell(4, 0), "Дата исп.");
  // With two strategies, index 2 is past the end and throws std::out_of_range.
  EXPECT_THROW(manager.SavePortfelToFile(grid, 2), std::out_of_range);
}

TEST(StrategyPortfel, CombineMergesMarkedStrategiesWithPositions) {
  TestCard card;
  card.WriteList("Общий|\r\nA|\r\nB|\r\nПустой|\r\nC|\r\n");
  TStrategyManager manager(card);
  manager.Init();
  // Sets a strategy's aggregate flag and, when rows are given, its grid rows; an empty row list
  // keeps the rows the grid already has.
  const auto set = [&](int i, int aggregate, const std::vector<std::vector<std::string>>& rows) {
    manager.GetTrader(i).FAggregate = aggregate;
    if (!rows.empty()) FillRows(manager.GetTrader(i).GridPortfel, rows);
  };
  set(0, 1, {{"1", "Общий"}});  // strategy 0 is the result, never a part
  set(1, 1, {{"1", "A1"}, {"0", "A2"}});
  set(2, 0, {{"1", "B1"}});
  set(3, 1, {});
  set(4, 1, {{"1", "C1"}});
  // Four stale rows show that combining replaces the card grid's rows.
  FillRows(card.portfel, {{"old"}, {"old"}, {"old"}, {"old"}});

  manager.CombineStrategyList(card.portfel);
  // Title row plus A1, A2 and C1: B is not marked, the empty strategy adds nothing and strategy 0
  // is left out.
  ASSERT_EQ(card.portfel.RowCount(), 4);
  EXPECT_EQ(card.portfel.ColCount(), 19);
  EXPECT_EQ(card.portfel.Cell(1, 0), "Инструмент");
  EXPECT_EQ(card.portfel.Cell(1, 1), "A1");
  // Rows are copied whole, first column included, so A2 keeps its "0".
  EXPECT_EQ(card.portfel.Cell(0, 2), "0");
  EXPECT_EQ(card.portfel.Cell(1, 2), "A2");
  EXPECT_EQ(card.portfel.Cell(1, 3), "C1");

  // Nothing to merge leaves the title row alone; the next merge has its fixed row again.
  set(1, 0, {});
  set(4, 0, {});
  manager.CombineStrategyList(card.portfel);
  // With no marked strategy holding rows, only the title row is left.
  EXPECT_EQ(card.portfel.RowCount(), 1);
  EXPECT_EQ(card.portfel.Cell(1, 0), "Инструмент");
  set(4, 1, {});
  manager.CombineStrategyList(card.portfel);
  // The next merge brings back one position row under a single fixed title row.
  EXPECT_EQ(card.portfel.RowCount(), 2);
  EXPECT_EQ(card.portfel.FixedRows(), 1);
  EXPECT_EQ(card.portfel.Cell(1, 1), "C1");
}

}  // namespace
}  // namespace varnelle::strategy_test
