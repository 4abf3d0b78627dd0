/*
 * Tests how TCandleDdeFeed archives the day's candles into files under a "yyyy.mm.dd" folder of
 * the archive directory. The three files are "_base.dat", "_base_mini.dat" and "_iv.dat". The
 * fixture sends the Monday table at setup, and moving the host's manual clock fires the feed's
 * timer, which does the writing. The tests cover the line formats, which columns feed which file,
 * the once-a-minute schedule within the session, the card switches that block archiving, and the
 * logging of a folder that cannot be made or a cell that does not read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CandleFeedFixture.h"
#include "TextFile.h"

namespace varnelle::candle_feed_test {
namespace {

using test_support::TempFolder;

// The candles of Monday 15.01.2024 up to 10:30 are in at 10:30:20; the session is
// 10:00-23:50. The feed's own timer ticks once a minute as the clock moves.
class CandleArchiveTest : public CandleFeedTest {
 protected:
  void SetUp() override {
    CandleFeedTest::SetUp();
    Send(feed, table);
  }
  // One main timer interval is one tick and so one write.
  void NextTick() { host.clock.Advance(TCandleDdeFeed::kMainTimerInterval); }
  void AddCandle(int hhmm, double close) {
    // Inserting after the title row keeps the table newest first, as the terminal sends it.
    table.insert(table.begin() + 1, Candle(15, hhmm, close));
    Send(feed, table);
  }
  std::filesystem::path DayFolder() const { return folder.Path() / "2024.01.15"; }
  std::string Read(const std::string& suffix) const {
    return TempFolder::Read((DayFolder() / ("15.01.2024" + suffix)).string());
  }
  std::size_t BaseLines() const { return SplitLines(Read("_base.dat")).size(); }

  std::vector<Row> table = MondayTable();
};

TEST_F(CandleArchiveTest, WritesTheDaysCandlesOldestFirstInTheThreeFiles) {
  NextTick();
  // Lines go oldest first, the reverse of the table. Open, high and low follow Candle's close −20,
  // +50 and −70, so close 98550.5 gives 98530.5, 98600.5 and 98480.5.
  EXPECT_EQ(Read("_base.dat"),
            "RI,1,20240115,102800,98530.5,98600.5,98480.5,98550.5,1\r\n"
            "RI,1,20240115,102900,98580,98650,98530,98600,1\r\n"
            "RI,1,20240115,103000,98630,98700,98580,98650,1\r\n");
  // The last field is the mini future's close, half the close here: 98550.5 / 2 = 49275.25.
  EXPECT_EQ(Read("_base_mini.dat"),
            "20240115,102800,98550.5,49275.25\r\n"
            "20240115,102900,98600,49300\r\n"
            "20240115,103000,98650,49325\r\n");
  // Candles without a volatility cell value are written with 0.
  EXPECT_EQ(Read("_iv.dat"),
            "20240115,102800,98550.5,0\r\n"
            "20240115,102900,98600,27.1\r\n"
            "20240115,103000,98650,0\r\n");
  // Friday's candle is in the table but only the current day is written.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "2024.01.12"));
}

// With eight columns the mini field is left empty after its comma. When the board feed records its
// own volatility, no "_iv.dat" is written. SaveBufferData writes at once without waiting for the
// timer.
TEST(CandleArchive, MiniCloseAndVolatilityFileFollowTheTableAndTheBoard) {
  const struct {
    const char* why;
    std::size_t columns;
    bool boardRecords;
    std::string miniLine;
    bool ivWritten;
  } cases[] = {{"nine columns", 9, false, "20240115,103000,98650,49325", true},
               {"eight columns", 8, false, "20240115,103000,98650,", true},
               {"board records", 9, true, "20240115,103000,98650,49325", false}};
  for (const auto& c : cases) {
    TempFolder folder;
    RecordingBoard board(c.boardRecords);
    TestHost host;
    host.archive = folder.Path().string();
    host.board = &board.feed;
    StringGrid grid(2, 2, 0, 1);
    TCandleDdeFeed feed(grid, kTopic);
    feed.Init(&host);
    std::vector<Row> table = MondayTable();
    for (Row& row : table) row.resize(c.columns);
    Send(feed, table);
    feed.SaveBufferData(At(15, 10, 30));
    const std::string day = (folder.Path() / "2024.01.15" / "15.01.2024").string();
    EXPECT_EQ(SplitLines(TempFolder::Read(day + "_base_mini.dat")).back(), c.miniLine) << c.why;
    EXPECT_EQ(std::filesystem::exists(day + "_iv.dat"), c.ivWritten) << c.why;
  }
}

TEST_F(CandleArchiveTest, OneWriteAMinuteFromTheSessionStartUntilBeforeItsEnd) {
  // Back before the session: the next tick comes a minute later, at 09:59:50.
  host.clock.Set(At(15, 9, 58, 50));
  host.clock.Set(At(15, 9, 59, 55));
  EXPECT_FALSE(std::filesystem::exists(DayFolder()));
  // The tick at 10:00:50 falls inside the session and writes the three candles.
  host.clock.Set(At(15, 10, 0, 55));
  EXPECT_EQ(BaseLines(), 3u);
  AddCandle(1031, 98700);
  host.clock.Set(At(15, 10, 1, 55));
  EXPECT_EQ(BaseLines(), 4u);

  // The end of the Friday before: its one candle is in the table.
  const std::string friday = (folder.Path() / "2024.01.12" / "12.01.2024_base.dat").string();
  host.clock.Set(At(12, 23, 48, 55));
  host.clock.Set(At(12, 23, 49, 55));
  EXPECT_EQ(SplitLines(TempFolder::Read(friday)),
            std::vector<std::string>{"RI,1,20240112,234900,96980,97050,96930,97000,1"});
  std::filesystem::remove(friday);
  // The tick at 23:50:50 is at or past the session's 23:50 end, so the removed file is not written
  // again.
  host.clock.Set(At(12, 23, 50, 55));
  EXPECT_FALSE(std::filesystem::exists(friday));
  EXPECT_EQ(host.log,
            std::vector<std::string>{
                "Загрузчик данных: Данные по базовому активу корректно инициализированы"});
}

// Each blocked case uses its own feed. The switch is set after the table is sent, so it acts at
// write time. The feed still reports itself initialised, logs nothing, and the shared archive
// folder stays empty.
TEST_F(CandleArchiveTest, NothingIsArchivedUntilTheCardAllowsIt) {
  // Weekend candles in the grid, so a weekend day would have something to archive.
  table.insert(table.begin() + 1, Candle(13, 1100, 98000));
  table.insert(table.begin() + 1, Candle(14, 1200, 98050));
  table.insert(table.begin() + 1, Candle(22, 1000, 98100));
  const struct {
    const char* why;
    void (*set)(TestHost&);
    int day;
  } cases[] = {{"saturday", [](TestHost&) {}, 13},
               {"sunday", [](TestHost&) {}, 14},
               {"archive off", [](TestHost& h) { h.saveArchive = false; }, 15},
               {"card initialising", [](TestHost& h) { h.initFlag = false; }, 15},
               {"simulation", [](TestHost& h) { h.simulation = true; }, 15}};
  for (const auto& c : cases) {
    TestHost blocked;
    blocked.archive = host.archive;
    blocked.clock.Set(At(c.day, 12, 29, 30));
    StringGrid candles(2, 2, 0, 1);
    TCandleDdeFeed other(candles, kTopic);
    other.Init(&blocked);
    Send(other, table);
    c.set(blocked);
    blocked.clock.Set(At(c.day, 12, 31, 0));
    EXPECT_TRUE(other.IsDdeInit()) << c.why;
    EXPECT_TRUE(blocked.log.empty()) << c.why;
  }
  // A feed that never received a table writes and logs nothing on its tick.
  TestHost unbuilt;
  unbuilt.archive = host.archive;
  StringGrid candles(2, 2, 0, 1);
  TCandleDdeFeed fresh(candles, kTopic);
  fresh.Init(&unbuilt);
  unbuilt.clock.Advance(TCandleDdeFeed::kMainTimerInterval);
  EXPECT_TRUE(unbuilt.log.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));

  // With working weekends allowed, Saturday is archived, and only that day's candle goes in.
  host.workingWeekend = true;
  Send(feed, table);
  host.clock.Set(At(13, 12, 29, 30));
  host.clock.Set(At(13, 12, 31, 0));
  EXPECT_EQ(
      SplitLines(TempFolder::Read((folder.Path() / "2024.01.13" / "13.01.2024_base.dat").string())),
      std::vector<std::string>{"RI,1,20240113,110000,97980,98050,97930,98000,1"});
}

TEST_F(CandleArchiveTest, FolderThatCannotBeMadeIsLoggedAndTheNextMinuteWrites) {
  host.archive = folder.Write("not-a-folder", "x");
  NextTick();
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_NE(host.log[1].find("Загрузчик данных: "), std::string::npos);
  EXPECT_NE(host.log[1].find("not-a-folder"), std::string::npos);

  host.archive = folder.Path().string();
  NextTick();
  EXPECT_EQ(BaseLines(), 3u);
}

TEST_F(CandleArchiveTest, CandleThatDoesNotReadIsLoggedAndLeftOut) {
  // Row 2 is the 10:29 candle and column 4 its high. That candle alone is dropped, and the log
  // quotes the bad text.
  table[2][4] = std::string("макс");
  Send(feed, table);
  NextTick();
  EXPECT_EQ(SplitLines(Read("_base.dat")),
            (std::vector<std::string>{"RI,1,20240115,102800,98530.5,98600.5,98480.5,98550.5,1",
                                      "RI,1,20240115,103000,98630,98700,98580,98650,1"}));
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_NE(host.log[1].find("'макс'"), std::string::npos);

  // A terminal table emptied in the day leaves the day's files as they are.
  for (std::size_t r = 1; r < table.size(); ++r) table[r] = Row(9, std::string());
  Send(feed, table);
  NextTick();
  EXPECT_EQ(SplitLines(Read("_base.dat")).size(), 2u);
}

}  // namespace
}  // namespace varnelle::candle_feed_test
