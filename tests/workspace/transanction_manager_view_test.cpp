/*
 * Drives the transaction manager's window through its widgets, each looked up by object name,
 * while the test feeds the manager order and trade blocks and queues buy and kill commands. The
 * fixture builds the manager over a test host and a clock the test moves by hand. Connect
 * initialises the manager, and Show opens the window, so rows sent before Show are there at
 * opening and later rows must reach the open window through the manager. Commands change from
 * Active to Passed only when host.clock.Advance moves time. Every question to the trader goes
 * through a ScriptedPrompt, which records it and answers from a queue.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "ScriptedPrompt.h"
#include "TransanctionManagerView.h"
#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

// The transaction manager's window over a real manager in text-file mode: the terminal's
// folder with "tr_files/trans.tri" lives in a temporary folder.
namespace varnelle {
namespace {

using namespace std::chrono_literals;
using test_support::Block;
using test_support::OrderRow;
using test_support::ScriptedPrompt;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TradeRow;
using test_support::TransanctionTestHost;
using test_support::WholeRows;

// The exact text the clear button must ask; it is compared with what the prompt recorded.
constexpr const char* kClearQuestion =
    "Вы действительно желаете очистить журнал команд терминала ?";

class TransanctionManagerViewTest : public testing::Test {
 protected:
  // The terminal's trans.tri starts with this line, so later checks can tell that the manager
  // appended to it or left it alone.
  TransanctionManagerViewTest() : terminal("written by the terminal\r\n") {
    host.journalFolder = terminal.folder.File("journal");
  }

  // An ASSERT here ends only this helper, not the calling test.
  void Connect(bool sending = true) {
    auto params = TextFileParams(terminal.Path());
    params.AllowTransanction = sending;
    ASSERT_TRUE(manager.Init(params));
  }
  // Sends the whole list of rows, all marked as changed, under the "[Book1]OrderList" topic.
  void Orders(const std::vector<std::vector<Variant>>& rows) {
    const TVariantTable block = Block(rows);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
  void Show() {
    // Waiting for the window to be exposed makes later resizes and clicks act on a shown window.
    view = std::make_unique<TTransanctionManagerView>(manager, prompt);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  template <class T>
  T& Child(const char* name) {
    // Throws rather than using ASSERT because the helper must return a reference; the exception
    // still fails the test and carries the name.
    T* child = view->findChild<T*>(name);
    if (child == nullptr) throw std::runtime_error(name);
    return *child;
  }
  // The view row showing the text in some column, or -1.
  static int RowWith(const QTableView& table, const QString& text) {
    // Compares the displayed text of every cell, so "1001" matches only a cell whose text is
    // exactly that.
    const QAbstractItemModel& model = *table.model();
    for (int row = 0; row < model.rowCount(); ++row)
      for (int col = 0; col < model.columnCount(); ++col)
        if (model.index(row, col).data().toString() == text) return row;
    return -1;
  }
  void ChooseOrder(const char* number) {
    QTableView& orders = Child<QTableView>("sgOrderList");
    const int row = RowWith(orders, number);
    ASSERT_GE(row, 0) << number;
    orders.selectRow(row);
  }
  // Reads the manager's own log grid, column first. Its commands begin at row 1, which the view
  // shows as its row 0.
  std::string LogCell(int col, int row) const {
    return manager.GridTransanctionLog().Cell(col, row);
  }

  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  // Built from host and counter, which are declared before it and so exist first. The view is
  // declared last, so it is destroyed before the manager it refers to.
  TTransanctionManager manager{host, counter};
  ScriptedPrompt prompt;
  std::unique_ptr<TTransanctionManagerView> view;
};

TEST_F(TransanctionManagerViewTest, PagesShowTheManagersRowsAndFollowNewOnes) {
  Connect();
  OrderRow other;
  other.secCode = other.title = "SiZ5";  // another card's instrument
  other.number = 1002.0;
  // The default OrderRow is order 1001. Order 1002 is on SiZ5, and the window must leave it out.
  Orders({OrderRow{}.Cells(), other.Cells()});
  const TVariantTable trades = Block({TradeRow{}.Cells()});
  manager.OnTransanctionListUpdate("[Book1]TransanctionList", trades, WholeRows(trades));
  Show();

  EXPECT_EQ(view->windowTitle(), "Transanction Manager");
  auto& pages = Child<QTabWidget>("PageControl");
  ASSERT_EQ(pages.count(), 3);
  EXPECT_EQ(pages.tabText(0), "Заявки");
  EXPECT_EQ(pages.tabText(1), "Сделки");
  EXPECT_EQ(pages.tabText(2), "Команды терминала");
  EXPECT_EQ(pages.currentIndex(), 0);

  auto& orders = Child<QTableView>("sgOrderList");
  EXPECT_EQ(orders.model()->rowCount(), 1);
  EXPECT_GE(RowWith(orders, "1001"), 0);
  EXPECT_EQ(RowWith(orders, "1002"), -1);
  auto& tradeView = Child<QTableView>("sgTransanctionList");
  EXPECT_EQ(tradeView.model()->rowCount(), 1);
  EXPECT_GE(RowWith(tradeView, "5001"), 0);
  auto& log = Child<QTableView>("GridTransanctionLog");
  // Column 1's header is not checked; only the command and status columns are.
  EXPECT_EQ(log.model()->headerData(0, Qt::Horizontal).toString(), "Команда транзанкции");
  EXPECT_EQ(log.model()->headerData(2, Qt::Horizontal).toString(), "Статус");

  // An order arriving while the window is open shows at once; a queued buy in the log.
  OrderRow later;
  later.number = 1003.0;
  // All three rows are sent again, and the open window picks up 1003 without being reopened.
  Orders({OrderRow{}.Cells(), other.Cells(), later.Cells()});
  EXPECT_GE(RowWith(orders, "1003"), 0);
  // A positive result means the command was queued. Its status is checked in the view's row 0,
  // column 2.
  ASSERT_GT(manager.BuyMarket(1, test_support::Contract("RIZ5"), 1, 100000, 0), 0);
  EXPECT_EQ(log.model()->index(0, 2).data().toString(), "Active");

  view->close();
  // Closing the window must also clear the manager's visibility flag.
  EXPECT_FALSE(manager.InterfaceVisible());
}

TEST_F(TransanctionManagerViewTest, CommandLogColumnsShareTheViewsWidth) {
  Connect();
  Show();
  Child<QTabWidget>("PageControl").setCurrentIndex(2);
  auto& log = Child<QTableView>("GridTransanctionLog");
  for (const int width : {700, 1200}) {
    view->resize(width, 400);
    // Resizing is applied through events, so the test waits until column 0 takes 69% of the
    // viewport. For example, a 1000-pixel viewport gives columns of 690, 150 and 130.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return log.columnWidth(0) == log.viewport()->width() * 69 / 100;
    })) << "width "
        << width << ": " << log.columnWidth(0) << " of " << log.viewport()->width();
    const int viewport = log.viewport()->width();
    // Guards against a viewport that never grew with the window, which would make the percentage
    // checks trivial.
    EXPECT_GT(viewport, width / 2);
    EXPECT_EQ(log.columnWidth(1), viewport * 15 / 100);
    EXPECT_EQ(log.columnWidth(2), viewport * 13 / 100);
  }
}

TEST_F(TransanctionManagerViewTest, SendingBoxAsksAndTheAnswerDecides) {
  struct Case {
    bool sending;
    bool answer;
    const char* question;
    bool after;
  } cases[] = {
      {false, true, "Вы действительно желаете активировать работу обработчика транзанкций ?", true},
      {false, false, "Вы действительно желаете активировать работу обработчика транзанкций ?",
       false},
      {true, false, "Вы действительно желаете завершить работу обработчика транзанкций ?", true},
      {true, true, "Вы действительно желаете завершить работу обработчика транзанкций ?", false},
  };
  for (const Case& c : cases) {
    // Each case is named by its expected question and answer: with sending off, the box asks to
    // activate; with it on, it asks to end. Only "Yes" flips the state.
    SCOPED_TRACE(c.question + std::string(c.answer ? " Yes" : " No"));
    // Each case initialises the same manager again and opens a new view, which replaces and
    // destroys the previous one.
    Connect(c.sending);
    Show();
    auto& box = Child<QCheckBox>("chkSendTransanction");
    EXPECT_EQ(box.text(), "отправка в терминал");
    ASSERT_TRUE(box.isEnabled());
    ASSERT_EQ(box.isChecked(), c.sending);
    // Clears the questions recorded so far and queues a single answer, so each case checks exactly
    // one question.
    prompt.asked.clear();
    prompt.answers = {c.answer};
    QTest::mouseClick(&box, Qt::LeftButton);
    ASSERT_EQ(prompt.asked, std::vector<std::string>{c.question});
    EXPECT_EQ(box.isChecked(), c.after);
    EXPECT_EQ(manager.SendingEnabled(), c.after);
  }

  // A queued order leaves only while the box is ticked.
  ASSERT_FALSE(manager.SendingEnabled());
  ASSERT_GT(manager.BuyMarket(1, test_support::Contract("RIZ5"), 1, 100000, 0), 0);
  // After 400 ms with sending off, the command must still wait.
  host.clock.Advance(400ms);
  EXPECT_EQ(LogCell(2, 1), "Active");
  prompt.answers = {true};
  // The box is ticked with a scripted "Yes", and 200 ms later the same command has passed.
  QTest::mouseClick(&Child<QCheckBox>("chkSendTransanction"), Qt::LeftButton);
  host.clock.Advance(200ms);
  EXPECT_EQ(LogCell(2, 1), "Passed");
}

TEST_F(TransanctionManagerViewTest, SendingBoxIsDisabledWithoutAConnection) {
  // Points at a folder that doesn't exist, so Init fails and both controls must be disabled.
  manager.Init(TextFileParams(terminal.folder.File("absent")));
  ASSERT_FALSE(manager.InitStatus());
  Show();
  EXPECT_FALSE(Child<QCheckBox>("chkSendTransanction").isEnabled());
  EXPECT_FALSE(Child<QToolButton>("btnRemoveOrder").isEnabled());
}

TEST_F(TransanctionManagerViewTest, ClearingTheLogAsksAndLeavesTheTerminalFilesAlone) {
  // Sending is off, so the two buys stay in the log and never touch trans.tri.
  Connect(false);
  ASSERT_GT(manager.BuyMarket(1, test_support::Contract("RIZ5"), 1, 100000, 0), 0);
  ASSERT_GT(manager.BuyMarket(1, test_support::Contract("RIZ5"), 2, 100000, 0), 0);
  // An answer file the manager must also leave untouched when the log is cleared.
  terminal.folder.Write("tr_files/trans.trr", "answers\r\n");
  Show();
  auto& clear = Child<QToolButton>("btnClearLog");
  EXPECT_EQ(clear.text(), "Очистить журнал");
  auto& log = Child<QTableView>("GridTransanctionLog");
  ASSERT_EQ(log.model()->rowCount(), 2);

  clear.click();  // unscripted: "No"
  ASSERT_EQ(prompt.asked, std::vector<std::string>{kClearQuestion});
  EXPECT_EQ(log.model()->rowCount(), 2);
  // The second command, with quantity 2, is at grid row 2.
  EXPECT_NE(LogCell(0, 2).find("QUANTITY=2;"), std::string::npos);

  prompt.answers = {true};
  clear.click();
  EXPECT_EQ(prompt.asked.size(), 2u);
  // After a "Yes", one empty row is left in place of the two commands.
  ASSERT_EQ(log.model()->rowCount(), 1);
  for (int col = 0; col < 3; ++col) EXPECT_EQ(LogCell(col, 1), "") << col;
  EXPECT_EQ(test_support::TempFolder::Read(terminal.TransFile()), "written by the terminal\r\n");
  EXPECT_EQ(test_support::TempFolder::Read(terminal.folder.File("tr_files/trans.trr")),
            "answers\r\n");
}

TEST_F(TransanctionManagerViewTest, RemoveOrderOnlyForAnActiveOrderAndItReachesTheTerminal) {
  Connect();
  OrderRow filled;
  filled.number = 1002.0;
  // A filled order (rest 0, status "Исполнена") must not be removable.
  filled.rest = 0.0;
  filled.status = "Исполнена";
  Orders({OrderRow{}.Cells(), filled.Cells()});
  Show();
  auto& remove = Child<QToolButton>("btnRemoveOrder");
  EXPECT_EQ(remove.text(), "Снять заявку");
  EXPECT_FALSE(remove.isEnabled());

  ChooseOrder("1002");
  EXPECT_FALSE(remove.isEnabled());
  ChooseOrder("1001");
  ASSERT_TRUE(remove.isEnabled());

  // The terminal fills the chosen order before the trader clicks: nothing to remove.
  OrderRow nowFilled;
  nowFilled.rest = 0.0;
  nowFilled.status = "Исполнена";
  Orders({nowFilled.Cells(), filled.Cells()});
  EXPECT_FALSE(remove.isEnabled());
  // Order 1001 is active again and is chosen once more before the click.
  Orders({OrderRow{}.Cells(), filled.Cells()});
  ChooseOrder("1001");
  ASSERT_TRUE(remove.isEnabled());

  remove.click();
  // The kill command carries the account, the client code, the order's number, the next
  // transaction id, the class and the security of order 1001.
  const std::string kill =
      "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_0; ORDER_KEY=1001; TRANS_ID=50000001; "
      "CLASSCODE=SPBFUT; SECCODE=RIZ5; ACTION=KILL_ORDER;";
  EXPECT_EQ(LogCell(0, 1), kill);
  // The kill passes after 200 ms and is appended to trans.tri after the terminal's own line,
  // ending in CRLF.
  host.clock.Advance(200ms);
  EXPECT_EQ(LogCell(2, 1), "Passed");
  EXPECT_EQ(test_support::TempFolder::Read(terminal.TransFile()),
            "written by the terminal\r\n" + kill + "\r\n");
}

}  // namespace
}  // namespace varnelle
