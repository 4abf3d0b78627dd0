/*
 * Tests how the option board feed archives its data: each minute of the session it saves the
 * board's grid to a text file and records that minute's price and volatility in a per-day file.
 * The fixture sends a board just before the session opens; after that, each clock change through
 * TickAt drives the feed's timer. The tests check the archive's day folder, the volatility buffer,
 * the day file's text and the host log. They cover the cases where archiving must not run, a
 * folder that cannot be made, and a restart that reads a day file back in. FileSizeLimit caps file
 * size for the process so that the copy kept aside of a damaged file can fail.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <limits>

#include "BoardFeedFixture.h"
#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"

namespace varnelle::board_feed_test {
namespace {
// The board comes at 09:59:30 on Monday 15.01.2024, the session is 10:00-23:50, and the
// feed's own timer ticks once a second as the clock moves.
class BoardArchiveTest : public OptionDescFeedTest {
 protected:
  void SetUp() override {
    OptionDescFeedTest::SetUp();
    host.clock.Set(At(15, 9, 59, 30));
    SendBoard({140000, 120000, 130000});
  }
  void TickAt(DateTime moment) { host.clock.Set(moment); }
  // January 2024's day folders are "2024.01.dd".
  std::filesystem::path DayFolder(int day = 15) const {
    // FormatDate gives dd.mm.yyyy, so its first two characters are the day, as in "2024.01.15".
    return folder.Path() / ("2024.01." + FormatDate(MakeDate(2024, 1, day)).substr(0, 2));
  }
  std::vector<std::string> ArchivedFiles(int day = 15) const {
    std::vector<std::string> names;
    // A day folder that was never made counts as no files, not as an error.
    if (!std::filesystem::exists(DayFolder(day))) return names;
    for (const auto& entry : std::filesystem::directory_iterator(DayFolder(day)))
      names.push_back(entry.path().filename().string());
    // The directory order is not fixed, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(BoardArchiveTest, ArchivesEachMinuteFromTheStartMinuteUntilBeforeTheEndMinute) {
  // Moving straight to 10:02:30 still gives one board file for each of 10:00, 10:01 and 10:02, and
  // the day's volatility file is created next to them.
  TickAt(At(15, 10, 2, 30));
  EXPECT_EQ(ArchivedFiles(),
            (std::vector<std::string>{"15.01.2024 100000.txt", "15.01.2024 100100.txt",
                                      "15.01.2024 100200.txt", "15.01.2024_iv.dat"}));
  StringGrid saved;
  LoadStringGrid(saved, (DayFolder() / "15.01.2024 100000.txt").string());
  // The saved file holds the grid row for row.
  for (int r = 0; r < grid.RowCount(); ++r) EXPECT_EQ(saved.RowCells(r), grid.RowCells(r));

  // Back to the Friday before, the end of its session.
  TickAt(At(12, 23, 48, 30));
  // The session ends at 23:50, so the last file is 23:49's and the end minute itself is not
  // archived.
  TickAt(At(12, 23, 51, 30));
  EXPECT_EQ(ArchivedFiles(12),
            (std::vector<std::string>{"12.01.2024 234800.txt", "12.01.2024 234900.txt",
                                      "12.01.2024_iv.dat"}));
}

TEST_F(BoardArchiveTest, OneArchiveAMinuteAndTheVolatilityOfMinutesBefore) {
  TickAt(At(15, 10, 0, 5));
  // A board with volatility 99 arrives after the 10:00 minute was already recorded, and it neither
  // adds a second file nor replaces that minute's entry.
  SendBoard({140000, 120000, 130000}, 99);
  TickAt(At(15, 10, 0, 40));
  EXPECT_EQ(ArchivedFiles(),
            (std::vector<std::string>{"15.01.2024 100000.txt", "15.01.2024_iv.dat"}));
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  // The minute is in the buffer but the day file is still empty: a minute's line is written only
  // once the next minute begins.
  EXPECT_EQ(test_support::TempFolder::Read((DayFolder() / "15.01.2024_iv.dat").string()), "");

  SendBoard({140000, 120000, 130000}, 27.5);
  host.baseValue = 125000.125;
  // At 10:01 the 10:00 line is written with the price and volatility it had when recorded, 125000
  // and 27.35, not the values set just above.
  TickAt(At(15, 10, 1, 0));
  EXPECT_EQ(ArchivedFiles(),
            (std::vector<std::string>{"15.01.2024 100000.txt", "15.01.2024 100100.txt",
                                      "15.01.2024_iv.dat"}));
  EXPECT_EQ(test_support::TempFolder::Read((DayFolder() / "15.01.2024_iv.dat").string()),
            "20240115,100000,125000,27.35\r\n");
  TickAt(At(15, 10, 2, 0));
  EXPECT_EQ(test_support::TempFolder::Read((DayFolder() / "15.01.2024_iv.dat").string()),
            "20240115,100000,125000,27.35\r\n20240115,100100,125000.125,27.5\r\n");
  EXPECT_EQ(feed.GetIVolatyValueByKey("20240115T100100"), 27.5);
}

TEST_F(BoardArchiveTest, NothingIsArchivedUntilTheCardAllowsIt) {
  const struct {
    const char* why;
    void (*set)(TestHost&);
    int day;
  } cases[] = {{"saturday", [](TestHost&) {}, 20},
               {"sunday", [](TestHost&) {}, 21},
               {"archive off", [](TestHost& h) { h.saveArchive = false; }, 15},
               {"card initialising", [](TestHost& h) { h.initFlag = false; }, 15},
               {"simulation", [](TestHost& h) { h.simulation = true; }, 15}};
  for (const auto& c : cases) {
    TestHost blocked;
    // Every case writes into the fixture's archive folder, so the final check on that folder
    // covers them all.
    blocked.archive = host.archive;
    blocked.clock.Set(At(c.day, 10, 59, 30));
    StringGrid board(18, 2, 0, 1);
    TOptionDescDdeFeed other(board, kTopic);
    other.Init(&blocked, true);
    Send(other, {Titles(), Line(120000), Line(130000)});
    // The blocking setting is changed after the board has arrived and before the clock reaches
    // 11:01, so it is the setting in force when the minute comes that counts.
    c.set(blocked);
    blocked.clock.Set(At(c.day, 11, 1, 0));
    EXPECT_TRUE(other.GetIVBuffer().empty()) << c.why;
    EXPECT_TRUE(blocked.log.empty()) << c.why;
  }
  // No case made a day folder or a file.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(BoardArchiveTest, WaitsForTheFirstBlockAndReportsReadinessOnce) {
  StringGrid board(18, 2, 0, 1);
  TOptionDescDdeFeed fresh(board, kTopic);
  fresh.Init(&host, true);
  TickAt(At(15, 10, 0, 0));
  // The feed that never got a block records nothing, while the fixture's feed records its 10:00
  // minute.
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  EXPECT_TRUE(fresh.GetIVBuffer().empty());

  // Saturday the 13th, a working weekend day.
  host.workingWeekend = true;
  TickAt(At(13, 11, 0, 59));
  // Two more minutes on the working Saturday, 11:00 and 11:01, bring the buffer to 3. The
  // readiness line is logged once across both days, never again.
  TickAt(At(13, 11, 2, 0));
  EXPECT_EQ(feed.GetIVBuffer().size(), 3u);
  EXPECT_TRUE(fresh.GetIVBuffer().empty());
  EXPECT_EQ(host.log, std::vector<std::string>{
                          "Загрузчик данных: Доски опционов корректно инициализированы"});
}

TEST_F(BoardArchiveTest, FolderThatCannotBeMadeIsLoggedAndTheMinuteNotRecorded) {
  // The archive path now names a plain file, so the day folder under it cannot be made.
  host.archive = folder.Write("not-a-folder", "x");
  TickAt(At(15, 10, 0));
  EXPECT_TRUE(feed.GetIVBuffer().empty());
  ASSERT_EQ(host.log.size(), 2u);
  // The second log line carries the folder error.
  EXPECT_NE(host.log[1].find("Загрузчик данных: "), std::string::npos);

  host.archive = folder.Path().string();
  TickAt(At(15, 10, 1));
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  // Once the path is a folder again, 10:01 is recorded. The 10:00 minute stays lost, so there is
  // one board file and the volatility file.
  EXPECT_EQ(ArchivedFiles().size(), 2u);
}

// A restart in the session: the morning's minutes stay in the day's file and in the buffer
// the candle chart reads.
TEST(OptionDescFeedRestart, TakesTheDaysVolatilityFileInSoItOnlyGrows) {
  test_support::TempFolder folder;
  const std::string morning = "20240115,100000,125000,27.35\r\n20240115,100100,124990.5,27.5\r\n";
  std::filesystem::create_directories(folder.Path() / "2024.01.15");
  const std::string file = folder.Write("2024.01.15/15.01.2024_iv.dat", morning);
  TestHost host;  // 10:30:00
  host.archive = folder.Path().string();
  StringGrid grid(18, 2, 0, 1);
  TOptionDescDdeFeed feed(grid, kTopic);
  feed.Init(&host, true);
  // The day file is read at Init, so the morning's minutes can be read before any block arrives.
  EXPECT_EQ(feed.GetIVolatyValueByKey("20240115T100100"), 27.5);

  Send(feed, {Titles(), Line(120000, kExp, 100, 30), Line(130000, kExp, 100, 30)});
  host.clock.Set(At(15, 10, 31, 0));
  // The new minute is appended after the morning's lines, which stay byte for byte.
  EXPECT_EQ(test_support::TempFolder::Read(file), morning + "20240115,103000,125000,30\r\n");
  EXPECT_EQ(host.log, std::vector<std::string>{
                          "Загрузчик данных: Доски опционов корректно инициализированы"});
}

TEST(OptionDescFeedRestart, DayFileReadWithALossIsKeptAsideBeforeItIsRewritten) {
  const struct {
    const char* why;
    std::string text;
    // Each case's text loses at least one line on reading. The file is copied aside under a name
    // built from the clock's date and time, and then rewritten from what was kept.
    std::string kept;  // the minutes that stay in the rewritten file
  } cases[] = {{"damaged line", "20240115,100000,125000,27.35\r\n20240115,100100,abc,27.5\r\n",
                "20240115,100000,125000,27.35\r\n"},
               {"another day", "20240112,100000,125000,27.35\r\n20240115,100100,125000,27.5\r\n",
                "20240115,100100,125000,27.5\r\n"},
               {"minute twice", "20240115,100000,125000,27.35\r\n20240115,100000,125000,28\r\n",
                "20240115,100000,125000,28\r\n"}};
  for (const auto& c : cases) {
    test_support::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "2024.01.15");
    const std::string file = folder.Write("2024.01.15/15.01.2024_iv.dat", c.text);
    TestHost host;  // 10:30:00
    host.archive = folder.Path().string();
    StringGrid grid(18, 2, 0, 1);
    TOptionDescDdeFeed feed(grid, kTopic);
    feed.Init(&host, true);
    ASSERT_EQ(host.log.size(), 1u) << c.why;
    EXPECT_NE(host.log[0].find("15.01.2024_iv.dat.damaged-20240115-103000"), std::string::npos)
        << host.log[0];
    EXPECT_EQ(test_support::TempFolder::Read(file + ".damaged-20240115-103000"), c.text) << c.why;

    Send(feed, {Titles(), Line(120000, kExp, 100, 30), Line(130000, kExp, 100, 30)});
    host.clock.Set(At(15, 10, 31, 0));
    EXPECT_EQ(test_support::TempFolder::Read(file), c.kept + "20240115,103000,125000,30\r\n")
        << c.why;
  }
}

// Lets the process write no file longer than `bytes` while it lives: a write past it fails
// (EFBIG) instead of ending the process, as a write to a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit tiny{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// The copy cannot be made (here the process may write no file longer than 16 bytes, as on a
// full disk): the day's file is then never rewritten, and the other minutes' archives go on.
TEST(OptionDescFeedRestart, DayFileThatCannotBeKeptAsideIsLeftAloneForTheDay) {
  test_support::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "2024.01.15");
  const std::string damaged = "20240115,100000,125000,27.35\r\n20240115,100100,abc,27.5\r\n";
  const std::string file = folder.Write("2024.01.15/15.01.2024_iv.dat", damaged);
  TestHost host;  // 10:30:00
  host.archive = folder.Path().string();
  StringGrid grid(18, 2, 0, 1);
  TOptionDescDdeFeed feed(grid, kTopic);
  {
    // The limit holds only while Init runs, which is when the damaged file would be copied aside.
    const FileSizeLimit limit(16);
    feed.Init(&host, true);
  }
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("не перезаписывается до конца дня"), std::string::npos) << host.log[0];
  // No copy is left beside the day's file.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "2024.01.15"))
    EXPECT_EQ(entry.path().filename(), "15.01.2024_iv.dat");

  Send(feed, {Titles(), Line(120000), Line(130000)});
  host.clock.Set(At(15, 10, 31, 0));
  // The damaged file stays as it was, while the 10:31 board archive is still written.
  EXPECT_EQ(test_support::TempFolder::Read(file), damaged);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "2024.01.15" / "15.01.2024 103100.txt"));
  // The buffer still records the 10:30 minute, with the line's volatility 27.35, even though the
  // day file is not rewritten.
  EXPECT_EQ(feed.GetIVolatyValueByKey("20240115T103000"), 27.35);
}

}  // namespace
}  // namespace varnelle::board_feed_test
