/*
 * Tests the option board feed: how each line's key is built, how lines are mirrored into a
 * StringGrid sorted by key, how a change is written in place and new lines trigger a rebuild, how
 * rows are removed, and how bad or odd cells are read. Each test sends rows through Send or
 * OnUpdate and checks the grid, GetOptionData's map by key, RowIndexes and the host log. The
 * host's simulation and chart-loading flags make the feed ignore blocks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "BoardFeedFixture.h"
#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"

namespace varnelle::board_feed_test {
namespace {
TEST(OptionDescKey, StrikeTimesThousandThenDayAndMonth) {
  const struct {
    double strike;
    std::string exp;
    std::int64_t key;
  } cases[] = {{130000, "15.06.2024", 1300000001506},
               {62.5, "01.09.2024", 625000109},
               {0.1, "15.06.2024", 1001506},  // 0.1 x 1000 is 100.00000000000001
               {130000, "", 130000000},
               {-250, "15.06.2024", -2500001506}};
  for (const auto& c : cases) EXPECT_EQ(OptionDescKey(c.strike, c.exp), c.key) << c.strike;
  // "62500,4" + "0109": the comma must not be dropped into a key of another strike.
  EXPECT_THROW(OptionDescKey(62.5004, "01.09.2024"), ConvertError);
  // 1e15 times 1000 is 1e18, and with four more digits the key would be 1e22, beyond the 64-bit
  // range of about 9.2e18.
  EXPECT_THROW(OptionDescKey(1e15, "01.09.2024"), ConvertError);
}

TEST_F(OptionDescFeedTest, FirstBlockGivesTitlesAndLinesSortedByStrike) {
  SendBoard({140000, 120000, 130000});
  EXPECT_EQ(grid.RowCells(0), TitleTexts());
  // The block's strikes 140000, 120000 and 130000 come out sorted in rows 1 to 3.
  EXPECT_EQ(GridColumn(StrikeCol), (std::vector<std::string>{"120000", "130000", "140000"}));
  EXPECT_EQ(grid.RowCells(2),
            (std::vector<std::string>{"100", "110", "105", "102", "1500", "12", "130000", "90",
                                      "95", "92", "91", "700", "3", "15.06.2024", "27,35", "150",
                                      "C130000", "P130000"}));
  EXPECT_EQ(RowIndexes(), (std::map<int, double>{{1, 120000}, {2, 130000}, {3, 140000}}));
  const TOptionDescItem& item = feed.GetOptionData().at(1300000001506);
  EXPECT_EQ(item.ExpDate, MakeDate(2024, 6, 15));
  // The expiry text is stored as a date, together with a day count of 150 taken from the line.
  EXPECT_EQ(item.RestDays, 150);
  EXPECT_TRUE(feed.IsDdeInit());
  EXPECT_EQ(host.boardTimes, std::vector<DateTime>{host.clock.Now()});
}

TEST_F(OptionDescFeedTest, PriceChangeRewritesItsRowInPlaceKeepingTheCodes) {
  SendBoard({140000, 120000, 130000});
  const std::vector<std::string> before = grid.RowCells(2);
  Row changed = Line(120000, kExp, 200);
  changed[16] = "OTHER";
  struct RowCountWatch : GridObserver {
    int changes = 0;
    void GridRowCountChanged(int, int) override { ++changes; }
  } watch;
  grid.AddObserver(&watch);
  // The line arrives at row offset 2 but is matched by its key, so it rewrites row 1, the 120000
  // row, while the 130000 row at row 2 stays as it was.
  Send(feed, {changed}, 2);
  grid.RemoveObserver(&watch);
  EXPECT_EQ(watch.changes, 0);  // no rebuild of the rows
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(GridColumn(0), (std::vector<std::string>{"200", "100", "100"}));
  // The code column keeps its first text even though the block sent "OTHER".
  EXPECT_EQ(grid.Cell(16, 1), "C120000");
  EXPECT_EQ(grid.RowCells(2), before);
  EXPECT_EQ(RowIndexes(), (std::map<int, double>{{1, 120000}, {2, 130000}, {3, 140000}}));
  EXPECT_EQ(feed.GetOptionData().at(1200000001506).CallCode, "C120000");
}

TEST_F(OptionDescFeedTest, NewLinesRebuildTheRowsInKeyOrder) {
  SendBoard({140000, 120000, 130000});
  // The two new lines make the rows rebuild in key order. The 01.03.2024 expiry's key, ending in
  // 0103, sorts before the 15.06.2024 key ending in 1506, so it takes row 3.
  Send(feed, {Line(125000), Line(130000, "01.03.2024", 300)}, 4);
  EXPECT_EQ(GridColumn(StrikeCol),
            (std::vector<std::string>{"120000", "125000", "130000", "130000", "140000"}));
  EXPECT_EQ(GridColumn(ExpCol), (std::vector<std::string>{kExp, kExp, "01.03.2024", kExp, kExp}));
  EXPECT_EQ(feed.GetOptionData().at(1300000000103).row_index, 3);
  EXPECT_EQ(feed.GetOptionData().at(1300000001506).row_index, 4);
  EXPECT_EQ(grid.Cell(17, 0), "T17");  // titles survive the rebuild
}

TEST_F(OptionDescFeedTest, BlockWithoutTheCodeColumnsChangesNoLine) {
  SendBoard({140000, 120000, 130000});
  const std::vector<std::string> row1 = grid.RowCells(1);
  const TVariantTable table = Table({Line(120000, kExp, 555), Line(126000, kExp, 555)});
  // The rectangle covers columns 0 to 15 and lacks the two code columns, so neither the known
  // 120000 line nor the new 126000 line is taken.
  feed.OnUpdate(kTopic, table, {0, 1, 15, 2});
  EXPECT_EQ(feed.GetOptionData().size(), 3u);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.RowCells(1), row1);
  EXPECT_EQ(feed.GetOptionData().at(1200000001506).call_bid, 100);
}

TEST_F(OptionDescFeedTest, RemoveCurrentRowTakesThatLineAndMovesTheRestUp) {
  SendBoard({140000, 120000, 130000, 125000});
  // Row 3 holds 130000, the line that is removed.
  grid.SetRow(3);
  feed.RemoveCurrentRow();
  EXPECT_EQ(GridColumn(StrikeCol), (std::vector<std::string>{"120000", "125000", "140000"}));
  EXPECT_EQ(RowIndexes(), (std::map<int, double>{{1, 120000}, {2, 125000}, {3, 140000}}));
  // Title cells stay in row 0 after the rows move up.
  EXPECT_EQ(grid.Cell(5, 0), "T5");

  feed.RemoveAll();
  EXPECT_TRUE(feed.GetOptionData().empty());
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "");
}

TEST_F(OptionDescFeedTest, RemoveCurrentRowOfAnEmptyBoardDeletesTheGridRow) {
  grid.SetRowCount(4);
  for (int r = 0; r < 4; ++r) grid.SetCell(0, r, "r" + std::to_string(r));
  grid.SetRow(2);
  // With no lines known, the current grid row itself is deleted and the rows below move up.
  feed.RemoveCurrentRow();
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 2), "r3");
}

TEST_F(OptionDescFeedTest, BadCellStopsTheBlockKeepingEarlierLines) {
  const struct {
    int col;
    Variant value;
  } cases[] = {{4, std::string("много")},
               {4, 1500.5},
               {5, 3e9},
               {0, std::string("INF")},
               {0, std::numeric_limits<double>::infinity()},
               {StrikeCol, 62.5004},
               {ExpCol, std::string("31.02.2024")}};
  for (const auto& c : cases) {
    TestHost host;
    StringGrid grid(18, 2, 0, 1);
    TOptionDescDdeFeed feed(grid, kTopic);
    feed.Init(&host, false);
    Row bad = Line(125000);
    bad[c.col] = c.value;
    Send(feed, {Titles(), Line(130000), Line(120000), bad, Line(110000)});
    // The block stops at the bad line: 130000 and 120000 before it are kept and sorted, while
    // 110000 after it is never read.
    EXPECT_EQ(feed.GetOptionData().size(), 2u) << c.col;
    EXPECT_EQ(grid.Cell(StrikeCol, 1), "120000") << c.col;
    EXPECT_EQ(grid.Cell(StrikeCol, 2), "130000") << c.col;
    EXPECT_EQ(grid.RowCount(), 3) << c.col;
    ASSERT_EQ(host.log.size(), 1u) << c.col;
    EXPECT_NE(host.log[0].find("Загрузчик данных: "), std::string::npos);
    EXPECT_NE(host.log[0].find(kTopic), std::string::npos);
    EXPECT_FALSE(feed.IsDdeInit()) << c.col;
    EXPECT_TRUE(host.boardTimes.empty()) << c.col;
  }
}

TEST_F(OptionDescFeedTest, CellsReadAsTheirGeneralTextWould) {
  const struct {
    int col;
    Variant value;
    std::string shown;
  } cases[] = {{0, 0.1 + 0.2, "0,3"},
               {0, std::string("12.5"), "12,5"},
               {0, std::string("NAN"), "0"},
               {4, 1500.0000000000002, "1500"},  // 15 significant digits make it whole
               {4, std::string("1,500"), "1500"},
               {ExpColDay, std::string(" 42 "), "42"},
               {VolCol, 27.349999999999998, "27,35"},
               {16, 42.0, "42"}};
  for (const auto& c : cases) {
    TestHost host;
    StringGrid grid(18, 2, 0, 1);
    TOptionDescDdeFeed feed(grid, kTopic);
    feed.Init(&host, false);
    Row line = Line(130000);
    line[c.col] = c.value;
    Send(feed, {line}, 1);
    EXPECT_EQ(grid.Cell(c.col, 1), c.shown) << c.col;
    EXPECT_TRUE(host.log.empty()) << c.col;
  }
  // The stored number is the rounded one, not merely its text.
  TestHost host;
  StringGrid grid(18, 2, 0, 1);
  TOptionDescDdeFeed feed(grid, kTopic);
  feed.Init(&host, false);
  // The stored bid equals 0.3 exactly, so checks on the number agree with what the grid shows.
  Send(feed, {Line(130000, kExp, 0.1 + 0.2)}, 1);
  EXPECT_EQ(feed.GetOptionData().begin()->second.call_bid, 0.3);
}

TEST_F(OptionDescFeedTest, RectangleLargerThanTheBlockStopsAtTheBlock) {
  const TVariantTable table = Table({Titles(), Line(130000)});
  // Looping over the promised rectangle would take minutes and overflow an int.
  const int far = std::numeric_limits<int>::max();
  // The table holds two rows, so the grid takes the two rows and the board's columns, not the
  // whole promised rectangle.
  feed.OnUpdate(kTopic, table, {0, 0, far, far});
  EXPECT_EQ(feed.GetOptionData().size(), 1u);
  EXPECT_EQ(grid.ColCount(), kBoardColumns);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(StrikeCol, 1), "130000");
  EXPECT_TRUE(host.log.empty());
}

TEST_F(OptionDescFeedTest, SimulationAndChartLoadingIgnoreBlocks) {
  const struct { bool simulation, chartsLoading; } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    host.simulation = c.simulation;
    host.chartsLoading = c.chartsLoading;
    // The mark placed in a cell shows that the ignored block did not touch the grid.
    grid.SetCell(3, 1, "kept");
    SendBoard({130000});
    EXPECT_TRUE(feed.GetOptionData().empty());
    EXPECT_EQ(grid.Cell(3, 1), "kept");
    EXPECT_FALSE(feed.IsDdeInit());
    EXPECT_TRUE(host.boardTimes.empty());
  }
}

}  // namespace
}  // namespace varnelle::board_feed_test
