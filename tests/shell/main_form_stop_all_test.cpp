/*
 * Tests the main window's "Стоп всё" and "Возобновить торговлю". The fixture stores settings that
 * send transactions by writing the terminal's transaction file, and OpenTradingCard sets up a card
 * with one active robot and one live order. The halt flag is process-wide, so the destructor
 * re-arms it and each test starts with trading allowed. The last test sends the same stop through
 * the window's local socket.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "DeskHalt.h"
#include "GlobalSettings.h"
#include "StopAllCommand.h"
#include "StrategyItem.h"
#include "TableManager.h"
#include "TextEncoding.h"
#include "WorkstationFixture.h"

// "Стоп всё" and "Возобновить торговлю" of the main window, over a card connected through the
// terminal's transaction file, and the same stop reached over the window's local socket.
namespace varnelle {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;
using test_support::Workstation;

// The time comes from the fixture clock. Each count of 1 matches OpenTradingCard: one live order,
// one robot with its market maker on, and one card.
constexpr const char* kStopLine =
    "Стоп всё 12:44:30: торговля остановлена, снято заявок 1, остановлено роботов 1, "
    "инструментов 1";

class MainFormStopAllTest : public testing::Test {
 protected:
  MainFormStopAllTest()
      : store(std::make_unique<QSettings>(QString::fromStdString(ws.folder.File("Varnelle.conf")),
                                          QSettings::IniFormat),
              ws.folder.File("program")) {
    // The text-file connection needs the tr_files folder and the trans.tri file to exist before
    // the form starts.
    std::filesystem::create_directories(ws.folder.Path() / "quik" / "tr_files");
    ws.folder.Write("quik/tr_files/trans.tri", "");
    TGlobalSettings values = store.Values();
    values.TerminalPath = ws.folder.File("quik");
    values.TerminalConnect = true;
    values.TerminalConnectionType = TTerminalConnectionType::TextFile;
    values.SendTransantion = true;
    values.AccountForts = "SPBFUT00abc";
    store.Store(values);
    form = ws.Start();
    form->SetGlobalSettings(store);
  }
  // Without this, a halt would carry into the next test in the same process.
  ~MainFormStopAllTest() override { ProcessDeskHalt().Rearm(); }

  QAction& Action(const char* name) { return test_support::Action(*form, name); }
  QLabel& Indicator() { return *form->findChild<QLabel*>("HaltIndicator"); }
  std::string TransFile() const {
    // The terminal's file is in CP1251, so it is converted before substrings are searched.
    return Cp1251ToUtf8(TempFolder::Read(ws.folder.File("quik/tr_files/trans.tri")));
  }
  // A card of RTS with the strategy "Дельта", its market maker on and one live order of it
  // at the terminal.
  TStrategyItem& OpenTradingCard() {
    const std::string settings = ws.WriteInstrument("RTS", "RTS");
    // Two strategy lines; the second, "Дельта", becomes trader 1, the trader whose market maker is
    // switched on.
    ws.folder.Write("RTS/settings/data/PortfelList.txt",
                    "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
                    "Дельта|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n");
    ws.prompt.files = {settings};
    Action("mnuOpen").trigger();
    TStrategyItem& card = *form->StrategyMap().at(0);
    card.StartDde();
    // This gives the stop one robot to switch off.
    card.GetStrategyManager()->GetTrader(1).MarketMakerParams.FActive = 1;
    TVariantTable orders;
    orders.RowCount = 1;
    orders.ColCount = 16;
    // Sixteen cells in one row. The order key is 1001 and the account matches the stored
    // AccountForts, so the stop finds the order and cancels it.
    orders.Cells = {std::string("RIM4"),
                    std::string("RIM4"),
                    std::string("SPBFUT"),
                    std::string("SPBFUT00abc"),
                    1001.0,
                    std::string("15.05.2034"),
                    std::string("12:40:00"),
                    std::string(),
                    std::string("Купля"),
                    98000.0,
                    1.0,
                    1.0,
                    98000.0,
                    std::string("RTS_1"),
                    std::string("Активна"),
                    50000001.0};
    form->TableMgr()->Deliver("[RTS]OrderList", {0, 1, 15, 1}, orders);
    return card;
  }

  Workstation ws;
  TGlobalSettingsStore store;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormStopAllTest, StopAllIsOneActionOnTheToolBarAndInTheTradingMenu) {
  QAction& stop = Action("mnuStopAll");
  EXPECT_EQ(stop.text(), "Стоп всё");
  EXPECT_EQ(stop.shortcut(), QKeySequence(Qt::Key_F12));
  EXPECT_EQ(stop.shortcutContext(), Qt::ApplicationShortcut);
  EXPECT_TRUE(stop.isEnabled());
  EXPECT_TRUE(form->findChild<QMenu*>("mnuTrading")->actions().contains(&stop));
  EXPECT_TRUE(form->findChild<QToolBar*>("MainToolBar")->actions().contains(&stop));
  // Read on the tool bar, not guessed from an icon.
  auto* button = form->findChild<QToolButton*>("tbStopAll");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(button->text(), "Стоп всё");
  EXPECT_EQ(Action("mnuRearm").text(), "Возобновить торговлю");
  EXPECT_FALSE(Action("mnuRearm").isEnabled()) << "nothing to re-arm";
  EXPECT_FALSE(Indicator().isVisible());
}

// The stop asks nothing, cancels the order, switches off the market maker and blocks market orders
// until the trader re-arms.
TEST_F(MainFormStopAllTest, StopAllAsksNothingStopsTheCardAndTheDeskUntilTheTraderReArms) {
  TStrategyItem& card = OpenTradingCard();
  card.SetSelectedTrader(1);
  const std::size_t asked = ws.prompt.asked.size();
  Action("mnuStopAll").trigger();

  EXPECT_EQ(ws.prompt.asked.size(), asked) << "the stop asks nothing";
  EXPECT_TRUE(ProcessDeskHalt().Halted());
  EXPECT_TRUE(ws.LogHas(kStopLine));
  EXPECT_EQ(card.GetStrategyManager()->GetTrader(1).MarketMakerParams.FActive, 0);
  EXPECT_TRUE(Indicator().isVisible());
  EXPECT_EQ(Indicator().text(), "ТОРГОВЛЯ ОСТАНОВЛЕНА");
  EXPECT_EQ(Indicator().toolTip(), "Стоп всё 12:44:30");
  EXPECT_FALSE(Action("mnuBuyMarket").isEnabled());
  EXPECT_FALSE(Action("mnuSellMarket").isEnabled());
  // The cancel transaction is checked only after the clock moves on by one second.
  ws.clock.Advance(1s);
  EXPECT_NE(TransFile().find("ORDER_KEY=1001; TRANS_ID="), std::string::npos) << TransFile();

  // Re-arming asks; "No" leaves the desk stopped.
  QAction& rearm = Action("mnuRearm");
  ASSERT_TRUE(rearm.isEnabled());
  // The first re-arm gets the default "No", so the desk stays stopped.
  rearm.trigger();
  ASSERT_EQ(ws.prompt.asked.size(), asked + 1);
  EXPECT_TRUE(ProcessDeskHalt().Halted());
  ws.prompt.answers = {true};
  rearm.trigger();
  EXPECT_FALSE(ProcessDeskHalt().Halted());
  EXPECT_FALSE(Indicator().isVisible());
  EXPECT_FALSE(rearm.isEnabled());
  // The re-arm time is one second after the stop, because the clock was advanced above.
  EXPECT_TRUE(ws.LogHas("Торговля возобновлена 12:44:31 (была остановлена: Стоп всё 12:44:30)"));
  // Re-arming does not switch the market maker back on.
  EXPECT_EQ(card.GetStrategyManager()->GetTrader(1).MarketMakerParams.FActive, 0);
  // After re-arming, the buy action is enabled exactly when the card can trade at market.
  EXPECT_TRUE(Action("mnuBuyMarket").isEnabled() == card.CanTradeMarket());
}

TEST_F(MainFormStopAllTest, TheLocalSocketCommandStopsTheDeskAsTheButtonDoes) {
  OpenTradingCard();
  TempFolder runtime;
  const QString name = QString::fromStdString(runtime.File("desk"));
  // The socket name is a path in its own temporary folder.
  ASSERT_TRUE(form->ListenDeskCommands(name));

  const test_support::CommandOutcome done = test_support::RunStopAll(name);
  EXPECT_EQ(done.code, 0) << done.err;
  // The command prints the same stop line that is logged, followed by a newline.
  EXPECT_EQ(done.out, std::string(kStopLine) + "\n");
  EXPECT_TRUE(ProcessDeskHalt().Halted());
  EXPECT_TRUE(Indicator().isVisible());
  EXPECT_TRUE(ws.LogHas(kStopLine));

  // A second window of the same user finds the name taken and says so.
  Workstation other;
  auto second = other.Start();
  // A second window under the same name fails to listen and logs why.
  EXPECT_FALSE(second->ListenDeskCommands(name));
  EXPECT_TRUE(other.LogHas("другое запущенное рабочее место"));
}

}  // namespace
}  // namespace varnelle
