/*
 * Tests a card's life from opening to closing. It covers which terminal topics get subscribed
 * depending on the workbook and settings, starting and stopping intake by hand, two cards on one
 * workbook, and refusing to refresh without a working directory or a strategy list. It also checks
 * detecting a silent or stale feed once per loss, and what closing saves or clears. Further tests
 * cover events under a replay clock, mini futures prices in half points and the status line on the
 * card's own page. PokeDecision on the fixture's tables shows whether any card still takes blocks
 * on a topic.
 */
#include "Errors.h"
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;

TEST_F(CardTest, WithoutAWorkbookNothingIsSubscribed) {
  // With no workbook name nothing is subscribed, even when intake is started by hand below.
  Open({.workBook = ""});
  EXPECT_FALSE(card->IsDdeStarted());
  // Started by hand it says why it cannot.
  card->StartDde();
  EXPECT_FALSE(card->IsDdeStarted());
  EXPECT_TRUE(LogHas("Прием данных от терминала не запущен: не задана рабочая книга"));
  // A rejected poke means no card takes blocks on that topic.
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paReject);
}

TEST_F(CardTest, IntakeOffBySettingsIsStartedAndStoppedByHand) {
  Open({.startDde = false});
  EXPECT_FALSE(card->IsDdeStarted());
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);

  card->StartDde();
  EXPECT_TRUE(card->IsDdeStarted());
  EXPECT_TRUE(LogHas("Прием данных от терминала запущен: книга Книга"));
  Deliver(owner.tables, kBoardTopic, Board());
  // The first candle row stands in the title position; the price 98650 comes from the row after
  // it.
  Deliver(owner.tables, kCandleTopic, {Candle(0, 0, 0), Candle(20340515, 124400, 98650)});
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 2), "100000");
  EXPECT_EQ(card->GetLastBasePrice(false), 98650);

  card->StopDde();
  EXPECT_FALSE(card->IsDdeStarted());
  EXPECT_TRUE(LogHas("Прием данных от терминала остановлен"));
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paReject);
  // What came in stays on the card.
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 2), "100000");
}

TEST_F(CardTest, AWorkbookSubscribesBoardAndCandlesUntilClose) {
  Open();
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paAccept);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paAccept);
  card->Close();
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paReject);
}

TEST_F(CardTest, ASecondCardOnTheSameWorkbookLeavesTheFirstCardsTablesWhenItCloses) {
  Open();
  // The second card reads the same settings and therefore the same workbook, so each of its
  // subscriptions is refused.
  TStrategyItem second(owner);
  second.Init("RTS2", folder.File("RTS.ini"));
  const EventLog& log = second.GetEventLog();
  int refused = 0;
  // Every refused topic leaves one log line.
  for (int r = 0; r < log.rowCount(); ++r)
    refused += log.EventMessage(r).find("уже подписана другой карточкой") != std::string_view::npos;
  // Board, candles, client positions, orders and trades.
  EXPECT_EQ(refused, 5);
  second.Close();
  // Closing the second card leaves the first card's subscriptions in place.
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paAccept);
  EXPECT_EQ(owner.tables.PokeDecision(kCandleTopic), paAccept);
  EXPECT_EQ(owner.tables.PokeDecision("[Книга]FortsPosition"), paAccept);
  // The first card still takes its blocks.
  owner.clock.Set(kNow + std::chrono::seconds(20));
  // The candle time is the clock time at delivery, so a value of +20 s proves the first card took
  // this block.
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124400, 101000), Candle(20340515, 124300, 100900)});
  EXPECT_EQ(card->DtCandlesDde(), kNow + std::chrono::seconds(20));
  card->Close();
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
}

TEST_F(CardTest, WithoutAWorkingDirectoryTheCardNeverRefreshes) {
  Open({.workingDir = false});
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic, {Candle(0, 0, 0), Candle(20340515, 124400, 100000)});
  // Neither the main timer nor a forced refresh loads the card, so the plan's delta stays 0.
  card->TimerMainTimer();
  card->RefreshAll(true);
  EXPECT_FALSE(card->IsApplicationLoaded());
  EXPECT_FALSE(card->IsRefreshProcedurePerformed());
  EXPECT_EQ(card->GetOptTableRec().DeltaPlan, 0);
}

TEST_F(CardTest, AMissingStrategyListFailsTheCardNamingTheFileAndSubscribesNothing) {
  // Open has to throw a FileError naming the list; reaching FAIL means it returned.
  try {
    Open({.list = ""});
    FAIL() << "opened";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("PortfelList.txt"), std::string::npos) << e.what();
  }
  // A card that failed to open leaves no topic subscribed.
  EXPECT_EQ(owner.tables.PokeDecision(kBoardTopic), paReject);
}

TEST_F(CardTest, DataOlderThanAMinuteIsOutOfSyncAndLoggedInSession) {
  WriteSettings({});
  // Exactly 60 s is still in sync and 61 s is not. Before the session, at 8 o'clock, the stale
  // feed is out of sync but neither logged nor counted as lost.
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
    const DateTime now = MakeDateTime(MakeDate(2034, 5, 15), c.hour, 30);
    // The clock starts five minutes earlier so Init runs before the moment under test.
    owner.clock.Set(now - std::chrono::minutes(5));
    card = std::make_unique<TStrategyItem>(owner);
    card->Init("RTS", folder.File("RTS.ini"));
    // The feed times are set before the clock moves: its main timer checks the stream on
    // the way, and the times must already be those of the moment under test.
    card->SetDtCandlesDde(now - std::chrono::seconds(c.ageSeconds));
    card->SetDtOptDescDde(now - std::chrono::seconds(5));
    owner.clock.Set(now);
    // The option board's time is only 5 s old, so the candles' age alone decides each case.
    EXPECT_EQ(card->GetDataStreamSyncStatus(), c.inSync) << c.name;
    EXPECT_EQ(LogHas("Ошибка в синхронизации получаемых данных от терминала"), c.logged) << c.name;
    EXPECT_EQ(card->IsDataStreamLost(), c.logged) << c.name;
    card->Close();
  }
}

class CardStreamTest : public CardTest {
 protected:
  int LogCount(const std::string& text) const {
    int count = 0;
    const EventLog& log = card->GetEventLog();
    for (int r = 0; r < log.rowCount(); ++r) count += log.EventMessage(r) == text;
    return count;
  }
  // The main timer's cycles over `seconds` from now on, one every 15 s.
  void RunCycles(int seconds) {
    // Sixty seconds gives four cycles, at 15, 30, 45 and 60 s after the start; 300 s gives twenty.
    for (int s = 15; s <= seconds; s += 15) {
      owner.clock.Set(owner.clock.Now() + std::chrono::seconds(15));
      card->TimerMainTimer();
    }
  }
  void SendBlocks() {
    Deliver(owner.tables, kBoardTopic, Board());
    Deliver(owner.tables, kCandleTopic,
            {Candle(0, 0, 0), Candle(20340515, 124400, 98650), Candle(20340515, 124300, 98600)});
  }

  static constexpr const char* kLost = "Ошибка в синхронизации получаемых данных от терминала";
  static constexpr const char* kBack = "Синхронизация получаемых данных от терминала восстановлена";
};

TEST_F(CardStreamTest, ATerminalThatStopsIsToldOnceAndItsReturnOnce) {
  Open();
  SendBlocks();
  RunCycles(60);
  EXPECT_EQ(LogCount(kLost), 0);
  EXPECT_TRUE(card->GetDataStreamSyncStatus());

  // The terminal goes quiet for five minutes: twenty cycles, one warning.
  RunCycles(300);
  // Twenty cycles on the same stale data log the loss only once.
  EXPECT_EQ(LogCount(kLost), 1);
  EXPECT_TRUE(card->IsDataStreamLost());
  EXPECT_FALSE(card->GetDataStreamSyncStatus());

  SendBlocks();
  // Fresh blocks and three cycles log the return once.
  RunCycles(45);
  EXPECT_EQ(LogCount(kBack), 1);
  EXPECT_FALSE(card->IsDataStreamLost());
  EXPECT_TRUE(card->GetDataStreamSyncStatus());

  // A second loss is a new one.
  RunCycles(120);
  // Eight more cycles with no new data age it past a minute again, and that is logged as a second
  // loss.
  EXPECT_EQ(LogCount(kLost), 2);
}

// Opening a card gives the terminal a minute to answer before its silence is a loss.
TEST_F(CardStreamTest, TheFirstMinuteOfTheIntakeIsNoLoss) {
  Open();
  // Four cycles, 60 s with no data, are not yet a loss, though robots still may not run.
  RunCycles(60);
  EXPECT_FALSE(card->IsDataStreamLost());
  EXPECT_FALSE(card->GetDataStreamSyncStatus()) << "no data yet: robots still wait";
  // The fifth cycle, at 75 s, makes it a loss.
  RunCycles(15);
  EXPECT_TRUE(card->IsDataStreamLost());
  EXPECT_EQ(LogCount(kLost), 1);
}

TEST_F(CardStreamTest, StoppingTheIntakeEndsTheLossWithoutSayingDataIsBack) {
  Open();
  RunCycles(120);
  ASSERT_TRUE(card->IsDataStreamLost());
  // Stopping intake during a loss clears it without logging a return.
  card->StopDde();
  RunCycles(60);
  EXPECT_FALSE(card->IsDataStreamLost());
  EXPECT_EQ(LogCount(kLost), 1);
  EXPECT_EQ(LogCount(kBack), 0);
}

TEST_F(CardTest, ClosingSavesBoardPositionsPortfoliosListAndSettings) {
  WriteDeltaPortfel();
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  // The status table's first cell is what FortsPosition.txt holds after the close.
  card->GridStatusTable().SetCell(0, 1, "SPBFUT00abc");
  card->SetSelectedTrader(1);
  card->GridPortfel().SetCell(6, 1, "12");
  card->SetBaseActiveValue(101500);
  card->Close();

  StringGrid saved(2, 2, 0, 1);
  // The board is saved with the title row and the delivered rows, four in all.
  LoadStringGrid(saved, File("DescArray_1.txt"));
  EXPECT_EQ(saved.RowCount(), 4);
  EXPECT_EQ(saved.Cell(StrikeCol, 2), "100000");
  LoadStringGrid(saved, File("FortsPosition.txt"));
  EXPECT_EQ(saved.Cell(0, 1), "SPBFUT00abc");
  LoadStringGrid(saved, File("Дельта.txt"));
  EXPECT_EQ(saved.Cell(6, 1), "12");
  // A strategy that never had a file does not get one.
  EXPECT_FALSE(std::filesystem::exists(File("Общий.txt")));
  // The list keeps "Дельта" with its fields written in the list's own format.
  EXPECT_NE(TempFolder::Read(File("PortfelList.txt")).find("Дельта|0,30|0,30|1|"),
            std::string::npos);
  EXPECT_NE(TempFolder::Read(folder.File("RTS.ini")).find("BaseValue=101500"), std::string::npos);
}

TEST_F(CardTest, ClosingClearsTheReadoutMarginAndFeedPanels) {
  Open();
  card->Activate();
  // On close, only panel 0, the clock, keeps its text.
  owner.panels = {" 15.05.2034 12:44:30", "Базовый актив: 100000", "Вар. маржа: 1,00",
                  "Базовый актив: 15.05.2034 12:44:00"};
  card->Close();
  EXPECT_EQ(owner.panels, (std::array<std::string, 4>{" 15.05.2034 12:44:30", "", "", ""}));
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

  // Once an archived board is shown, closing must not write its edits over the live board file.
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
  // Under a replay clock events take the replay's time, and the stream counts as in sync without
  // live data.
  card->SetSimulationClock(&replay);
  card->LogMsg("Симулятор", "шаг");
  EXPECT_EQ(card->GetEventLog().EventDate(0), replayed);
  EXPECT_TRUE(card->GetDataStreamSyncStatus());
  card->SetSimulationClock(nullptr);
  card->LogMsg("Симулятор", "конец");
  // The newest event is at index 0, and with the replay clock removed it takes the card's clock
  // again.
  EXPECT_EQ(card->GetEventLog().EventDate(0), kNow);
  EXPECT_EQ(card->GetEventLog().EventType(0), "Симулятор");
}

TEST_F(CardTest, MiniFuturesPriceIsTheHundredthInHalfPoints) {
  Open();
  const struct {
    double full, mini;
  } cases[] = {{98620, 986}, {98625, 986.5}, {98650, 986.5}, {98674, 986.5}, {98675, 987}};
  // The mini price is the full price over 100 rounded to the nearest half, halves up. So 98620
  // gives 986, 98625 gives 986.5, 98674 gives 986.74 and so 986.5, and 98675 gives 987.
  for (const auto& c : cases) {
    card->SetBaseActiveValue(c.full);
    EXPECT_EQ(card->GetBaseValue(true), c.mini) << c.full;
    EXPECT_EQ(card->GetBaseValue(false), c.full);
  }
  // Zero is ignored, so the last positive price, 98675, stays.
  card->SetBaseActiveValue(0);  // only positive prices are taken
  EXPECT_EQ(card->GetBaseValue(false), 98675);
}

TEST_F(CardTest, LastPriceComesFromTheNewestCandle) {
  WriteSettings({});
  // The nine-column row carries a mini close of 987. The eight-column copy lacks it, so the mini
  // price is 98650/100=986.5.
  const Row nine = {
      std::string("RIM4"), 20340515.0, 124400.0, 98650.0, 98650.0, 98650.0, 98650.0, 21.5, 987.0};
  const Row eight(nine.begin(), nine.end() - 1);
  const struct {
    const char* name;
    Row candle;
    double mini;
  } cases[] = {
      {"the table's mini close", nine, 987},
      {"no mini close: the full price in hundredths", eight, 986.5},
  };
  for (const auto& c : cases) {
    card = std::make_unique<TStrategyItem>(owner);
    card->Init("RTS", folder.File("RTS.ini"));
    // The title row is as wide as the candle so both case widths are read the same way.
    Deliver(owner.tables, kCandleTopic, {Row(c.candle.size(), std::string("T")), c.candle});
    EXPECT_EQ(card->GetLastBasePrice(false), 98650) << c.name;
    EXPECT_EQ(card->GetLastBasePrice(true), c.mini) << c.name;
    card->Close();
  }
}

TEST_F(CardTest, StatusLineShowsTheFeedTimesOnTheCardsOwnPage) {
  Open();
  card->Activate();
  owner.clock.Set(kNow + std::chrono::seconds(3));
  card->TimerStatusTimer();
  // Panel 0 shows the clock moved 3 s.
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:33");
  EXPECT_EQ(owner.panels[3],
            "Базовый актив: 15.05.2034 00:01:00   Доска опционов: 15.05.2034 00:01:00   "
            "Позиции: 15.05.2034 00:01:00");
  // With another page active, the feed-time panel is not refilled.
  owner.activePage = "Si";
  owner.panels[3].clear();
  card->TimerStatusTimer();
  EXPECT_EQ(owner.panels[3], "");
  // After Deactivate the timer no longer updates the clock panel, which keeps 12:44:33.
  card->Deactivate();
  owner.clock.Set(kNow + std::chrono::seconds(6));
  card->TimerStatusTimer();
  EXPECT_EQ(owner.panels[0], " 15.05.2034 12:44:33");
}

}  // namespace
}  // namespace varnelle::card_test
