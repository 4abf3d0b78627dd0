#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "MarketMakerGrid.h"
#include "MarketMakerView.h"
#include "RobotTestCard.h"
#include "ScriptedPrompt.h"

// The market maker's window over a real robot whose orders go to a real transaction
// manager writing its terminal file; the test plays the terminal's order table.
namespace varnelle {
namespace {

using robot_test::kCall;
using robot_test::OrderRow;
using robot_test::RobotTestCard;
using test_support::ScriptedPrompt;

constexpr const char* kCall105 = "RI105000BC4";
constexpr const char* kRemoveQuestion = "Вы действительно желаете удалить выбранную позицию ?";
constexpr const char* kRemoveAllQuestion = "Вы действительно желаете очистить все позиции ?";

// The card's calls quoted around their theoretical prices, so that a quoting pass places an
// order for every unfinished row of the group.
struct QuotedCard : RobotTestCard {
  QuotedCard() {
    Quote(kCall, CallTheor(), CallTheor() - 60, CallTheor() + 90);
    Quote(kCall105, CallTheor(105000), CallTheor(105000) - 10, CallTheor(105000) + 10);
  }
  // A new order for a row of that contract; its transaction number.
  int Place(const std::string& code) {
    AddRow(code, 10, 0, "0", "Call", code == kCall ? "100 000" : "105 000");
    Pass();
    return maker.ActiveOrders().back().TransId;
  }
  // The terminal's table shows the orders with exchange numbers, and the robot has read it.
  void Known(const std::vector<int>& transIds, const char* status = "Активна") {
    std::vector<OrderRow> rows;
    for (const int id : transIds) rows.push_back(RowOf(id, 1000 + id % 1000, 10, status));
    Orders(rows);
  }
};

class MarketMakerViewTest : public testing::Test {
 protected:
  void Show() {
    view = std::make_unique<TMarketMakerView>(t.maker, prompt);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (QTableView* grid : {&Grid("GridOrderList"), &Grid("GridOrderListLog")})
      testers.push_back(std::make_unique<QAbstractItemModelTester>(
          grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
  }
  void TearDown() override {
    testers.clear();
    view.reset();
  }
  template <class T>
  T& Child(const char* name) {
    T* child = view->findChild<T*>(name);
    if (child == nullptr) throw std::runtime_error(name);
    return *child;
  }
  QTableView& Grid(const char* name) { return Child<QTableView>(name); }
  QToolButton& RemovePosition() { return Child<QToolButton>("btnRemovePosition"); }
  QToolButton& RemoveAll() { return Child<QToolButton>("btnRemoveAll"); }
  QTabWidget& Pages() { return Child<QTabWidget>("PageControl"); }
  static QString Cell(const QTableView& grid, int row, int col) {
    return grid.model()->index(row, col).data().toString();
  }
  // The view row of the order with that transaction number, or -1.
  static int RowOf(const QTableView& grid, int transId) {
    for (int row = 0; row < grid.model()->rowCount(); ++row)
      if (Cell(grid, row, mcTransId) == QString::number(transId)) return row;
    return -1;
  }
  // Pixels of the view's row in a pure red or a pure blue: its text's colour.
  static int Pixels(QTableView& grid, int row, bool red) {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect line(0, grid.rowViewportPosition(row), grid.viewport()->width(),
                     grid.rowHeight(row));
    int count = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
      for (int x = line.left(); x <= line.right(); ++x) {
        const QColor c = image.pixelColor(x * image.width() / grid.viewport()->width(),
                                          y * image.height() / grid.viewport()->height());
        const int own = red ? c.red() : c.blue();
        const int other = red ? c.blue() : c.red();
        if (own > 200 && other < 80 && c.green() < 80) ++count;
      }
    return count;
  }
  void Choose(int transId) {
    QTableView& grid = Grid("GridOrderList");
    const int row = RowOf(grid, transId);
    ASSERT_GE(row, 0) << transId;
    grid.selectRow(row);
  }

  QuotedCard t;
  ScriptedPrompt prompt;
  std::unique_ptr<TMarketMakerView> view;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(MarketMakerViewTest, PagesFollowTheRobotsListsWhileTheWindowIsOpen) {
  Show();
  EXPECT_EQ(view->objectName(), "MarketMaker");
  EXPECT_EQ(view->windowTitle(), "Market Maker");
  ASSERT_EQ(Pages().count(), 2);
  EXPECT_EQ(Pages().tabText(0), "Открытые позции");
  EXPECT_EQ(Pages().tabText(1), "Журнал операций");
  EXPECT_EQ(Pages().currentIndex(), 0);
  EXPECT_EQ(RemovePosition().text(), "Снять позицию");
  EXPECT_EQ(RemoveAll().text(), "Удалить все");
  QTableView& open = Grid("GridOrderList");
  QTableView& log = Grid("GridOrderListLog");
  ASSERT_EQ(open.model()->columnCount(), 13);
  EXPECT_EQ(open.model()->headerData(0, Qt::Horizontal).toString(), "Название стратегии");
  EXPECT_EQ(log.model()->headerData(12, Qt::Horizontal).toString(), "Инд. сделки");

  // Nothing to remove: the empty row offers no command, and "Удалить все" asks nothing.
  EXPECT_FALSE(RemovePosition().isEnabled());
  EXPECT_FALSE(RemoveAll().isEnabled());
  RemoveAll().click();
  EXPECT_TRUE(prompt.asked.empty());

  // A quoting pass places an order: it shows at once, newest on top.
  const int first = t.Place(kCall);
  ASSERT_EQ(RowOf(open, first), 0);
  EXPECT_EQ(Cell(open, 0, mcStatus), "Активна");
  EXPECT_EQ(Cell(open, 0, mcStrategyName), "Колл");
  EXPECT_EQ(Cell(open, 0, mcTimeEx), "");
  EXPECT_TRUE(RemoveAll().isEnabled());
  const int second = t.Place(kCall105);
  EXPECT_EQ(RowOf(open, second), 0);
  EXPECT_EQ(RowOf(open, first), 1);

  // The first is executed: it moves to the log page with its execution time.
  t.Orders({t.RowOf(first, 1001, 0, "Исполнена"), t.RowOf(second, 1002, 10, "Активна")});
  robot_test::TradeRow trade;
  trade.title = trade.secCode = kCall;
  trade.order = 1001;
  trade.qtty = 10;
  t.Trades({trade});
  t.Minutes(1);
  t.maker.ProcessPositionList();
  EXPECT_EQ(open.model()->rowCount(), 1);
  EXPECT_EQ(RowOf(open, first), -1);
  ASSERT_EQ(RowOf(log, first), 0);
  EXPECT_EQ(Cell(log, 0, mcStatus), "Исполнена");
  EXPECT_EQ(Cell(log, 0, mcOrderNumber), "1001");
  EXPECT_EQ(Cell(log, 0, mcTimeEx), "05.03.2024 10:01:00");
  // Working orders in red, executed ones in blue.
  EXPECT_GT(Pixels(open, 0, true), 20);
  EXPECT_EQ(Pixels(open, 0, false), 0);
  Pages().setCurrentIndex(1);
  EXPECT_GT(Pixels(log, 0, false), 20);
  EXPECT_EQ(Pixels(log, 0, true), 0);

  // Once the window is gone the robot no longer draws into it.
  testers.clear();
  view.reset();
  t.Place(kCall);
  EXPECT_EQ(t.maker.ActiveOrders().size(), 2u);
}

// The robot may ask for its window while the trader has it open: the one below goes on
// following the robot once the one on top is closed.
TEST_F(MarketMakerViewTest, AWindowOpenedOverAnotherGivesTheRobotBackToIt) {
  Show();
  {
    TMarketMakerView onTop(t.maker, prompt);
    const int first = t.Place(kCall);
    EXPECT_EQ(RowOf(*onTop.findChild<QTableView*>("GridOrderList"), first), 0);
  }
  const int second = t.Place(kCall105);
  EXPECT_EQ(RowOf(Grid("GridOrderList"), second), 0);
  testers.clear();
  view.reset();
  t.Place(kCall);  // told no one
  EXPECT_EQ(t.maker.ActiveOrders().size(), 3u);
}

TEST_F(MarketMakerViewTest, RemovePositionNeedsAChosenOrderOnTheOpenPage) {
  const int first = t.Place(kCall);
  Show();
  EXPECT_FALSE(RemovePosition().isEnabled());
  Choose(first);
  EXPECT_TRUE(RemovePosition().isEnabled());
  Pages().setCurrentIndex(1);
  EXPECT_FALSE(RemovePosition().isEnabled());
  Pages().setCurrentIndex(0);
  EXPECT_TRUE(RemovePosition().isEnabled());

  // A new order on top moves the rows; the choice stays with the order.
  const int second = t.Place(kCall105);
  EXPECT_EQ(RowOf(Grid("GridOrderList"), second), 0);
  EXPECT_EQ(Grid("GridOrderList").currentIndex().row(), RowOf(Grid("GridOrderList"), first));
  t.Known({first, second});
  t.maker.ProcessPositionList();

  prompt.answers = {false, true};
  RemovePosition().click();
  EXPECT_EQ(prompt.asked, std::vector<std::string>{kRemoveQuestion});
  EXPECT_EQ(t.Kills(), 0);
  RemovePosition().click();
  EXPECT_EQ(prompt.asked.size(), 2u);
  ASSERT_EQ(t.Kills(), 1);
  const StringGrid& sent = t.manager.GridTransanctionLog();
  for (int row = 0; row < sent.RowCount(); ++row) {
    const std::string& text = sent.Cell(0, row);
    if (text.find("KILL_ORDER") == std::string::npos) continue;
    EXPECT_NE(text.find("ORDER_KEY=" + std::to_string(1000 + first % 1000) + ";"),
              std::string::npos)
        << text;
  }
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(MarketMakerViewTest, TheTraderIsToldOnlyWhenTheRemovalCouldNotGoOut) {
  struct Case {
    const char* what;
    const char* status;  // what the terminal's table says, nullptr: no row yet
    bool process;        // the robot has read the table
    int kills;
    bool told;
  } cases[] = {
      {"working order with its number", "Активна", true, 1, false},
      {"no exchange number yet: removed when its row comes", nullptr, false, 0, false},
      {"the terminal already shows it removed", "Снята", false, 0, true},
  };
  for (const Case& c : cases) {
    QuotedCard card;
    ScriptedPrompt asked;
    const int id = card.Place(kCall);
    if (c.status != nullptr) {
      card.Known({id});
      card.maker.ProcessPositionList();
      if (!c.process) card.Known({id}, c.status);
    }
    TMarketMakerView window(card.maker, asked);
    window.show();
    auto& grid = *window.findChild<QTableView*>("GridOrderList");
    grid.selectRow(0);
    asked.answers = {true};
    window.findChild<QToolButton*>("btnRemovePosition")->click();
    EXPECT_EQ(asked.asked.size(), 1u) << c.what;
    EXPECT_EQ(card.Kills(), c.kills) << c.what;
    if (c.told) {
      ASSERT_EQ(asked.shown.size(), 1u) << c.what;
      EXPECT_EQ(asked.shown[0].rfind("Заявка " + std::to_string(id) + " не снята: ", 0), 0u)
          << asked.shown[0];
    } else {
      EXPECT_TRUE(asked.shown.empty()) << c.what;
    }
    EXPECT_EQ(grid.model()->rowCount(), 1) << c.what;  // it stays until the table says so
  }
}

TEST_F(MarketMakerViewTest, RemoveAllAsksAndRemovesEveryOpenOrder) {
  const int first = t.Place(kCall);
  const int second = t.Place(kCall105);
  t.Known({first, second});
  t.maker.ProcessPositionList();
  Show();
  Pages().setCurrentIndex(1);  // from either page
  prompt.answers = {false, true};
  RemoveAll().click();
  EXPECT_EQ(t.Kills(), 0);
  RemoveAll().click();
  EXPECT_EQ(prompt.asked, (std::vector<std::string>{kRemoveAllQuestion, kRemoveAllQuestion}));
  EXPECT_EQ(t.Kills(), 2);

  // The terminal confirms: both go to the log page.
  t.Known({first, second}, "Снята");
  t.maker.ProcessPositionList();
  EXPECT_EQ(Grid("GridOrderListLog").model()->rowCount(), 2);
  EXPECT_FALSE(RemoveAll().isEnabled());
}

// Wide enough, the columns take their shares of the width; narrower, none is cut below its
// title, and the grid scrolls instead.
TEST_F(MarketMakerViewTest, ColumnWidthsFollowTheWindowOnEitherPageWithoutClippingTitles) {
  Show();
  for (const int page : {0, 1}) {
    Pages().setCurrentIndex(page);
    for (const int width : {600, 2400}) {
      view->resize(width, 400);
      QTableView& shown = *qobject_cast<QTableView*>(Pages().currentWidget());
      ASSERT_TRUE(QTest::qWaitFor([&] {
        const int share = MarketMakerColumnWidths(shown.viewport()->width())[4];
        return shown.columnWidth(4) >= share;
      })) << width;
      const std::vector<int> shares = MarketMakerColumnWidths(shown.viewport()->width());
      for (QTableView* grid : {&Grid("GridOrderList"), &Grid("GridOrderListLog")})
        for (int col = 0; col < 13; ++col) {
          const int title = grid->horizontalHeader()->sectionSizeHint(col);
          EXPECT_GE(grid->columnWidth(col), std::max(shares[col], title))
              << width << " column " << col;
          if (width == 2400) EXPECT_EQ(grid->columnWidth(col), shares[col]) << "column " << col;
        }
    }
  }
}

}  // namespace
}  // namespace varnelle
