/*
 * Tests how the main window opens, closes and remembers instrument cards, using the Workstation
 * fixture. The fixture's prompt replays queued files and answers and records every question asked
 * and message shown. Each opened card's settings file is noted in an open-list file, one path per
 * line ending in CRLF, and the next start reopens the cards listed there. Card pages are named
 * page_N from a counter that only grows.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTabBar>
#include <functional>

#include "InstrumentManager.h"
#include "StrategyItem.h"
#include "WorkstationFixture.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

using test_support::Action;
using test_support::CardPanel;
using test_support::Tabs;
using test_support::TempFolder;
using test_support::Workstation;

// The workbook as a tab shows it, room left for the close button.
QString Caption(const std::string& workBook) {
  // Each tab caption is the workbook name followed by eight spaces.
  return QString::fromStdString(workBook + std::string(8, ' '));
}

class InstrumentManagerTest : public ::testing::Test {
 protected:
  // Queues the file for the next open prompt, then triggers the same menu action a user would.
  void Open(TMainForm& form, const std::string& file) {
    ws_.prompt.files.push_back(file);
    Action(form, "mnuOpen").trigger();
  }

  Workstation ws_;
};

// With no card open, every card command returns without asking, showing anything or choosing a
// page.
TEST_F(InstrumentManagerTest, FirstStartHasNoCardAndCardCommandsAreInert) {
  auto form = ws_.Start();
  EXPECT_EQ(CardPanel(*form).count(), 0);
  // No open-list file is written until a card has been opened.
  EXPECT_FALSE(std::filesystem::exists(ws_.OpenListFile()));
  for (const char* item :
       {"mnuSave", "mnuSaveAll", "mnuClose", "mnuStrategies", "tbInstrumentSettings"})
    Action(*form, item).trigger();
  EXPECT_TRUE(ws_.prompt.asked.empty());
  EXPECT_TRUE(ws_.prompt.shown.empty());
  EXPECT_EQ(form->ActivePageName(), "");
}

TEST_F(InstrumentManagerTest, OpenAddsTheCardsTabAndRemembersItsFile) {
  const std::string rts = ws_.WriteInstrument("RTS", "Книга RTS");
  auto form = ws_.Start();
  Open(*form, rts);

  // The only prompt asked was the file-open prompt. Opening does not ask for confirmation.
  EXPECT_EQ(ws_.prompt.asked, std::vector<std::string>{"Открыть"});
  EXPECT_EQ(Tabs(*form), QStringList{Caption("Книга RTS")});
  // Page numbers start at 1.
  EXPECT_EQ(CardPanel(*form).widget(0)->objectName(), "page_1");
  EXPECT_EQ(form->ActivePageName(), "page_1");
  ASSERT_EQ(form->StrategyMap().size(), 1u);
  EXPECT_TRUE(form->StrategyMap()[0]->IsApplicationLoaded());
  // The open list holds the one path, ending in CRLF.
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), rts + "\r\n");
}

// The second open of the same path is refused with a message. The open list still holds the path
// only once.
TEST_F(InstrumentManagerTest, SameFileTwiceIsRefusedAndOpensOneCard) {
  const std::string rts = ws_.WriteInstrument("RTS", "RTS");
  auto form = ws_.Start();
  Open(*form, rts);
  Open(*form, rts);
  EXPECT_EQ(ws_.prompt.shown,
            std::vector<std::string>{"Инструмент с выбранной конфигурацией уже открыт!"});
  EXPECT_EQ(CardPanel(*form).count(), 1);
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), rts + "\r\n");
}

// The instrument is written without its list, so opening it fails.
TEST_F(InstrumentManagerTest, CardThatFailsToOpenIsLoggedAndNamesStayUnique) {
  const std::string broken = ws_.WriteInstrument("BR", "BR", /*withList=*/false);
  const std::string rts = ws_.WriteInstrument("RTS", "RTS");
  auto form = ws_.Start();
  Open(*form, broken);

  const std::string error = "Ошибка при открытии инструмент с конфигурацией " + broken;
  EXPECT_EQ(CardPanel(*form).count(), 0);
  EXPECT_TRUE(form->StrategyMap().empty());
  EXPECT_TRUE(ws_.LogHas(error));
  ASSERT_EQ(ws_.prompt.shown.size(), 1u);
  // The message shown only has to start with the error text, so it may carry more detail after it.
  EXPECT_EQ(ws_.prompt.shown[0].rfind(error, 0), 0u) << ws_.prompt.shown[0];
  // A failed open leaves the open list untouched.
  EXPECT_FALSE(std::filesystem::exists(ws_.OpenListFile())) << "nothing opened, nothing noted";

  Open(*form, rts);
  // The failed open still used up page_1, so the next card becomes page_2 and names stay unique.
  EXPECT_EQ(CardPanel(*form).widget(0)->objectName(), "page_2");
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), rts + "\r\n");
}

// An unscripted question answers "No". Answers are taken in order, one per question.
TEST_F(InstrumentManagerTest, ClosingAsksFirstAndRewritesTheOpenList) {
  const std::string rts = ws_.WriteInstrument("RTS", "RTS");
  const std::string si = ws_.WriteInstrument("Si", "Si");
  auto form = ws_.Start();
  Open(*form, rts);
  Open(*form, si);
  ASSERT_EQ(CardPanel(*form).currentIndex(), 1) << "the new card's tab is shown";

  // Closes the card that is shown, which is Si, the card opened last.
  Action(*form, "mnuClose").trigger();  // unscripted: "No"
  EXPECT_EQ(ws_.prompt.asked.back(), TInstrumentManager::kCloseQuestion);
  EXPECT_EQ(CardPanel(*form).count(), 2);

  ws_.prompt.answers = {true};
  Action(*form, "mnuClose").trigger();
  EXPECT_EQ(Tabs(*form), QStringList{Caption("RTS")});
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), rts + "\r\n");
  EXPECT_EQ(form->ActivePageName(), "page_1");

  // Queues "No" then "Yes" for the two clicks on the tab's close button.
  ws_.prompt.answers = {false, true};
  auto* closeButton =
      qobject_cast<QAbstractButton*>(CardPanel(*form).tabBar()->tabButton(0, QTabBar::RightSide));
  ASSERT_NE(closeButton, nullptr);
  closeButton->click();
  EXPECT_EQ(CardPanel(*form).count(), 1) << "declined";
  closeButton->click();
  EXPECT_EQ(CardPanel(*form).count(), 0);
  // Closing the last card leaves the open-list file empty, not deleted.
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), "");
  EXPECT_EQ(ws_.prompt.asked.back(), TInstrumentManager::kCloseQuestion);
}

// A stray byte in the open-list file: the UTF-8 paths around it still open their cards,
// and the file as it was is kept aside before the manager rewrites it.
TEST_F(InstrumentManagerTest, AnOpenListReadWithLossIsKeptAsideAndItsCardsOpen) {
  // Uses a Cyrillic name to check that UTF-8 paths survive a read with loss.
  const std::string rts = ws_.WriteInstrument("РТС", "РТС");
  const std::string bytes = rts + "\r\n\xFF\r\n";
  ws_.folder.Write("settings/InstrumentManager.ini", bytes);
  auto form = ws_.Start();
  ASSERT_EQ(form->StrategyMap().size(), 1u);
  EXPECT_EQ(form->StrategyMap()[0]->GetSettings()->FileName(), rts);
  // The suffix of the copy is built from the fixture clock's time.
  const std::string copy = ws_.OpenListFile() + ".damaged-20340515-124430";
  EXPECT_EQ(TempFolder::Read(copy), bytes);
  EXPECT_TRUE(ws_.LogHas(copy));
}

// Cards closed at exit or by "Закрыть все" stay on the open list file; a card closed on
// its own leaves it.
TEST_F(InstrumentManagerTest, NextStartReopensTheCardsOfTheLastRun) {
  // Each case runs a step before exit and gives the tabs expected at the next start.
  const struct {
    const char* name;
    std::function<void(TMainForm&, Workstation&)> beforeExit;
    QStringList reopened;
  } cases[] = {
      {"exit", [](TMainForm&, Workstation&) {}, {Caption("RTS"), Caption("Si")}},
      {"close all",
       [](TMainForm& form, Workstation& ws) {
         ws.prompt.answers = {true};
         Action(form, "mnuCloseAll").trigger();
         EXPECT_EQ(CardPanel(form).count(), 0);
       },
       {Caption("RTS"), Caption("Si")}},
      {"close one",
       [](TMainForm& form, Workstation& ws) {
         ws.prompt.answers = {true};
         CardPanel(form).setCurrentIndex(0);
         Action(form, "mnuClose").trigger();
       },
       {Caption("Si")}},
  };
  // Each case uses a new Workstation, so no files carry over from one case to the next.
  for (const auto& c : cases) {
    Workstation ws;
    const std::string rts = ws.WriteInstrument("RTS", "RTS");
    const std::string si = ws.WriteInstrument("Si", "Si");
    {
      auto form = ws.Start();
      ws.prompt.files = {rts, si};
      Action(*form, "mnuOpen").trigger();
      Action(*form, "mnuOpen").trigger();
      c.beforeExit(*form, ws);
      // Exit asks for confirmation, and the queued "Yes" lets the window close.
      ws.prompt.answers = {true};
      Action(*form, "mnuExit").trigger();
      EXPECT_FALSE(form->isVisible()) << c.name;
    }
    auto next = ws.Start();
    EXPECT_EQ(Tabs(*next), c.reopened) << c.name;
    // After a start, the first reopened card is the one shown.
    EXPECT_EQ(CardPanel(*next).currentIndex(), 0) << c.name;
  }
}

TEST_F(InstrumentManagerTest, OpenListFileIsReadLineByLineAndEmptyMeansEveryConfFile) {
  const std::string rts = ws_.WriteInstrument("RTS", "RTS");
  const std::string si = ws_.WriteInstrument("Si", "Si");
  const std::string gone = ws_.folder.File("conf/Gone.ini");
  // The file starts with a UTF-8 byte order mark and lists a file that does not exist and a
  // duplicate. The mark is skipped, the missing file is logged as an error, and the duplicate is
  // logged as already open instead of being shown.
  ws_.folder.Write("settings/InstrumentManager.ini",
                   "\xEF\xBB\xBF" + si + "\r\n" + gone + "\r\n" + si + "\r\n");
  {
    auto form = ws_.Start();
    EXPECT_EQ(Tabs(*form), QStringList{Caption("Si")});
    EXPECT_TRUE(ws_.LogHas("Ошибка при открытии инструмент с конфигурацией " + gone));
    EXPECT_TRUE(ws_.LogHas("Инструмент с конфигурацией " + si + " уже открыт!"));
  }
  // An empty open list makes the start open every instrument file it finds. That leaves the list
  // empty, so nothing is rewritten.
  ws_.folder.Write("settings/InstrumentManager.ini", "");
  auto form = ws_.Start();
  EXPECT_EQ(Tabs(*form), QStringList({Caption("RTS"), Caption("Si")}));
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), "") << "opening all rewrites nothing";
}

// Uses the program folder if it exists and can be written; otherwise uses the user's data folder,
// as with the missing path here.
TEST(InstrumentBaseFolder, ProgramFolderWhenWritableElseTheUsersDataFolder) {
  TempFolder program;
  EXPECT_EQ(InstrumentBaseFolder(program.Path().string(), "/home/u/data"), program.Path().string());
  EXPECT_EQ(InstrumentBaseFolder(program.File("missing"), "/home/u/data"), "/home/u/data");
}

}  // namespace
}  // namespace varnelle
