/*
 * Configures a terminal that takes transactions through a text file in the temp folder, opens a
 * card and feeds its tables through the table manager. The tests then drive the trading commands
 * and check the transaction file, the strategy grid and the modal windows. The fixture writes the
 * global settings before it starts the form. OpenCard supplies the fresh candle and board tables
 * the market commands need. Modal windows are closed by a polling timer, because triggering their
 * command blocks until they close.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "GlobalSettings.h"
#include "StrategyItem.h"
#include "TableManager.h"
#include "TextEncoding.h"
#include "WorkstationFixture.h"

// "Купить по рынку" and "Продать по рынку" of the menu "Торговля": one futures of the active
// card's underlying for its selected strategy, through the terminal's transaction file.
namespace varnelle {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;
using test_support::Workstation;

// These are the exact questions the scripted prompt records, and they show which command asked.
constexpr const char* kBuyQuestion = "Вы действительно желаете совершить покупку базового актива ?";
constexpr const char* kSellQuestion =
    "Вы действительно желаете совершить продажу базового актива ?";

class MainFormTradingTest : public testing::Test {
 protected:
  // store is built from an ini file and a program folder under the workstation's temp folder, so
  // ws must be declared before it. The terminal folder and an empty transaction file exist before
  // the settings point at them and the form starts.
  MainFormTradingTest()
      : store(std::make_unique<QSettings>(QString::fromStdString(ws.folder.File("Varnelle.conf")),
                                          QSettings::IniFormat),
              ws.folder.File("program")) {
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

  QAction& Action(const char* name) { return test_support::Action(*form, name); }
  // The transaction file is written in CP1251 and is converted here, so tests compare UTF-8 text.
  std::string TransFile() const {
    return Cp1251ToUtf8(TempFolder::Read(ws.folder.File("quik/tr_files/trans.tri")));
  }
  // A card of RTS, slippage 250, with the strategy "Дельта" hedged in the June series, its newest
  // candle closing at 98 650.
  TStrategyItem& OpenCard() {
    const std::string settings = ws.WriteInstrument("RTS", "RTS");
    // Slippage is appended to the instrument settings before the card opens, so the card reads it
    // on open.
    std::ofstream(settings, std::ios::app) << "Slippage=250\r\n";
    // Row 0 is the combined portfolio and row 1 is the strategy that trades, selected later as
    // trader 1.
    ws.folder.Write("RTS/settings/data/PortfelList.txt",
                    "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
                    "Дельта|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n");
    ws.prompt.files = {settings};
    Action("mnuOpen").trigger();
    TStrategyItem& card = *form->StrategyMap()[0];
    card.StartDde();
    TVariantTable candles;
    candles.RowCount = 3;
    candles.ColCount = 9;
    // Three rows of nine cells: a first row of zeros, then the newest candle closing at 98650,
    // then an older one at 98600.
    candles.Cells = {
        std::string("RIM4"), 0.0,        0.0,      0.0,     0.0,     0.0,     0.0,     0.0, 0.0,
        std::string("RIM4"), 20340515.0, 124400.0, 98650.0, 98650.0, 98650.0, 98650.0, 0.0, 986.5,
        std::string("RIM4"), 20340515.0, 124300.0, 98600.0, 98600.0, 98600.0, 98600.0, 0.0, 986.0};
    form->TableMgr()->Deliver("[RTS]CandleSeries", {0, 0, 8, 2}, candles);
    // A board line just now too: market orders go only while both tables are fresh.
    TVariantTable board;
    board.RowCount = 1;
    board.ColCount = 18;
    board.Cells = {100.0,
                   120.0,
                   110.0,
                   110.0,
                   10.0,
                   1.0,
                   100000.0,
                   90.0,
                   100.0,
                   95.0,
                   95.0,
                   10.0,
                   1.0,
                   std::string("15.06.2034"),
                   20.0,
                   31.0,
                   std::string("RI100000BF4"),
                   std::string("RI100000BR4")};
    form->TableMgr()->Deliver("[RTS]Desc_1", {0, 1, 17, 1}, board);
    return card;
  }

  Workstation ws;
  TGlobalSettingsStore store;
  std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTradingTest, MarketOrdersGoForTheSelectedStrategyAfterTheTradersYes) {
  TStrategyItem& card = OpenCard();
  QAction& buy = Action("mnuBuyMarket");
  QAction& sell = Action("mnuSellMarket");
  // The combined portfolio trades nothing.
  EXPECT_FALSE(buy.isEnabled());
  // Selecting the second strategy enables both commands; the combined portfolio left them off.
  card.SetSelectedTrader(1);
  ASSERT_TRUE(buy.isEnabled());
  ASSERT_TRUE(sell.isEnabled());

  buy.trigger();  // unscripted: "No"
  EXPECT_EQ(ws.prompt.asked.back(), kBuyQuestion);
  // The clock is moved well past the point where a write would come, so the empty file shows that
  // a No sends nothing.
  ws.clock.Advance(1s);
  EXPECT_EQ(TransFile(), "");
  EXPECT_EQ(card.GridPortfel().Cell(5, 1), "");

  // Two Yes answers cover the buy and then the sell.
  ws.prompt.answers = {true, true};
  buy.trigger();
  sell.trigger();
  EXPECT_EQ(ws.prompt.asked.back(), kSellQuestion);
  ws.clock.Advance(400ms);
  const std::string lines = TransFile();
  EXPECT_TRUE(ws.prompt.shown.empty()) << ws.prompt.shown.front();
  // The newest close with the settings' slippage of 250 either way.
  EXPECT_NE(lines.find("CLIENT_CODE=RTS_1; TYPE=L;"), std::string::npos) << lines;
  // The buy is 98650 + 250 = 98900 and the sell is 98650 − 250 = 98400, one lot each.
  EXPECT_NE(lines.find("SECCODE=RIM4; ACTION=NEW_ORDER; OPERATION=B; PRICE=98900; QUANTITY=1;\r\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("SECCODE=RIM4; ACTION=NEW_ORDER; OPERATION=S; PRICE=98400; QUANTITY=1;\r\n"),
            std::string::npos)
      << lines;
  // Both futures are in the strategy.
  EXPECT_EQ(card.GridPortfel().Cell(5, 1), "RIM4");
  // The strategy grid then holds the future with quantities 1 and -1, one for each order.
  EXPECT_EQ(card.GridPortfel().Cell(6, 1), "1");
  EXPECT_EQ(card.GridPortfel().Cell(6, 2), "-1");
}

TEST_F(MainFormTradingTest, WithoutAConnectedCardTheCommandsStayDisabled) {
  // The terminal path points at a folder that does not exist before the card opens, so the card
  // never connects.
  TGlobalSettings values = store.Values();
  values.TerminalPath = ws.folder.File("absent");
  store.Store(values);
  TStrategyItem& card = OpenCard();
  card.SetSelectedTrader(1);
  EXPECT_FALSE(Action("mnuBuyMarket").isEnabled());
  EXPECT_FALSE(Action("mnuSellMarket").isEnabled());
}

// The window is modal: what it shows is read, then it is closed, from inside its own loop.
TEST_F(MainFormTradingTest, TransactionsCommandOpensTheActiveCardsManagerWindow) {
  QAction& command = Action("mnuTransactions");
  EXPECT_FALSE(command.isEnabled());
  TStrategyItem& card = OpenCard();
  ASSERT_TRUE(command.isEnabled());
  ASSERT_NE(card.GetTransanctionManager(), nullptr);

  QString caption;
  bool visibleToManager = false;
  // command.trigger blocks in the modal window's own loop. A 10 ms timer finds the window from
  // inside that loop, records the caption and whether the manager reports its interface visible,
  // then closes the window.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) return;
    caption = window->windowTitle();
    visibleToManager = card.GetTransanctionManager()->InterfaceVisible();
    window->close();
  });
  closer.start();
  command.trigger();
  closer.stop();
  EXPECT_EQ(caption, "Transanction Manager");
  EXPECT_TRUE(visibleToManager);
  // Once the window has closed, the manager no longer reports its interface visible.
  EXPECT_FALSE(card.GetTransanctionManager()->InterfaceVisible());

  ws.prompt.answers = {true};
  // Emitting the tab close request with a Yes answer closes the card and leaves no active card, so
  // the command goes disabled.
  form->findChild<QTabWidget*>("CardPanel")->tabCloseRequested(0);
  EXPECT_FALSE(command.isEnabled());
}

// The market maker's window of the active card, modal like the manager's.
TEST_F(MainFormTradingTest, MarketMakerCommandOpensTheActiveCardsMakerWindow) {
  QAction& command = Action("mnuMarketMaker");
  EXPECT_FALSE(command.isEnabled());
  OpenCard();
  ASSERT_TRUE(command.isEnabled());

  QString caption;
  QString page;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) return;
    caption = window->windowTitle();
    // The maker window must open on its open-positions page.
    if (auto* pages = window->findChild<QTabWidget*>("PageControl"))
      page = pages->tabText(pages->currentIndex());
    window->close();
  });
  closer.start();
  command.trigger();
  closer.stop();
  EXPECT_EQ(caption, "Market Maker");
  EXPECT_EQ(page, "Открытые позции");

  ws.prompt.answers = {true};
  form->findChild<QTabWidget*>("CardPanel")->tabCloseRequested(0);
  EXPECT_FALSE(command.isEnabled());
}

}  // namespace
}  // namespace varnelle
