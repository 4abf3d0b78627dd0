#include <filesystem>
#include <fstream>

#include "StrategyCardFixture.h"

// The card's timers as the owner's clock moves: they start in Init and stop in Close, the
// feeds' with them.
namespace varnelle::card_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The newest candle is of 12:59, so every tick before 13:00 finds it current.
const std::vector<Row> kCandles = {Candle(0, 0, 0), Candle(20340515, 125900, 98650),
                                   Candle(20340515, 125800, 98600)};

class CardTimerTest : public CardTest {
 protected:
  void OpenWithData() {
    Open();
    Deliver(owner.tables, kBoardTopic, Board());
    Deliver(owner.tables, kCandleTopic, kCandles);
  }
};

// Each tick of the main timer takes the current candle's close as the card's price.
TEST_F(CardTimerTest, MainTimerTicksEveryFifteenSecondsFromInitUntilClose) {
  OpenWithData();  // at 12:44:30
  card->SetBaseActiveValue(101500);
  owner.clock.Set(kNow + milliseconds(14999));
  EXPECT_EQ(card->GetBaseValue(false), 101500);
  owner.clock.Set(kNow + seconds(15));
  EXPECT_EQ(card->GetBaseValue(false), 98650);

  card->SetBaseActiveValue(101500);
  owner.clock.Set(kNow + milliseconds(29999));
  EXPECT_EQ(card->GetBaseValue(false), 101500);
  owner.clock.Set(kNow + seconds(30));
  EXPECT_EQ(card->GetBaseValue(false), 98650);

  card->Close();
  card->SetBaseActiveValue(101500);
  owner.clock.Set(kNow + std::chrono::minutes(5));
  EXPECT_EQ(card->GetBaseValue(false), 101500);
  EXPECT_EQ(owner.clock.Waiting(), 0u);  // the feeds' timers went with them
}

TEST_F(CardTimerTest, StatusTimerShowsTheTimeEveryThreeSecondsWhileActive) {
  Open();  // at 12:44:30
  card->Activate();
  owner.clock.Set(kNow + milliseconds(2999));
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:30");
  owner.clock.Set(kNow + seconds(3));
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:33");
  owner.clock.Set(kNow + seconds(7));
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:36");

  card->Deactivate();
  owner.clock.Set(kNow + seconds(20));
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:36");
  card->Activate();
  card->Close();
  owner.panels[0].clear();
  owner.clock.Set(kNow + seconds(40));
  EXPECT_EQ(owner.panels[0], "");
}

// The card hands its owner's clock to its feeds: their timers archive each session minute.
TEST_F(CardTimerTest, FeedsArchiveEachSessionMinuteOnTheOwnersClock) {
  const std::string archive = folder.Path().string() + "/archive";
  WriteSettings({});
  std::ofstream(folder.File("RTS.ini"), std::ios::app)
      << "OptDescArchive=TRUE\r\nCalculateIVolaty=TRUE\r\nArchiveDir=" << archive << "\r\n";
  card->Init("RTS", folder.File("RTS.ini"));
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic, kCandles);
  owner.clock.Set(MakeDateTime(MakeDate(2034, 5, 15), 12, 46, 30));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(archive + "/2034.05.15"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"15.05.2034 124400.txt", "15.05.2034 124500.txt",
                                             "15.05.2034 124600.txt", "15.05.2034_base.dat",
                                             "15.05.2034_base_mini.dat", "15.05.2034_iv.dat"}));
  card->Close();
}

}  // namespace
}  // namespace varnelle::card_test
