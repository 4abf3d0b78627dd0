#include "Errors.h"
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;

TEST_F(CardTest, WithoutAWorkbookNothingIsSubscribed) {
  Open({.workBook = ""});
  EXPECT_FALSE(card->IsDdeStarted());
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paReject);
}

TEST_F(CardTest, AWorkbookSubscribesBoardAndCandlesUntilClose) {
  Open();
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paAccept);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paAccept);
  card->Close();
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paReject);
}

TEST_F(CardTest, WithoutAWorkingDirectoryTheCardNeverRefreshes) {
  Open({.workingDir = false});
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic, {Candle(0, 0, 0), Candle(20340515, 124400, 100000)});
  card->TimerMainTimer();
  card->RefreshAll(true);
  EXPECT_FALSE(card->IsApplicationLoaded());
  EXPECT_FALSE(card->IsRefreshProcedurePerformed());
  EXPECT_EQ(card->GetOptTableRec().DeltaPlan, 0);
}

TEST_F(CardTest, AMissingStrategyListFailsTheCardNamingTheFileAndSubscribesNothing) {
  try {
    Open({.list = ""});
    FAIL() << "opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("PortfelList.txt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
}

TEST_F(CardTest, DataOlderThanAMinuteIsOutOfSyncAndLoggedInSession) {
  Open();
  struct Case {
    const char* name;
    int ageSeconds;
    int hour;  // of the clock
    bool inSync;
    bool logged;
  } cases[] = {
      {"60 s in session", 60, 12, true, false},
      {"61 s in session", 61, 12, false, true},
      {"61 s before the session", 61, 8, false, false},
  };
  for (const Case& c : cases) {
    card = std::make_unique<TStrategyItem>(owner);
    card->Init("RTS", folder.File("RTS.ini"));
    const DateTime now = MakeDateTime(MakeDate(2034, 5, 15), c.hour, 30);
    owner.clock.Set(now);
    card->SetDtCandlesDde(now - std::chrono::seconds(c.ageSeconds));
    card->SetDtOptDescDde(now - std::chrono::seconds(5));
    EXPECT_EQ(card->GetDataStreamSyncStatus(), c.inSync) << c.name;
    EXPECT_EQ(LogHas("Ошибка в синхронизации получаемых данных от терминала"), c.logged) << c.name;
    card->Close();
  }
}

TEST_F(CardTest, ClosingSavesBoardPositionsPortfoliosListAndSettings) {
  WriteDeltaPortfel();
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  card->GridStatusTable().SetCell(0, 1, "SPBFUT00abc");
  card->SetSelectedTrader(1);
  card->GridPortfel().SetCell(6, 1, "12");
  card->SetBaseActiveValue(101500);
  card->Close();

  StringGrid saved(2, 2, 0, 1);
  LoadStringGrid(saved, File("DescArray_1.txt"));
  EXPECT_EQ(saved.RowCount(), 4);
  EXPECT_EQ(saved.Cell(StrikeCol, 2), "100000");
  LoadStringGrid(saved, File("FortsPosition.txt"));
  EXPECT_EQ(saved.Cell(0, 1), "SPBFUT00abc");
  LoadStringGrid(saved, File("Дельта.txt"));
  EXPECT_EQ(saved.Cell(6, 1), "12");
  // A strategy that never had a file does not get one.
  EXPECT_FALSE(std::filesystem::exists(File("Общий.txt")));
  EXPECT_NE(TempFolder::Read(File("PortfelList.txt")).find("Дельта|0,30|0,30|1|"),
            std::string::npos);
  EXPECT_NE(TempFolder::Read(folder.File("RTS.ini")).find("BaseValue=101500"), std::string::npos);
  EXPECT_EQ(owner.panels[3], "");
}

TEST_F(CardTest, ClosingWithAnArchivedBoardKeepsTheLiveBoardFile) {
  WriteSettings({});
  StringGrid live(kBoardColumns, 3, 0, 1);
  live.SetCell(StrikeCol, 1, "120000");
  live.SetCell(StrikeCol, 2, "125000");
  SaveStringGrid(live, File("DescArray_1.txt"));
  const std::string before = TempFolder::Read(File("DescArray_1.txt"));
  card->Init("RTS", folder.File("RTS.ini"));
  ASSERT_EQ(card->GridOptionDesk().Cell(StrikeCol, 2), "125000");

  card->SetActiveOptDescFile("15.05.2034_101500_DescArray.txt");
  card->GridOptionDeskMut().SetRowCount(5);
  card->GridOptionDeskMut().SetCell(StrikeCol, 4, "130000");
  card->Close();
  EXPECT_EQ(TempFolder::Read(File("DescArray_1.txt")), before);
}

TEST_F(CardTest, EventsOfAReplayCarryTheReplaysTime) {
  Open();
  const DateTime replayed = MakeDateTime(MakeDate(2030, 1, 10), 11, 5);
  ManualClock replay(replayed);
  card->SetSimulationClock(&replay);
  card->LogMsg("Симулятор", "шаг");
  EXPECT_EQ(card->GetEventLog().EventDate(0), replayed);
  EXPECT_TRUE(card->GetDataStreamSyncStatus());
  card->SetSimulationClock(nullptr);
  card->LogMsg("Симулятор", "конец");
  EXPECT_EQ(card->GetEventLog().EventDate(0), kNow);
  EXPECT_EQ(card->GetEventLog().EventType(0), "Симулятор");
}

TEST_F(CardTest, MiniFuturesPriceIsTheHundredthInHalfPoints) {
  Open();
  const struct {
    double full, mini;
  } cases[] = {{98620, 986}, {98625, 986.5}, {98650, 986.5}, {98674, 986.5}, {98675, 987}};
  for (const auto& c : cases) {
    card->SetBaseActiveValue(c.full);
    EXPECT_EQ(card->GetBaseValue(true), c.mini) << c.full;
    EXPECT_EQ(card->GetBaseValue(false), c.full);
  }
  card->SetBaseActiveValue(0);  // only positive prices are taken
  EXPECT_EQ(card->GetBaseValue(false), 98675);
}

TEST_F(CardTest, LastPriceComesFromTheNewestCandle) {
  Open();
  Deliver(owner.tables, kCandleTopic, {Candle(0, 0, 0), Candle(20340515, 124400, 98650)});
  EXPECT_EQ(card->GetLastBasePrice(false), 98650);
  EXPECT_EQ(card->GetLastBasePrice(true), 986.5);
}

TEST_F(CardTest, StatusLineShowsTheFeedTimesOnTheCardsOwnPage) {
  Open();
  card->Activate();
  owner.clock.Set(kNow + std::chrono::seconds(3));
  card->TimerStatusTimer();
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:33");
  EXPECT_EQ(owner.panels[3],
            "Базовый актив: 15.05.2034 00:01:00   Доска опционов: 15.05.2034 00:01:00   "
            "Позиции: 15.05.2034 00:01:00");
  owner.activePage = "Si";
  owner.panels[3].clear();
  card->TimerStatusTimer();
  EXPECT_EQ(owner.panels[3], "");
  card->Deactivate();
  owner.clock.Set(kNow + std::chrono::seconds(6));
  card->TimerStatusTimer();
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:33");
}

}  // namespace
}  // namespace varnelle::card_test
