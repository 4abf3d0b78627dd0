/*
 * Tests the feed that copies a terminal's candle table into a StringGrid and charts the day's
 * candles, oldest first, through the host. Each test sends a table through Send, either the whole
 * table or a few rows at a given row offset. It then checks the grid, the chart points from
 * Points(), the current bar, the card times and base values the host records, and the host log.
 * The host's clock decides which day is today and which time the feed stamps. The host's
 * simulation, chart-loading, archive and working-weekend flags change what a block does. Order
 * matters: the first readable block builds the chart, and later blocks only add candles above the
 * one already charted.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CandleFeedFixture.h"

namespace varnelle::candle_feed_test {
namespace {

// The whole line the log must hold when a first block cannot be read at all; the other unreadable
// cases below match only a part of the line.
const std::string kBlockError = "Загрузчик данных: Ошибка при получении и обработке данных";

// The Monday table is a title row and four candles, newest at row 1 and Friday's at row 4. Only
// the three candles dated on the clock's day are charted, and they are reversed, so 10:28 comes
// first.
TEST_F(CandleFeedTest, FirstBlockMirrorsTheTableAndChartsTodayOldestFirst) {
  Send(feed, MondayTable());
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ColCount(), 9);
  // Row 0 keeps the terminal's titles as text; column 6 is the value the chart takes, as the
  // points below show.
  EXPECT_EQ(grid.Cell(6, 0), "Закр");
  // The grid keeps each cell as the terminal's text, decimal comma included; the chart reads the
  // same cell as the number 98550.5.
  EXPECT_EQ(grid.RowCells(3),
            (std::vector<std::string>{"RIH4", "20240115", "102800", "98530,5", "98600,5", "98480,5",
                                      "98550,5", "0", "49275,25"}));
  // Friday's candle is in the grid but not on today's chart.
  EXPECT_EQ(grid.Cell(1, 4), "20240112");
  // Each point holds the close, the volatility, a "dd.mm.yyyy hhmm" label and a flag. Only 10:29
  // carries a volatility, 27.1; the other two read 0.
  EXPECT_EQ(Points(), (std::vector<ChartPoint>{{98550.5, 0, "15.01.2024 1028", true},
                                               {98600, 27.1, "15.01.2024 1029", true},
                                               {98650, 0, "15.01.2024 1030", true}}));
  // The current bar is the newest candle's date and time as one number: 20240115 and 103000 give
  // 20240115103000.
  EXPECT_EQ(feed.GetCurrentBar(), 20240115103000.0);
  // The newest close, 98650, is handed to the host once, when the chart is built.
  EXPECT_EQ(host.baseValues, std::vector<double>{98650});
  EXPECT_EQ(host.candleTimes, std::vector<DateTime>{host.clock.Now()});
  EXPECT_TRUE(feed.IsDdeInit());
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CandleFeedTest, EachNewCandleAddsOnePointAndARewriteOnlyRenewsTheTime) {
  std::vector<Row> table = MondayTable();
  Send(feed, table);
  const std::size_t built = Points().size();

  // Moving the clock to 10:30:50 lets the checks below tell the fresh stamps from the ones the
  // first block left.
  host.clock.Set(At(15, 10, 30, 50));
  // Row 1 is rewritten with the same minute and a new close: the grid cell changes and both stamps
  // renew, but no point is added.
  Send(feed, {Candle(15, 1030, 98660)}, 1);
  EXPECT_EQ(Points().size(), built);
  EXPECT_EQ(grid.Cell(6, 1), "98660");
  EXPECT_EQ(host.candleTimes.back(), host.clock.Now());
  EXPECT_EQ(feed.GetDtCandlesDde(), host.clock.Now());

  // The terminal inserts the new candle at row 1 and sends the whole table.
  table[1] = Candle(15, 1030, 98660);
  table.insert(table.begin() + 1, Candle(15, 1031, 98700));
  Send(feed, table);
  // Two candles at once: the one above the charted candle first, the newest on the next block.
  table.insert(table.begin() + 1, Candle(15, 1032, 98710));
  table.insert(table.begin() + 1, Candle(15, 1033, 98720));
  Send(feed, table);
  EXPECT_EQ(feed.GetCurrentBar(), 20240115103200.0);
  // Sending row 1 alone again charts the waiting 10:33 candle and moves the bar to 20240115103300.
  Send(feed, {table[1]}, 1);

  // Only the points added after the first build are compared, so the first three cannot hide a
  // wrong addition.
  const std::vector<ChartPoint> added(Points().begin() + built, Points().end());
  EXPECT_EQ(added, (std::vector<ChartPoint>{{98700, 0, "15.01.2024 1031", true},
                                            {98710, 0, "15.01.2024 1032", true},
                                            {98720, 0, "15.01.2024 1033", true}}));
  EXPECT_EQ(feed.GetCurrentBar(), 20240115103300.0);
  EXPECT_EQ(host.baseValues.size(), 1u);  // the card's own timer sets the price after that
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CandleFeedTest, MinutesWithoutVolatilityTakeTheBoardsRecording) {
  // The minutes' recording is taken from this board once host.board points at it, and Init runs
  // again before any block is sent.
  RecordingBoard board(true);
  host.board = &board.feed;
  feed.Init(&host);
  std::vector<Row> table{Titles(), Candle(15, 1030, 98650), Candle(15, 1029, 98600),
                         Candle(15, 1028, 98550), Candle(15, 1027, 98500, 31.5)};
  Send(feed, table);
  // The chart is built from the minute's own recording; a later candle takes the newest.
  table.insert(table.begin() + 1, Candle(15, 1031, 98700));
  Send(feed, table);
  table.insert(table.begin() + 1, Candle(15, 1032, 98710, 26));
  Send(feed, table);
  std::vector<double> vols;
  for (const ChartPoint& p : Points()) vols.push_back(p.volatility);
  // A candle's own volatility wins: 31.5 at 10:27 and 26 at 10:32. The others take the board's
  // value: 27.35 for 10:28, 30 for 10:29 and 10:31, and 0 for 10:30, which has no recorded value.
  EXPECT_EQ(vols, (std::vector<double>{31.5, 27.35, 30, 0, 30, 26}));
}

TEST_F(CandleFeedTest, TimeSentAsANumberKeepsItsLeadingZero) {
  host.clock.Set(At(15, 9, 31));
  Send(feed, {Titles(), Candle(15, 930, 98650), Candle(15, 929, 98600)});
  // The grid shows the number exactly as sent, five digits. The label and the bar pad it: 93000
  // becomes "0930" in the label, and the bar is 20240115093000.
  EXPECT_EQ(grid.Cell(2, 1), "93000");
  EXPECT_EQ(Points(), (std::vector<ChartPoint>{{98600, 0, "15.01.2024 0929", true},
                                               {98650, 0, "15.01.2024 0930", true}}));
  EXPECT_EQ(feed.GetCurrentBar(), 20240115093000.0);
}

TEST_F(CandleFeedTest, FirstSaturdayBlockFillsTheGridAndTheNextWeekdayBlockBuilds) {
  host.clock.Set(At(20, 11, 0, 10));
  std::vector<Row> table{Titles(), Candle(20, 1100, 98000), Candle(19, 2349, 97900)};
  // On a Saturday that is not a working day, the first block fills the grid and stamps the feed
  // time, but it neither builds the chart nor marks the feed initialised.
  Send(feed, table);
  EXPECT_EQ(grid.Cell(1, 1), "20240120");
  EXPECT_FALSE(feed.IsDdeInit());
  EXPECT_TRUE(Points().empty());
  EXPECT_TRUE(host.candleTimes.empty());
  EXPECT_EQ(feed.GetDtCandlesDde(), host.clock.Now());

  host.clock.Set(At(22, 10, 0, 10));
  table.insert(table.begin() + 1, Candle(22, 1000, 98100));
  // The next block on Monday builds the chart. Of the candles in it, only Monday 10:00 is on the
  // clock's day, so it gives the only point.
  Send(feed, table);
  EXPECT_TRUE(feed.IsDdeInit());
  EXPECT_EQ(Points(), (std::vector<ChartPoint>{{98100, 0, "22.01.2024 1000", true}}));
  EXPECT_EQ(host.candleTimes, std::vector<DateTime>{host.clock.Now()});
  EXPECT_TRUE(host.log.empty());
}

// On the exchange's working Saturday the chart fills as on a weekday.
TEST_F(CandleFeedTest, AWorkingWeekendDayIsChartedAsAWeekday) {
  // The host flag alone makes Saturday count as a working day.
  host.workingWeekend = true;
  host.clock.Set(At(20, 11, 0, 10));
  std::vector<Row> table{Titles(), Candle(20, 1100, 98000), Candle(19, 2349, 97900)};
  Send(feed, table);
  EXPECT_TRUE(feed.IsDdeInit());
  EXPECT_EQ(Points(), (std::vector<ChartPoint>{{98000, 0, "20.01.2024 1100", true}}));
  EXPECT_EQ(host.candleTimes, std::vector<DateTime>{host.clock.Now()});

  host.clock.Set(At(20, 11, 1, 10));
  table.insert(table.begin() + 1, Candle(20, 1101, 98010));
  Send(feed, table);
  EXPECT_EQ(Points().back(), (ChartPoint{98010, 0, "20.01.2024 1101", true}));
  EXPECT_EQ(Points().size(), 2u);
}

TEST_F(CandleFeedTest, WeekendCandlesAreSkippedOnceBuilt) {
  // Friday 23:49 builds a chart of two points, 23:48 and 23:49.
  host.clock.Set(At(19, 23, 49, 10));
  std::vector<Row> table{Titles(), Candle(19, 2349, 97900), Candle(19, 2348, 97800)};
  Send(feed, table);
  const std::size_t built = Points().size();

  // A Saturday candle is taken as charted, without a point or a fresh card time.
  host.clock.Set(At(20, 11, 0, 10));
  table.insert(table.begin() + 1, Candle(20, 1100, 98000));
  Send(feed, table);
  // The bar moves to the Saturday candle even though neither a point nor a card time is added for
  // it.
  EXPECT_EQ(feed.GetCurrentBar(), 20240120110000.0);
  EXPECT_EQ(Points().size(), built);
  EXPECT_EQ(host.candleTimes.size(), 1u);

  // Sunday's and Monday's candles in one block: the weekend one above the charted candle
  // is passed over for the newest.
  host.clock.Set(At(22, 10, 0, 10));
  table.insert(table.begin() + 1, Candle(21, 1200, 98050));
  table.insert(table.begin() + 1, Candle(22, 1000, 98100));
  // Both candles arrive together. Sunday's, just above the charted Saturday candle, gives no
  // point, and Monday's gives exactly one.
  Send(feed, table);
  EXPECT_EQ(Points().back(), (ChartPoint{98100, 0, "22.01.2024 1000", true}));
  EXPECT_EQ(Points().size(), built + 1);
  EXPECT_EQ(host.candleTimes.back(), host.clock.Now());
}

TEST(CandleFeed, UnusableFirstBlocksAreLoggedAndKeptInTheGrid) {
  // Each case breaks either the block's size or one cell of row 1, the newest candle, and gets a
  // fresh host, grid and feed so that logs do not mix.
  const Variant none;
  const struct {
    const char* why;
    int col;
    Variant value;
    std::string log;
  } cases[] = {
      {"title and one candle", -1, none, kBlockError},
      {"newest without a date", 1, none, kBlockError},
      {"newest without a time", 2, std::string(), kBlockError},
      {"close not a number", 6, std::string("много"), "'много'"},
      {"day the calendar lacks", 1, 20240231.0, "31.02.2024"},
      {"time not hhmmss", 2, std::string("10:30"), "'10:30'"},
  };
  for (const auto& c : cases) {
    TestHost host;
    StringGrid grid(2, 2, 0, 1);
    TCandleDdeFeed feed(grid, kTopic);
    feed.Init(&host);
    std::vector<Row> table = MondayTable();
    // A column of -1 means the table is cut to the title row and one candle.
    if (c.col < 0)
      table.resize(2);
    else
      table[1][c.col] = c.value;
    Send(feed, table);
    // Even an unreadable block is mirrored whole into the grid.
    EXPECT_EQ(grid.RowCount(), static_cast<int>(table.size())) << c.why;
    EXPECT_EQ(grid.Cell(3, 1), "98630") << c.why;
    ASSERT_EQ(host.log.size(), 1u) << c.why;
    // rfind from position 0 is a starts-with check on the log prefix.
    EXPECT_EQ(host.log[0].rfind("Загрузчик данных: ", 0), 0u) << c.why;
    // The log names the bad cell: text in quotes, and a date the calendar lacks as dd.mm.yyyy
    // (20240231 reads as 31.02.2024).
    EXPECT_NE(host.log[0].find(c.log), std::string::npos) << host.log[0];
    EXPECT_FALSE(feed.IsDdeInit()) << c.why;
    EXPECT_TRUE(host.chart.points.empty()) << c.why;
    EXPECT_TRUE(host.candleTimes.empty()) << c.why;
  }
}

TEST_F(CandleFeedTest, BadCellOfANewCandleIsLoggedAndTheChartKept) {
  std::vector<Row> table = MondayTable();
  // A trailing row whose first columns hold text instead of a date and time.
  table.push_back({std::string("Итого"), std::string("за день"), 0.0});
  Send(feed, table);
  const std::vector<ChartPoint> before = Points();

  Row bad = Candle(15, 1031, 98700);
  // A close that cannot be read as a number, because it holds a space and letters.
  bad[6] = std::string("98 7OO");
  table.insert(table.begin() + 1, bad);
  Send(feed, table);
  // The bad candle leaves the chart and the bar as they were, while the grid still shows its text
  // in row 1 and moves the older close down to row 2.
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(feed.GetCurrentBar(), 20240115103000.0);
  EXPECT_EQ(grid.Cell(6, 1), "98 7OO");
  EXPECT_EQ(grid.Cell(6, 2), "98650");
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("Загрузчик данных: Таблица \"" + kTopic + "\": "), std::string::npos);

  // The terminal's next block carries the corrected candle; the total row below is no candle.
  table[1] = Candle(15, 1031, 98700);
  // The corrected candle is charted on the next block; the trailing row below the candles adds no
  // second log line.
  Send(feed, table);
  EXPECT_EQ(Points().back(), (ChartPoint{98700, 0, "15.01.2024 1031", true}));
  EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(CandleFeedTest, RectangleLargerThanTheBlockStopsAtTheBlock) {
  const TVariantTable table = board_feed_test::Table(MondayTable());
  // Looping over the promised rectangle would take minutes and overflow an int.
  const int far = std::numeric_limits<int>::max();
  // The rectangle promises columns and rows up to INT_MAX, but the table holds 5 rows and 9
  // columns; the grid takes only those.
  feed.OnUpdate(kTopic, table, {0, 0, far, far});
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.ColCount(), 9);
  EXPECT_TRUE(feed.IsDdeInit());

  const TVariantTable row = board_feed_test::Table({Candle(15, 1031, 98700)});
  // A one-row block placed at row far - 1 leaves the five rows and three points untouched and logs
  // nothing.
  feed.OnUpdate(kTopic, row, {0, far - 1, 8, far - 1});
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(Points().size(), 3u);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CandleFeedTest, SimulationAndChartLoadingIgnoreBlocks) {
  const struct { bool simulation, chartsLoading; } cases[] = {{true, false}, {false, true}};
  // The same fixture runs both cases, so the second case starts from whatever the first one left;
  // a row count of 2 means the grid was never filled.
  for (const auto& c : cases) {
    host.simulation = c.simulation;
    host.chartsLoading = c.chartsLoading;
    Send(feed, MondayTable());
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(feed.IsDdeInit());
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(host.candleTimes.empty());
  }
}

TEST_F(CandleFeedTest, InitChartChartsOnlyWhenTheLastBlockCameToday) {
  // Switching off the archive keeps this test to the chart itself.
  host.saveArchive = false;  // the day's minutes pass by; their archive is not shown here
  Send(feed, MondayTable());
  Send(feed, {Candle(15, 1030, 98660)}, 1);
  host.chart.points.clear();

  host.clock.Set(At(16, 9, 0));
  // The last readable block came on Monday but the clock reads Tuesday, so InitChart charts
  // nothing and keeps the bar at Monday's 10:30.
  feed.InitChart();
  EXPECT_TRUE(Points().empty());
  EXPECT_EQ(feed.GetCurrentBar(), 20240115103000.0);
  EXPECT_EQ(host.baseValues.back(), 98660);  // row 1's close when nothing was charted

  // Tuesday's candles came in a block that did not read, so the last block is Monday's.
  Row unread = Candle(16, 1005, 98700);
  unread[6] = std::string("н/д");
  // This Tuesday block has an unreadable close in its newest candle, so it does not count as the
  // last block, and InitChart still charts nothing.
  Send(feed, {Titles(), unread, Candle(16, 1004, 98690)});
  feed.InitChart();
  EXPECT_TRUE(Points().empty());

  host.clock.Set(At(15, 10, 40));
  // With the clock back on Monday and Monday's table sent again, InitChart rebuilds the three
  // points, oldest first.
  Send(feed, MondayTable());
  feed.InitChart();
  EXPECT_EQ(Points().size(), 3u);
  EXPECT_EQ(Points().front().label, "15.01.2024 1028");
}

}  // namespace
}  // namespace varnelle::candle_feed_test
