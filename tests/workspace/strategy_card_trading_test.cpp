#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <filesystem>

#include "CardTradingFixture.h"
#include "StrategyFrame.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;
using namespace std::chrono_literals;

// A card whose global settings connect it through the terminal's transaction file.
class CardTradingTest : public CardTradingFixture {
 protected:
  CardTradingTest() { terminal.Write("tr_files/trans.tri", kWritten); }
  // Order numbers of the card's page "Заявки", top to bottom.
  std::vector<std::string> Shown() const {
    std::vector<std::string> numbers;
    const StringGrid& grid = card->GridOrderList();
    for (int r = 1; r < grid.RowCount(); ++r)
      if (!grid.Cell(3, r).empty()) numbers.push_back(grid.Cell(3, r));
    return numbers;
  }

  static constexpr const char* kWritten = "written by the terminal\r\n";
};

TEST_F(CardTradingTest, AutoConnectedCardSendsOneOrderPerTickIntoTheTerminalFileAndItsJournal) {
  ConnectThroughFile();
  Open();
  ASSERT_TRUE(Manager().InitStatus());
  EXPECT_TRUE(LogHas("Соединение с терминалом QUIK установлено. Способ подключения - TEXTFILE"));
  const int first = Manager().BuyMarket(1, card->ContractInfo("RIM4"), 1, 100000, 0);
  const int second = Manager().SellMarket(1, card->ContractInfo("RIM4"), 2, 100000, 50);
  ASSERT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(TransFile(), kWritten);

  const std::string buy =
      "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Книга_1; TYPE=L; TRANS_ID=" + std::to_string(first) +
      "; CLASSCODE=SPBFUT; SECCODE=RIM4; ACTION=NEW_ORDER; OPERATION=B; "
      "PRICE=100000; QUANTITY=1;\r\n";
  owner.clock.Advance(200ms);
  EXPECT_EQ(TransFile(), kWritten + buy);
  owner.clock.Advance(200ms);
  const std::string sell =
      "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Книга_1; TYPE=L; TRANS_ID=" + std::to_string(second) +
      "; CLASSCODE=SPBFUT; SECCODE=RIM4; ACTION=NEW_ORDER; OPERATION=S; "
      "PRICE=99950; QUANTITY=2;\r\n";
  EXPECT_TRUE(TransFile().ends_with(sell));

  // The day file of what left the desk, in the strategy folder's "journal".
  const std::string journal = TempFolder::Read(File("journal/orders_2034.05.15.txt"));
  EXPECT_NE(journal.find("TRANS_ID=" + std::to_string(first)), std::string::npos);
  EXPECT_NE(journal.find("TRANS_ID=" + std::to_string(second)), std::string::npos);
}

TEST_F(CardTradingTest, WithoutAutoConnectTheCardsManagerTakesNoOrder) {
  Open();
  ASSERT_NE(card->GetTransanctionManager(), nullptr);
  EXPECT_FALSE(Manager().InitStatus());
  EXPECT_EQ(Manager().BuyMarket(1, card->ContractInfo("RIM4"), 1, 100000, 0), -1);
  owner.clock.Advance(1s);
  EXPECT_EQ(TransFile(), kWritten);
}

TEST_F(CardTradingTest, AFailedConnectionSetsOnlyTheTextsItKnows) {
  ConnectThroughFile();
  owner.terminal.TerminalPath = terminal.File("absent");
  owner.quikStatus.QuikMarketStatus = "OK";
  Open();
  EXPECT_FALSE(Manager().InitStatus());
  EXPECT_EQ(owner.quikStatus.QuikConnectionStatus, "ОШИБКА");
  EXPECT_EQ(owner.quikStatus.QuikMarketStatus, "OK");
  EXPECT_TRUE(LogHas("Неправильно указан путь к файлам транзанкций Quik!"));
}

TEST_F(CardTradingTest, OrderAndTradeTablesComeThroughTheCardsTopicsUntilClose) {
  ConnectThroughFile();
  Open();
  EXPECT_EQ(owner.tables.PokeDecision(kOrderTopic), paAccept);
  EXPECT_EQ(owner.tables.PokeDecision(kTradeTopic), paAccept);
  Orders({Order(1001, "RIM4", "Книга_1"), Order(1002, "RI100000BF4", "Книга_0"),
          Order(1003, "SiM4", "Книга_1"), Order(1004, "rmm4", "Книга_1", "Исполнена")});
  // The combined portfolio shows the card's every order of its instrument, newest first.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1004", "1002", "1001"}));
  card->SetSelectedTrader(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"1004", "1001"}));

  card->Close();
  EXPECT_EQ(owner.tables.PokeDecision(kOrderTopic), paReject);
  EXPECT_EQ(owner.tables.PokeDecision(kTradeTopic), paReject);
}

TEST_F(CardTradingTest, RemovalTakesTheOrderChosenByNumberAfterTheTableGrew) {
  ConnectThroughFile();
  Open();
  Orders({Order(1001, "RIM4", "Книга_1/"), Order(1002, "RIM4", "Книга_0", "Исполнена")});
  StringGrid& grid = card->GridOrderList();
  grid.SetRow(2);
  ASSERT_EQ(grid.Cell(3, 2), "1001");
  Orders({Order(1005, "RIM4", "Книга_0")});
  ASSERT_EQ(grid.Cell(3, grid.Row()), "1001");
  EXPECT_TRUE(card->SelectedOrderRemovable());

  const int kill = card->RemoveSelectedOrder();
  ASSERT_GT(kill, 0);
  owner.clock.Advance(200ms);
  EXPECT_TRUE(TransFile().ends_with(
      "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Книга_1; ORDER_KEY=1001; TRANS_ID=" + std::to_string(kill) +
      "; CLASSCODE=SPBFUT; SECCODE=RIM4; ACTION=KILL_ORDER;\r\n"))
      << TransFile();

  // An executed order cannot be removed.
  for (int r = 1; r < grid.RowCount(); ++r)
    if (grid.Cell(3, r) == "1002") grid.SetRow(r);
  EXPECT_FALSE(card->SelectedOrderRemovable());
  EXPECT_EQ(card->RemoveSelectedOrder(), -1);
}

TEST_F(CardTradingTest, AClosedCardSendsNothingItHadQueued) {
  ConnectThroughFile();
  Open();
  ASSERT_GT(Manager().BuyMarket(1, card->ContractInfo("RIM4"), 1, 100000, 0), 0);
  card->Close();
  EXPECT_EQ(card->GetTransanctionManager(), nullptr);
  owner.clock.Advance(1s);
  EXPECT_EQ(TransFile(), kWritten);
}

TEST_F(CardTradingTest, AMarketOrderNeedsAStrategyTheTradersYesAndFreshData) {
  ConnectThroughFile();
  Open();
  const std::string portfel = card->GridPortfel().Cell(5, 1);
  Deliver(owner.tables, kCandleTopic, {Candle(0, 0, 0), Candle(20340515, 124400, 98650)});
  // The combined portfolio: not even asked.
  card->BuyMarket();
  EXPECT_TRUE(owner.prompt.asked.empty());
  card->SetSelectedTrader(1);
  // The board came a minute and more ago: its prices are not the market's.
  owner.clock.Advance(61s);
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124530, 98650), Candle(20340515, 124400, 98650)});
  owner.prompt.answers = {true};
  card->BuyMarket();
  ASSERT_EQ(owner.prompt.asked.size(), 1u);
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_NE(owner.prompt.shown[0].find("устарели"), std::string::npos) << owner.prompt.shown[0];
  owner.clock.Advance(1s);
  EXPECT_EQ(TransFile(), kWritten);
  EXPECT_EQ(card->GridPortfel().Cell(5, 1), portfel);
}

// Read as an integer, "98650,5" would pass the comma for a thousands mark and 986505 go out.
TEST_F(CardTradingTest, AMarketOrderTakesACloseWithDecimalsAsItIs) {
  ConnectThroughFile();
  Open();
  card->SetSelectedTrader(1);
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124400, 98650.5), Candle(20340515, 124300, 98600)});
  owner.prompt.answers = {true};
  card->BuyMarket();
  EXPECT_TRUE(owner.prompt.shown.empty()) << owner.prompt.shown.front();
  owner.clock.Advance(1s);
  // On the RI tick of 1 point.
  EXPECT_NE(TransFile().find("OPERATION=B; PRICE=98651; QUANTITY=1;"), std::string::npos)
      << TransFile();
  const StringGrid& grid = card->GridPortfel();
  EXPECT_EQ(grid.Cell(5, grid.RowCount() - 1), "RIM4");
  EXPECT_EQ(grid.Cell(7, grid.RowCount() - 1), "98 650,50");
}

// The charts leave out weekend candles, but they are fresh all the same: a market order goes
// on a Saturday the exchange trades (and in the demo).
TEST_F(CardTradingTest, AMarketOrderGoesOnAFreshWeekendCandle) {
  ConnectThroughFile();
  Open();
  card->SetSelectedTrader(1);
  owner.clock.Advance(std::chrono::days(5));  // Saturday 20.05.2034
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340520, 124400, 98650), Candle(20340520, 124300, 98600)});
  owner.prompt.answers = {true};
  card->BuyMarket();
  EXPECT_TRUE(owner.prompt.shown.empty()) << owner.prompt.shown.front();
  owner.clock.Advance(1s);
  EXPECT_NE(TransFile().find("OPERATION=B; PRICE=98650; QUANTITY=1;"), std::string::npos)
      << TransFile();
}

// The card answers the gate from its instrument settings and its portfolios: once a market
// purchase makes the card's futures position reach the limit, the next purchase is refused,
// logged and kept out of the portfolio; a sale, which reduces the position, still goes.
TEST_F(CardTradingTest, TheCardsLimitsAndPositionsStopAPurchaseButNotTheWayOut) {
  ConnectThroughFile();
  Open();
  card->SetSelectedTrader(1);
  Deliver(owner.tables, kBoardTopic, Board());
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124400, 98650), Candle(20340515, 124300, 98600)});
  const int before = card->RiskBook(1, "RIM4").ContractPosition;
  card->GetSettings()->Values().Risk.MaxContractPosition = before + 1;
  owner.prompt.answers = {true, true, true};
  card->BuyMarket();
  const int rows = card->GridPortfel().RowCount();
  EXPECT_EQ(card->RiskBook(1, "RIM4").ContractPosition, before + 1);
  card->BuyMarket();
  EXPECT_EQ(card->GridPortfel().RowCount(), rows);
  EXPECT_TRUE(
      LogHas("Заявка отклонена риск-контролем: покупка 1 RIM4 по 98650: позиция карточки "
             "по контракту станет " +
             std::to_string(before + 2) + " (сейчас " + std::to_string(before + 1) + "), предел " +
             std::to_string(before + 1)));
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_TRUE(owner.prompt.shown[0].starts_with("Заявка отклонена риск-контролем: покупка 1 RIM4"));
  card->SellMarket();
  EXPECT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_EQ(card->GridPortfel().RowCount(), rows + 1);
  owner.clock.Advance(1s);
  const std::string sent = TransFile();
  EXPECT_NE(sent.find("OPERATION=B"), std::string::npos) << sent;
  EXPECT_NE(sent.find("OPERATION=S"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("OPERATION=B"), sent.rfind("OPERATION=B")) << sent;
}

// The grid's context menu on the card's window, on the page "Заявки".
TEST_F(CardTradingTest, TheOrderGridsMenuRemovesOnlyTheActiveOrderRightClicked) {
  ConnectThroughFile();
  Open();
  TStrategyFrame frame(*card);
  frame.resize(1400, 900);
  frame.show();
  frame.findChild<QTabWidget*>("pc2")->setCurrentIndex(2);
  QApplication::processEvents();
  auto* view = frame.findChild<QTableView*>("sgOrderList");
  auto* remove = frame.findChild<QAction*>("mnuRemoveOrder");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(remove, nullptr);
  Orders({Order(1001, "RIM4", "Книга_1/"), Order(1002, "RIM4", "Книга_0", "Исполнена")});
  QApplication::processEvents();
  auto rightClick = [&](int modelRow) {
    const QPoint at = view->visualRect(view->model()->index(modelRow, 3)).center();
    emit view->customContextMenuRequested(at);
    for (QMenu* menu : view->findChildren<QMenu*>()) menu->hide();
    return view->model()->index(modelRow, 3).data().toString().toStdString();
  };

  ASSERT_EQ(rightClick(0), "1002");
  EXPECT_FALSE(remove->isEnabled());
  ASSERT_EQ(rightClick(1), "1001");
  EXPECT_TRUE(remove->isEnabled());
  // A newer order arrives before the trader picks the item: the chosen order stays chosen.
  Orders({Order(1005, "RIM4", "Книга_0")});
  QApplication::processEvents();
  EXPECT_EQ(view->currentIndex().row(), 2);
  remove->trigger();
  owner.clock.Advance(200ms);
  EXPECT_NE(TransFile().find("ORDER_KEY=1001;"), std::string::npos) << TransFile();
  EXPECT_EQ(TransFile().find("ORDER_KEY=1005;"), std::string::npos);

  // An order entered at the terminal by hand names no strategy: its removal goes all the same.
  Orders({Order(1007, "RIM4", "Книга_руками")});
  QApplication::processEvents();
  ASSERT_EQ(rightClick(0), "1007");
  ASSERT_TRUE(remove->isEnabled());
  remove->trigger();
  owner.clock.Advance(200ms);
  EXPECT_NE(TransFile().find("ORDER_KEY=1007;"), std::string::npos) << TransFile();
}

}  // namespace
}  // namespace varnelle::card_test
