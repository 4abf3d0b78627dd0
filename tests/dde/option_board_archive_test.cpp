#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "BoardFeedFixture.h"
#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"

namespace varnelle::board_feed_test {
namespace {
// The board is loaded at 10:30 on Monday 15.01.2024; the session is 10:00-23:50.
class BoardArchiveTest : public OptionDescFeedTest {
 protected:
  void SetUp() override {
    OptionDescFeedTest::SetUp();
    SendBoard({140000, 120000, 130000});
  }
  void TickAt(DateTime moment) {
    host.clock.Set(moment);
    feed.TimerMainTimer();
  }
  std::filesystem::path DayFolder() const { return folder.Path() / "2024.01.15"; }
  std::vector<std::string> ArchivedFiles() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(DayFolder())) return names;
    for (const auto& entry : std::filesystem::directory_iterator(DayFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(BoardArchiveTest, ArchivesFromTheStartMinuteUntilBeforeTheEndMinute) {
  const struct {
    int hour, minute;
    bool archived;
  } cases[] = {{9, 59, false}, {10, 0, true}, {23, 49, true}, {23, 50, false}};
  for (const auto& c : cases) {
    TickAt(At(15, c.hour, c.minute, 30));
    const std::string name = FormatDateTime(At(15, c.hour, c.minute));
    const auto file = DayFolder() / (name.substr(0, 13) + name.substr(14, 2) + "00.txt");
    EXPECT_EQ(std::filesystem::exists(file), c.archived) << name;
  }
  StringGrid saved;
  LoadStringGrid(saved, (DayFolder() / "15.01.2024 100000.txt").string());
  for (int r = 0; r < grid.RowCount(); ++r) EXPECT_EQ(saved.RowCells(r), grid.RowCells(r));
}

TEST_F(BoardArchiveTest, OneArchiveAMinuteAndTheVolatilityOfMinutesBefore) {
  TickAt(At(15, 10, 0, 5));
  SendBoard({140000, 120000, 130000}, 99);
  TickAt(At(15, 10, 0, 40));
  EXPECT_EQ(ArchivedFiles(),
            (std::vector<std::string>{"15.01.2024 100000.txt", "15.01.2024_iv.dat"}));
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  EXPECT_EQ(test_support::TempFolder::Read((DayFolder() / "15.01.2024_iv.dat").string()), "");

  SendBoard({140000, 120000, 130000}, 27.5);
  host.baseValue = 125000.125;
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
    TestHost blocked = host;
    c.set(blocked);
    StringGrid board(18, 2, 0, 1);
    TOptionDescDdeFeed other(board, kTopic);
    other.Init(&blocked, true);
    Send(other, {Titles(), Line(120000), Line(130000)});
    blocked.clock.Set(At(c.day, 11, 0));
    other.TimerMainTimer();
    EXPECT_TRUE(other.GetIVBuffer().empty()) << c.why;
    EXPECT_TRUE(blocked.log.empty()) << c.why;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(BoardArchiveTest, WaitsForTheFirstBlockAndReportsReadinessOnce) {
  StringGrid board(18, 2, 0, 1);
  TOptionDescDdeFeed fresh(board, kTopic);
  fresh.Init(&host, true);
  TickAt(At(15, 11, 0));
  fresh.TimerMainTimer();
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  EXPECT_TRUE(fresh.GetIVBuffer().empty());

  host.workingWeekend = true;
  TickAt(At(20, 11, 1));
  TickAt(At(20, 11, 2));
  EXPECT_EQ(feed.GetIVBuffer().size(), 3u);
  EXPECT_EQ(host.log, std::vector<std::string>{
                          "Загрузчик данных: Доски опционов корректно инициализированы"});
}

TEST_F(BoardArchiveTest, FolderThatCannotBeMadeIsLoggedAndTheMinuteNotRecorded) {
  host.archive = folder.Write("not-a-folder", "x");
  TickAt(At(15, 11, 0));
  EXPECT_TRUE(feed.GetIVBuffer().empty());
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_NE(host.log[1].find("Загрузчик данных: "), std::string::npos);

  host.archive = folder.Path().string();
  TickAt(At(15, 11, 1));
  EXPECT_EQ(feed.GetIVBuffer().size(), 1u);
  EXPECT_EQ(ArchivedFiles().size(), 2u);
}

TEST(OptionDescFeed, VolatilityBufferKeepsTheLastDayOfMinutes) {
  TestHost host;
  host.session.StartSessionHour = 0, host.session.StartSessionMin = 0;
  host.session.EndSessionHour = 23, host.session.EndSessionMin = 59;
  StringGrid grid(18, 2, 0, 1);
  TOptionDescDdeFeed feed(grid, kTopic);
  feed.Init(&host, true);
  test_support::TempFolder folder;
  host.archive = folder.Path().string();
  Send(feed, {Titles(), Line(120000), Line(130000)});
  EXPECT_EQ(feed.GetIVolatyValueByIndex(0), 0);

  // 00:00-23:58 archive on Monday (23:59 is the end minute), then two minutes of Tuesday.
  std::vector<DateTime> minutes;
  for (int m = 0; m < 1439; ++m) minutes.push_back(At(15, 0, 0) + std::chrono::minutes(m));
  minutes.push_back(At(16, 0, 0));
  minutes.push_back(At(16, 0, 1));
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    host.clock.Set(minutes[i]);
    const double vol = static_cast<double>(i + 1) / 100;
    Send(feed, {Titles(), Line(120000, kExp, 100, vol), Line(130000, kExp, 100, vol)});
    feed.TimerMainTimer();
  }
  EXPECT_EQ(feed.GetIVBuffer().size(), 1440u);
  EXPECT_EQ(feed.GetIVolatyValueByKey("20240115T000000"), 0);
  EXPECT_EQ(feed.GetIVolatyValueByKey("20240115T000100"), 0.02);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(0), 14.41);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(1), 0.03);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(1438), 14.4);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(1439), 14.41);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(1440), 0);
  EXPECT_EQ(feed.GetIVolatyValueByIndex(-1), 0);
}

}  // namespace
}  // namespace varnelle::board_feed_test
