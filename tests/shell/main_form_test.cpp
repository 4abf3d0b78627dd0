/*
 * Drives the main window through its public commands and checks what a user sees: menus, tool bar
 * hints, status panels, the caption, and the questions asked through a scripted prompt. Most tests
 * share MainFormTest, whose workstation supplies the prompt, a manual clock, a logger and a temp
 * folder, and starts the form. Cards are opened by giving the prompt instrument files and then
 * triggering the open command. The table service is checked both through the form's table manager
 * and through a real client socket. Termination signals are raised against the test process
 * itself.
 */
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <csignal>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "InstrumentManager.h"
#include "MainForm.h"
#include "PokeClient.h"
#include "ScriptedPrompt.h"
#include "SignalWatcher.h"
#include "StrategyItem.h"
#include "TableManager.h"
#include "WorkstationFixture.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

using test_support::CardPanel;
using test_support::TempFolder;

// One line per menu entry: object name, text and the states a user would notice.
QStringList Describe(const QMenu& menu) {
  QStringList items;
  for (const QAction* action : menu.actions()) {
    // Separators become a bare dash, so an expected list shows where the menu is split.
    if (action->isSeparator()) {
      items << "-";
      continue;
    }
    // The object name comes first, so each expected item also names the action a test would look
    // up.
    QString item = action->objectName() + " " + action->text();
    // A hidden action also reports itself disabled, so only a visible one shows that state.
    if (!action->isVisible()) {
      item += " [hidden]";
    } else if (!action->isEnabled()) {
      item += " [disabled]";
    }
    items << item;
  }
  return items;
}

using test_support::AnyPort;

// Members are initialised in declaration order: the workstation, then the reference to its prompt,
// then the started form, then the form reference. Reordering them would bind a reference to an
// object not yet built.
class MainFormTest : public ::testing::Test {
 protected:
  // Looks up an action of the started form by object name through the shared helper.
  QAction& Action(const char* objectName) { return test_support::Action(form_, objectName); }

  test_support::Workstation ws_;
  test_support::ScriptedPrompt& prompt_ = ws_.prompt;
  std::unique_ptr<TMainForm> started_ = ws_.Start();
  TMainForm& form_ = *started_;
};

// Each case builds its own window from a program path alone, with no settings folder, so the
// caption and the service name depend only on the file name. An unknown name gets the plain
// caption with no version, paired with the other service name.
TEST(MainFormCaption, NamesTheProgramAndItsTableServiceAfterTheFile) {
  const struct {
    const char* file;
    QString caption;
    const char* service;
  } cases[] = {{"/usr/bin/Kestrune", QStringLiteral("Kestrune (версия: 7.2.0)"), "Kestrune"},
               {"/usr/bin/Varnelle", QStringLiteral("Varnelle (версия: 7.2.0)"), "Varnelle"},
               {"/usr/bin/trader", "Varnelle", "Kestrune"}};
  for (const auto& c : cases) {
    test_support::ScriptedPrompt prompt;
    ManualClock clock;
    TMainForm form(c.file, AnyPort(), prompt, clock, "/nonexistent");
    EXPECT_EQ(form.windowTitle(), c.caption) << c.file;
    EXPECT_EQ(form.TableMgr()->Server()->ServiceName(), c.service) << c.file;
  }
}

TEST(MainFormStart, TableServicePortInUseIsShownAndTheWindowStillWorks) {
  // Listening on port 0 lets the system pick a free port. The form is then told to use that port,
  // so its own service cannot bind it.
  QTcpServer occupant;
  ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
  PokeServerConfig config;
  config.port = occupant.serverPort();
  test_support::ScriptedPrompt prompt;
  ManualClock clock;
  TMainForm form("/opt/varnelle/Varnelle", config, prompt, clock, "/nonexistent");
  form.resize(1024, 768);
  form.show();
  // The failure is shown only once the window is up, so the test waits up to five seconds for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.shown.empty(); }, 5000));
  ASSERT_EQ(prompt.shown.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this checks that the message
  // opens with the registration failure line. The port must appear somewhere after it.
  EXPECT_EQ(prompt.shown[0].rfind("Не удалось зарегистрировать имя DDE-сервиса 'Varnelle'\n", 0),
            0u)
      << prompt.shown[0];
  EXPECT_NE(prompt.shown[0].find(std::to_string(config.port)), std::string::npos);
  EXPECT_EQ(form.findChild<QLabel*>("StatusPanel2")->text(),
            QStringLiteral("Не удалось зарегистрировать имя DDE-сервиса 'Varnelle'"));
  // Showing the window a second time must not repeat the message.
  form.hide();
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt.shown.size(), 1u) << "told once";
}

// The "?" menu has nothing to offer yet, so it is not shown.
TEST_F(MainFormTest, MenuBarHasTheMenusInOrder) {
  QStringList titles;
  for (const QAction* action : form_.menuBar()->actions())
    titles << action->text() + (action->isVisible() ? "" : " [hidden]");
  EXPECT_EQ(titles,
            QStringList({QStringLiteral("Инструменты"), QStringLiteral("Торговля"),
                         QStringLiteral("Моделирование"), QStringLiteral("Опции"), "? [hidden]"}));
}

// One row of the parameterised menu test: the menu's object name and the list Describe should
// produce for it.
struct MenuCase {
  const char* objectName;
  QStringList items;
};

// Lets gtest print a case by its menu name instead of its raw bytes.
void PrintTo(const MenuCase& c, std::ostream* out) {
  *out << c.objectName;
}

class MainFormMenus : public MainFormTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MainFormMenus, HoldTheirItemsWithStartingStates) {
  // The menu is found by object name anywhere under the form, so a missing or renamed menu fails
  // the assert rather than crashing.
  const auto* menu = form_.findChild<QMenu*>(GetParam().objectName);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Describe(*menu), GetParam().items);
}

// Items whose features are not built yet are shown disabled, never enabled and inert.
const MenuCase kMenuCases[] = {
    {"mnuTools",
     {QStringLiteral("mnuOpen Открыть"), QStringLiteral("mnuOpenAll Открыть все"),
      QStringLiteral("mnuSave Сохранить"), QStringLiteral("mnuSaveAll Сохранить все"),
      QStringLiteral("mnuClose Закрыть"), QStringLiteral("mnuCloseAll Закрыть все"), "-",
      QStringLiteral("mnuStartDdeExport Запустить DDE экспорт [disabled]"),
      QStringLiteral("mnuStopDdeExport Остановить DDE экспорт [disabled]"), "-",
      QStringLiteral("mnuExit Выход")}},
    {"mnuTrading",
     {QStringLiteral("mnuTransactions Управление транзанкциями [disabled]"),
      QStringLiteral("mnuMarketMaker Маркет мейкер [disabled]"),
      QStringLiteral("mnuClientPositions Позиции по клиентским счетам [hidden]"),
      QStringLiteral("mnuBuyMarket Купить по рынку [disabled]"),
      QStringLiteral("mnuSellMarket Продать по рынку [disabled]"), "-",
      QStringLiteral("mnuStopAll Стоп всё"),
      QStringLiteral("mnuRearm Возобновить торговлю [disabled]")}},
    {"mnuSimulation",
     {QStringLiteral("mnuStartSimulation Запустить [disabled]"),
      QStringLiteral("mnuStopSimulation Остановить [disabled]"),
      QStringLiteral("mnuPauseSimulation Пауза [disabled]"),
      QStringLiteral("mnuTestResults Результаты тестирования [disabled]"),
      QStringLiteral("mnuHistoricalVolatility Историческая волатильность [hidden]"),
      QStringLiteral("mnuStatistics Статистические расчеты [hidden]")}},
    {"mnuOptions",
     {QStringLiteral("mnuStrategies Список стратегий"),
      QStringLiteral("mnuMessageLog Журнал сообщений"),
      QStringLiteral("mnuAlertService Служба оповещений [disabled]"),
      QStringLiteral("mnuSettings Настройки")}},
    {"mnuHelp", {}},
};

// Test names come from the object names, so a failing case reads as the menu it checks.
INSTANTIATE_TEST_SUITE_P(Menus, MainFormMenus, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.objectName); });

TEST_F(MainFormTest, StatusBarPanelsKeepTheirWidthsLeftToRightAndTheLastTakesTheRest) {
  // The panel count comes from the form. Only the panels before the last have fixed widths, listed
  // here in order.
  const int widths[] = {115, 135, 420, 60};
  // previousRight holds the last pixel of the panel before and starts at -1, so the first panel
  // may sit at x 0. Each panel must start to the right of it, so panels neither overlap nor swap
  // places.
  int previousRight = -1;
  const QLabel* panel = nullptr;
  for (int i = 0; i < TMainForm::kStatusPanelCount; ++i) {
    panel = form_.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    ASSERT_NE(panel, nullptr) << i;
    if (i < TMainForm::kStatusPanelCount - 1) {
      EXPECT_EQ(panel->width(), widths[i]) << i;
    }
    EXPECT_TRUE(panel->isVisible()) << i;
    EXPECT_GT(panel->x(), previousRight) << i;
    previousRight = panel->x() + panel->width() - 1;
  }
  // The window is 1024 wide: the last panel reaches to the size grip.
  EXPECT_GT(panel->width(), 200);
  // Ending within 40 pixels of the status bar's right edge leaves room for the size grip.
  EXPECT_GT(previousRight, form_.statusBar()->width() - 40);
}

// Each panel is at least as wide as what it shows, whatever the font: the card's feed
// times in panel 3, the chart read-out in panels 1 and 2, in a window as wide as a
// trader's screen.
TEST_F(MainFormTest, StatusTextsAreShownWhole) {
  // The window is widened so the panels can grow and still fit on one line.
  form_.resize(1600, 900);
  // Opening a card fills panel 3 with the card's feed times.
  prompt_.files = {ws_.WriteInstrument("RTS", "RTS")};
  Action("mnuOpen").trigger();
  form_.SetStatusPanelText(1, QStringLiteral("Базовый актив: 100000"));
  form_.SetStatusPanelText(
      2, QStringLiteral("На экспирацию: -1 234 567,89   Профиль: -1 234 567,89   Сценарий: "
                        "-1 234 567,89"));
  const auto panel = [&](int i) {
    return form_.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
  };
  // The fit checks below only mean something once panel 3 really holds the card's text.
  ASSERT_TRUE(
      panel(3)->text().startsWith(QStringLiteral("Базовый актив: 15.05.2034 00:01:00   "
                                                 "Доска опционов: ")))
      << panel(3)->text().toStdString();
  // A panel fits when the width inside its frame is at least the pixel advance of its text in its
  // own font.
  const auto fits = [&](int i) {
    const QLabel* p = panel(i);
    return p->contentsRect().width() >= p->fontMetrics().horizontalAdvance(p->text());
  };
  // Layout settles through the event loop, so the test waits until the three filled panels fit and
  // only then checks every panel.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fits(1) && fits(2) && fits(3); }));
  for (int i = 0; i < TMainForm::kStatusPanelCount; ++i) EXPECT_TRUE(fits(i)) << i;
  // The long read-out needs more than panel 2's starting 420 pixels, so the panel has grown.
  EXPECT_GT(panel(2)->width(), 420);

  // A shorter read-out leaves the panel as wide, so the panels right of it stay in place.
  QCoreApplication::processEvents();
  const int x3 = panel(3)->x();
  form_.SetStatusPanelText(2, QStringLiteral("Профиль: 1"));
  QCoreApplication::processEvents();
  EXPECT_EQ(panel(3)->x(), x3);
}

TEST_F(MainFormTest, StatusPanelShowsTheTextWrittenIntoIt) {
  form_.SetStatusPanelText(2, QStringLiteral("Связь с терминалом установлена"));
  form_.SetStatusPanelText(3, "12:00");
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel2")->text(),
            QStringLiteral("Связь с терминалом установлена"));
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel3")->text(), "12:00");
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel0")->text(), "");
  // An index equal to the panel count is one past the last panel, and it throws rather than being
  // ignored.
  EXPECT_THROW(form_.SetStatusPanelText(TMainForm::kStatusPanelCount, "x"), std::out_of_range);
}

TEST_F(MainFormTest, ToolBarButtonsCarryTheirHintsAndAnImage) {
  const auto* bar = form_.findChild<QToolBar*>("MainToolBar");
  ASSERT_NE(bar, nullptr);
  QStringList hints;
  for (const QAction* action : bar->actions()) {
    // Separators and actions without a tool tip are skipped, so only the buttons with hints are
    // listed. Each listed button must also carry an icon.
    if (action->isSeparator() || action->toolTip().isEmpty()) continue;
    hints << action->toolTip() + (action->isEnabled() ? "" : " [disabled]");
    EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
  }
  EXPECT_EQ(
      hints,
      QStringList(
          {QStringLiteral("Открыть инструмент"), QStringLiteral("Сохранить настройки инструмента"),
           QStringLiteral("Управление транзанкциями [disabled]"),
           QStringLiteral("Маркет мейкер [disabled]"), QStringLiteral("Купить по рынку [disabled]"),
           QStringLiteral("Продать по рынку [disabled]"),
           QStringLiteral("Стоп всё: остановить роботов и снять все заявки (F12)"),
           QStringLiteral("Список стратегий"),
           QStringLiteral("Журнал сообщений"), QStringLiteral("Служба оповещений [disabled]"),
           QStringLiteral("Показать эквити портфеля [disabled]"),
           QStringLiteral("Настройки инструмента"),
           QStringLiteral("Управление DDE экспортом [disabled]"),
           QStringLiteral("Выйти из программы")}));
}

// The card's half of the commands: they start and stop the active card's table intake.
TEST_F(MainFormTest, DdeCommandsStartAndStopTheActiveCardsIntake) {
  QAction& start = Action("mnuStartDdeExport");
  QAction& stop = Action("mnuStopDdeExport");
  // Both commands start disabled because no card is open yet.
  EXPECT_FALSE(start.isEnabled());
  EXPECT_FALSE(stop.isEnabled());
  prompt_.files = {ws_.WriteInstrument("RTS", "RTS"), ws_.WriteInstrument("Si", "Si")};
  Action("mnuOpen").trigger();
  TStrategyItem& rts = *form_.StrategyMap()[0];
  ASSERT_FALSE(rts.IsDdeStarted()) << "intake off by its settings";
  EXPECT_TRUE(start.isEnabled());
  EXPECT_FALSE(stop.isEnabled());

  start.trigger();
  EXPECT_TRUE(rts.IsDdeStarted());
  // Once intake starts, the table manager accepts pokes on topics prefixed with the card's name in
  // brackets, for both the board and the candle series.
  EXPECT_EQ(form_.TableMgr()->PokeDecision("[RTS]Desc_1"), paAccept);
  EXPECT_EQ(form_.TableMgr()->PokeDecision("[RTS]CandleSeries"), paAccept);
  EXPECT_FALSE(start.isEnabled());
  EXPECT_TRUE(stop.isEnabled());

  // The commands follow the tab shown.
  Action("mnuOpen").trigger();
  TStrategyItem& si = *form_.StrategyMap()[1];
  EXPECT_TRUE(start.isEnabled());
  start.trigger();
  EXPECT_TRUE(si.IsDdeStarted());
  // With the first tab shown again, stop acts on that card only. The second card's intake and its
  // pokes are left untouched.
  CardPanel(form_).setCurrentIndex(0);
  stop.trigger();
  EXPECT_FALSE(rts.IsDdeStarted());
  EXPECT_TRUE(si.IsDdeStarted());
  EXPECT_EQ(form_.TableMgr()->PokeDecision("[RTS]Desc_1"), paReject);
  EXPECT_EQ(form_.TableMgr()->PokeDecision("[Si]Desc_1"), paAccept);
  EXPECT_TRUE(start.isEnabled());

  // Closing every card leaves no active card, so both commands go disabled again.
  form_.GetInstrumentManager().CloseAll();
  EXPECT_FALSE(start.isEnabled());
  EXPECT_FALSE(stop.isEnabled());
}

TEST_F(MainFormTest, MarketOrdersStayDisabledWithoutAConnectedCard) {
  // Several strategy ids, including ones with no card behind them, are selected while no card is
  // open. The market commands must stay disabled for each one.
  for (const int id : {3, 0, 1}) {
    form_.SetSelectedStrategyId(id);
    EXPECT_FALSE(Action("mnuBuyMarket").isEnabled()) << id;
    EXPECT_FALSE(Action("mnuSellMarket").isEnabled()) << id;
  }
}

TEST_F(MainFormTest, ExitAsksAndDeclinedLeavesTheWindowAndItsCardOpen) {
  prompt_.files = {ws_.WriteInstrument("RTS", "RTS")};
  Action("mnuOpen").trigger();
  Action("mnuExit").trigger();  // unscripted: "No"
  form_.close();
  // The open dialog's title comes first. The exit question follows twice, once for the menu
  // command and once for the window close, and both get No.
  EXPECT_EQ(prompt_.asked, std::vector<std::string>(
                               {"Открыть", TMainForm::kExitQuestion, TMainForm::kExitQuestion}));
  EXPECT_TRUE(form_.isVisible());
  EXPECT_EQ(form_.StrategyMap().size(), 1u);
  EXPECT_TRUE(form_.StrategyMap()[0]->IsApplicationLoaded());

  // With a Yes scripted, the exit command is queued so that it runs inside a local event loop. The
  // quit is queued after it, so the loop ends only once the exit has been handled.
  prompt_.answers = {true};
  QEventLoop loop;
  QMetaObject::invokeMethod(&Action("mnuExit"), &QAction::trigger, Qt::QueuedConnection);
  QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  loop.exec();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(form_.StrategyMap().empty());
  // Only one more question is asked, because the close that follows a confirmed exit does not ask
  // again.
  EXPECT_EQ(prompt_.asked.size(), 4u) << "the window closes without asking again";
}

TEST_F(MainFormTest, ClosingTheWindowOtherwiseAlsoAsksAndClosesTheCards) {
  prompt_.files = {ws_.WriteInstrument("RTS", "RTS")};
  Action("mnuOpen").trigger();
  // A direct window close asks the same question. With Yes, the cards close and the open list
  // keeps the card's settings file as one CRLF-terminated line for the next start.
  prompt_.answers = {true};
  form_.close();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(form_.StrategyMap().empty());
  EXPECT_EQ(TempFolder::Read(ws_.OpenListFile()), ws_.folder.File("conf/RTS.ini") + "\r\n");
}

// Shutdown and logout: the cards save and close as at exit, without the question.
TEST(MainFormSignals, TerminationClosesLikeExitWithoutTheQuestion) {
  // Each signal gets a fresh workstation and form, so the first run's state cannot carry into the
  // second.
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    test_support::Workstation ws;
    auto form = ws.Start();
    ws.prompt.files = {ws.WriteInstrument("RTS", "RTS")};
    test_support::Action(*form, "mnuOpen").trigger();
    ASSERT_EQ(form->StrategyMap().size(), 1u);
    const std::string list = ws.folder.File("RTS/settings/data/PortfelList.txt");
    int received = 0;
    // The watcher calls back with the signal number. Closing without the question is the form's
    // response to it.
    const TSignalWatcher watcher({SIGTERM, SIGHUP}, [&](int number) {
      received = number;
      form->CloseWithoutQuestion();
    });
    ::kill(::getpid(), signal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received != 0; }, 5000));
    EXPECT_EQ(received, signal);
    EXPECT_TRUE(form->StrategyMap().empty());
    EXPECT_FALSE(form->isVisible());
    // Only the open dialog asked anything; no exit question was put to the trader.
    EXPECT_EQ(ws.prompt.asked, std::vector<std::string>{"Открыть"});
    // The list is written back in its full form, and the card opens again at the next start.
    EXPECT_NE(TempFolder::Read(list).find("Общий|0,30|0,30|0|18.05.2034|"), std::string::npos);
    EXPECT_EQ(TempFolder::Read(ws.OpenListFile()), ws.folder.File("conf/RTS.ini") + "\r\n");
  }
}

TEST_F(MainFormTest, AskSprStampsDropsRepeatsAndKeepsThirtySevenLines) {
  const struct {
    const char* text;
    bool written;
  } calls[] = {{"a", true}, {"a", false}, {"b", true}, {"a", true}};
  for (const auto& c : calls) EXPECT_EQ(form_.AskSpr(c.text), c.written) << c.text;
  const auto& lines = ws_.logger.Log().Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Each written line carries the clock's time stamp and this prefix.
  EXPECT_EQ(lines[0], "15.05.2034 12:44:30 - TransanctionManager: a");

  // The clock is moved on so the new lines can be told apart from the earlier ones by their stamp.
  ws_.clock.Set(MakeDateTime(MakeDate(2034, 5, 16), 9, 5, 0));
  for (int i = 0; i < 40; ++i) form_.AskSpr("строка " + std::to_string(i));
  // After forty more lines, the newest comes first: index 39 at the front down to index 3 at the
  // back. That is 39 − 3 + 1 = 37 lines, with the older ones and all the earlier lines dropped.
  ASSERT_EQ(lines.size(), TMainForm::kLogLines);
  EXPECT_EQ(lines.front(), "16.05.2034 09:05:00 - TransanctionManager: строка 39");
  EXPECT_EQ(lines.back(), "16.05.2034 09:05:00 - TransanctionManager: строка 3");
}

TEST_F(MainFormTest, AskSprBoundAlsoTrimsLinesOfOtherWriters) {
  // Forty lines from another writer exceed the bound. The test expects each AskSpr call to drop
  // one line: the first "x" brings 41 back to 40, and the repeated "x", though not written, still
  // drops one, leaving 39.
  for (int i = 0; i < 40; ++i) form_.LogMsg("m" + std::to_string(i));
  ASSERT_EQ(ws_.logger.Log().Lines().size(), 40u);
  form_.AskSpr("x");
  form_.AskSpr("x");
  EXPECT_EQ(ws_.logger.Log().Lines().size(), 39u) << "one line per call, repeat or not";
}

TEST_F(MainFormTest, ErrorsNothingHandledGoToTheMessageLog) {
  auto* app = static_cast<TApplication*>(QCoreApplication::instance());
  // The application passes errors that nothing else caught to this handler, which hands them to
  // the form.
  app->SetErrorHandler([this](const std::string& text) { form_.ReportError(text); });
  // The exception is thrown from a timer callback inside the event loop, outside any test code
  // that could catch it.
  QTimer::singleShot(0, [] { throw std::runtime_error("'abc' - неверное число"); });
  const bool logged = QTest::qWaitFor([this] { return !ws_.logger.Log().Lines().empty(); }, 5000);
  // The handler is cleared before any assertion, so a failed assertion cannot leave it bound to
  // this fixture's form after the form is destroyed.
  app->SetErrorHandler({});
  ASSERT_TRUE(logged);
  EXPECT_EQ(ws_.logger.Log().Lines()[0],
            "15.05.2034 12:44:30: Системный монитор: 'abc' - неверное число");
}

// A service on every interface without a token: the trader is asked, and it starts only
// when he says so.
TEST(MainFormStart, AServiceOpenToTheNetworkWithoutATokenStartsOnlyWhenConfirmed) {
  // The question is asked in the form's constructor, before the window is shown. A refusal leaves
  // the table manager without a server. Once the window is shown, a refusal also brings one
  // message and the refusal text in panel 2.
  for (const bool confirmed : {false, true}) {
    PokeServerConfig config;
    config.address = "0.0.0.0";
    config.port = 0;
    test_support::ScriptedPrompt prompt;
    prompt.answers = {confirmed};
    ManualClock clock;
    TMainForm form("/opt/varnelle/Varnelle", config, prompt, clock, "/nonexistent");
    ASSERT_EQ(prompt.asked.size(), 1u) << confirmed;
    EXPECT_NE(prompt.asked[0].find("0.0.0.0:0 без ключа доступа"), std::string::npos)
        << prompt.asked[0];
    EXPECT_EQ(form.TableMgr()->Server() != nullptr, confirmed);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.shown.size(), confirmed ? 0u : 1u);
    EXPECT_EQ(form.findChild<QLabel*>("StatusPanel2")->text().toStdString(),
              confirmed ? "" : TMainForm::kOpenServiceRefused);
  }
  // With a token, or on the loopback address, nothing is asked.
  for (const auto& [address, token] :
       {std::pair{"0.0.0.0", "s3cret"}, std::pair{"127.0.0.1", ""}}) {
    PokeServerConfig config;
    config.address = address;
    config.token = token;
    config.port = 0;
    test_support::ScriptedPrompt prompt;
    ManualClock clock;
    TMainForm form("/opt/varnelle/Varnelle", config, prompt, clock, "/nonexistent");
    EXPECT_TRUE(prompt.asked.empty()) << address;
    EXPECT_NE(form.TableMgr()->Server(), nullptr) << address;
  }
}

TEST_F(MainFormTest, TheTableServicesLinesReachTheMessageLog) {
  test_support::PokeClient client(form_.TableMgr()->Server()->ServerPort());
  // The server refuses this frame, as the closed connection shows. That refusal is logged with the
  // service's prefix and the peer's loopback address.
  client.Send(poke::EncodeFrame(0x42, "x"));
  EXPECT_TRUE(client.ClosedByServer());
  ASSERT_FALSE(ws_.logger.Log().Lines().empty());
  EXPECT_NE(ws_.logger.Log().Lines()[0].find("Сервер данных: 127.0.0.1:"), std::string::npos)
      << ws_.logger.Log().Lines()[0];
}

}  // namespace
}  // namespace varnelle
