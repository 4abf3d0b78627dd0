/*
 * Tests the card's client positions. The card takes the terminal's position table through the
 * table manager, shows it only on its page, writes the margin line to panel 2, and keeps the lines
 * in FortsPosition.txt when it closes. It also tests the balance page, which compares planned and
 * executed quantities of the shown strategy. The frame tests open a TStrategyFrame, check the red
 * colouring of rows by grabbing the viewport, and drive the client position menu. A
 * QAbstractItemModelTester watches both table models, and ModelTesterFailures turns its warnings
 * into test failures.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include "GridRowColors.h"
#include "StrategyCardFixture.h"
#include "StrategyFrame.h"

// The card's client positions: the terminal's position table through the table manager,
// the margin line, the balance page and the client position menu.
namespace varnelle::card_test {
namespace {

using namespace std::chrono_literals;

const std::string kPositionTopic = "[Книга]FortsPosition";

// Makes 14 titles to match the 14 values that Position produces; only the first one has a real
// name.
Row PositionTitles() {
  Row titles{std::string("Код инструмента")};
  for (int c = 1; c < 14; ++c) titles.emplace_back("P" + std::to_string(c));
  return titles;
}

// Splits the net quantity into long and short. For example, net -3 gives long 0 and short 3. The
// margin is the 12th value and the income the 14th.
Row Position(const std::string& code, double net, double margin, double income) {
  const double longQ = net > 0 ? net : 0;
  const double shortQ = net < 0 ? -net : 0;
  return {code, kExpiry, longQ, shortQ, net,    longQ,   shortQ,
          net,  0.0,     0.0,   net,    margin, 99500.0, income};
}

// Worked margin line: RIM4 (1000.5) plus RMM4 (-0.5) gives 1 000,00, and the income is 200. SiM4
// is not among the card's shown contracts, so its 5000 margin and 5000 income are not counted.
std::vector<Row> PositionTable() {
  return {PositionTitles(), Position("RIM4", -3, 1000.5, 200), Position("RMM4", 2, -0.5, 0),
          Position("SiM4", 4, 5000, 5000)};
}

class CardPositionsTest : public CardTest {
 protected:
  void SetUp() override { WriteDeltaPortfel(); }
  // Appends any extra settings to the RTS.ini that WriteSettings wrote, and only then runs Init
  // and Activate, so that the card reads them when it starts.
  void OpenActive(const std::string& extraSettings = "") {
    WriteSettings({});
    folder.Write("RTS.ini", test_support::TempFolder::Read(folder.File("RTS.ini")) + extraSettings);
    card->Init("RTS", folder.File("RTS.ini"));
    card->Activate();
  }
  // Starts at row 1 to skip the title row.
  std::vector<std::string> Shown(int col) {
    std::vector<std::string> cells;
    const StringGrid& grid = card->GridStatusTable();
    for (int r = 1; r < grid.RowCount(); ++r) cells.push_back(grid.Cell(col, r));
    return cells;
  }
  // Places the block at row top. For example, one row at top 1 covers only row 1 and rewrites the
  // terminal's first line.
  void DeliverAt(const std::vector<Row>& rows, int top) {
    const TVariantTable table = Table(rows);
    owner.tables.Deliver(kPositionTopic, {0, top, table.ColCount - 1, top + table.RowCount - 1},
                         table);
  }
  using Cells = std::vector<std::string>;
};

TEST_F(CardPositionsTest, TheTableIsTakenAtOnceAndShownWithTheMarginLineOnItsPage) {
  OpenActive();
  ASSERT_NE(card->PositionBalance(), nullptr);
  EXPECT_EQ(card->PositionBalance()->GetTableName(), kPositionTopic);
  const DateTime arrival = kNow + 5s;
  owner.clock.Set(arrival);
  Deliver(owner.tables, kPositionTopic, PositionTable());
  // The arrival time comes from the owner's clock when the block is delivered.
  EXPECT_EQ(card->DtPositionDde(), arrival);
  // Off its page the grid waits; the page shows the card's contracts and the margin line.
  EXPECT_EQ(Shown(0), Cells{""});
  card->MainPageChange(TStrategyItem::kClientPositionPage);
  EXPECT_EQ(Shown(0), (Cells{"RIM4", "RMM4"}));
  // Column 14 ("Кол-во факт." in the saved file) holds what the strategies executed: -3 for RIM4
  // and 0 for RMM4.
  EXPECT_EQ(Shown(14), (Cells{"-3", "0"}));
  EXPECT_EQ(owner.panels[2], "Вар. маржа: 1 000,00   Накоп. доход: 200,00   Сумма: 1 200,00");
  // On its page every block shows at once.
  DeliverAt({Position("RIM4", -2, 10, 0)}, 1);
  EXPECT_EQ(Shown(7), (Cells{"-2", "2"}));
  // After the update, margin 10 + (-0.5) = 9,50 and income 0.
  EXPECT_EQ(owner.panels[2], "Вар. маржа: 9,50   Накоп. доход: 0,00   Сумма: 9,50");
  // The title row of the block titled the grid, which had no position file to give titles.
  EXPECT_EQ(card->GridStatusTable().Cell(0, 0), "Код инструмента");

  // Stopping drops the position balance, and the topic then rejects further pokes.
  card->StopDde();
  EXPECT_EQ(card->PositionBalance(), nullptr);
  EXPECT_EQ(owner.tables.PokeDecision(kPositionTopic), paReject);
}

TEST_F(CardPositionsTest, TheTableNameComesFromTheSettings) {
  // With OptPos set, the card listens on "[Книга]Позиции" and rejects the default topic.
  OpenActive("OptPos=Позиции\r\n");
  Deliver(owner.tables, "[Книга]Позиции", PositionTable());
  EXPECT_EQ(card->PositionBalance()->Securities().size(), 3u);
  EXPECT_EQ(owner.tables.PokeDecision(kPositionTopic), paReject);
}

TEST_F(CardPositionsTest, AContractEnteredOnTheCardShowsOnceTheTableHasArrivedAndNotInAReplay) {
  OpenActive();
  card->MainPageChange(TStrategyItem::kClientPositionPage);
  // Registering a contract before the table arrives adds nothing.
  card->RegisterClientPosition("RIU4", "15.09.2034");
  EXPECT_TRUE(card->PositionBalance()->Securities().empty());
  Deliver(owner.tables, kPositionTopic, PositionTable());
  // Once the table has arrived, registering appends RIU4 with net 0.
  card->RegisterClientPosition("RIU4", "15.09.2034");
  EXPECT_EQ(Shown(0), (Cells{"RIM4", "RMM4", "RIU4"}));
  EXPECT_EQ(Shown(7).back(), "0");
  ManualClock replay{kNow};
  // While a simulation clock is set, registering adds nothing, so the count stays at three table
  // lines plus RIU4.
  card->SetSimulationClock(&replay);
  card->RegisterClientPosition("RIZ4", "15.12.2034");
  card->SetSimulationClock(nullptr);
  EXPECT_EQ(card->PositionBalance()->Securities().size(), 4u);
}

TEST_F(CardPositionsTest, ClosingKeepsTheTerminalsLinesInThePositionFile) {
  OpenActive();
  card->MainPageChange(TStrategyItem::kClientPositionPage);
  Deliver(owner.tables, kPositionTopic, PositionTable());
  card->Close();
  StringGrid saved;
  // Only the card's two contracts are kept under the title row, with column 14 titled and filled.
  LoadStringGrid(saved, File("FortsPosition.txt"));
  ASSERT_EQ(saved.RowCount(), 3);
  EXPECT_EQ(saved.Cell(0, 1), "RIM4");
  EXPECT_EQ(saved.Cell(14, 0), "Кол-во факт.");
  EXPECT_EQ(saved.Cell(14, 1), "-3");
}

// The balance page lists strategy 1 by contract: column 15 is executed and column 16 is the rest.
// After executed -1 on a planned -3, the rest is -3 - (-1) = -2.
TEST_F(CardPositionsTest, TheBalancePageAggregatesTheShownStrategyAndFollowsItsRefresh) {
  OpenActive();
  Deliver(owner.tables, kBoardTopic, Board());
  card->SetSelectedTrader(1);
  card->PortfelPageChange(TStrategyItem::kBalancePage);
  const StringGrid& balance = card->GridPositionBalance();
  ASSERT_EQ(balance.RowCount(), 4);
  EXPECT_EQ(balance.Cell(4, 1), "RI100000BF4");
  EXPECT_EQ(balance.Cell(5, 3), "-3");
  EXPECT_EQ(balance.Cell(16, 3), "0");
  card->GridPortfel().SetCell(16, 3, "-1");
  card->RefreshAll(true);
  EXPECT_EQ(balance.Cell(15, 3), "-1");
  EXPECT_EQ(balance.Cell(16, 3), "-2");
}

// Warnings of the model tester fail the running test.
class ModelTesterFailures {
 public:
  // Installs the handler on construction and puts the previous handler back on destruction, so it
  // covers exactly this object's lifetime.
  ModelTesterFailures() { previous_ = qInstallMessageHandler(&Handle); }
  ~ModelTesterFailures() { qInstallMessageHandler(previous_); }

 private:
  // Only warnings or worse from the "qt.modeltest" category add a failure. Messages of other types
  // and categories are dropped, not passed on to the previous handler.
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && QByteArray(context.category) == "qt.modeltest")
      ADD_FAILURE() << text.toStdString();
  }
  QtMessageHandler previous_ = nullptr;
};

// The card's window: the red rules of both pages and the client position menu.
class CardPositionsFrameTest : public CardPositionsTest {
 protected:
  // The model testers are attached only after the frame is shown and events are processed, so they
  // watch the models that the views actually use.
  void SetUp() override {
    CardPositionsTest::SetUp();
    OpenActive();
    Deliver(owner.tables, kBoardTopic, Board());
    frame = std::make_unique<TStrategyFrame>(*card);
    frame->resize(1400, 900);
    frame->show();
    QApplication::processEvents();
    for (const char* name : {"sgStatusTable", "sgPositionBalance"})
      testers.push_back(std::make_unique<QAbstractItemModelTester>(
          frame->findChild<QTableView*>(name)->model(),
          QAbstractItemModelTester::FailureReportingMode::Warning));
  }
  // The testers are destroyed before the frame that owns their models, and the card is closed
  // last.
  void TearDown() override {
    testers.clear();
    frame.reset();
    card->Close();
  }
  // Red pixels in the view's row.
  static int RedPixels(QTableView* view, int row) {
    // The grab may have more pixels than the viewport has points. Each viewport point is therefore
    // scaled into the image before its colour is read.
    const QImage image = view->viewport()->grab().toImage();
    const QRect line(0, view->rowViewportPosition(row), view->viewport()->width(),
                     view->rowHeight(row));
    int count = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
      for (int x = line.left(); x <= line.right(); ++x) {
        const QColor c = image.pixelColor(x * image.width() / view->viewport()->width(),
                                          y * image.height() / view->viewport()->height());
        // A pixel counts as red when its red channel is above 200 and its green and blue channels
        // are below 80.
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++count;
      }
    return count;
  }
  // Requests the menu at the centre of the row's first cell, then hides the popup so that the test
  // can trigger actions directly.
  void RightClick(QTableView* view, int modelRow) {
    const QPoint at = view->visualRect(view->model()->index(modelRow, 0)).center();
    emit view->customContextMenuRequested(at);
    for (QMenu* menu : view->findChildren<QMenu*>()) menu->hide();
  }

  ModelTesterFailures failures;
  std::unique_ptr<TStrategyFrame> frame;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(CardPositionsFrameTest, ALineTheStrategiesDoNotHoldIsRedAndTheMenuDeletesLines) {
  frame->findChild<QTabWidget*>("pc")->setCurrentIndex(TStrategyItem::kClientPositionPage);
  Deliver(owner.tables, kPositionTopic, PositionTable());
  QApplication::processEvents();
  auto* view = frame->findChild<QTableView*>("sgStatusTable");
  ASSERT_EQ(view->model()->rowCount(), 2);
  EXPECT_EQ(RedPixels(view, 0), 0);   // RIM4: -3 held, -3 executed
  EXPECT_GT(RedPixels(view, 1), 20);  // RMM4: 2 held, none executed

  auto* refresh = frame->findChild<QAction*>("mnuRefreshPositions");
  auto* remove = frame->findChild<QAction*>("mnuDeleteClientPosition");
  auto* removeAll = frame->findChild<QAction*>("mnuDeleteAllClientPositions");
  ASSERT_TRUE(refresh && remove && removeAll);
  RightClick(view, 0);
  EXPECT_TRUE(refresh->isEnabled());
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_TRUE(removeAll->isEnabled());
  // A block rewrites the lines under the open menu: the line chosen is no longer there.
  DeliverAt({Position("RMM4", 2, 0, 0)}, 1);
  remove->trigger();
  EXPECT_EQ(Shown(0), (Cells{"RMM4", "RMM4"}));
  RightClick(view, 1);
  remove->trigger();
  EXPECT_EQ(Shown(0), (Cells{"RMM4"}));
  // Delete-all clears the lines but keeps the title row. Refresh then brings the terminal's lines
  // and the margin line back.
  removeAll->trigger();
  EXPECT_EQ(Shown(0), Cells{""});
  EXPECT_EQ(card->GridStatusTable().Cell(0, 0), "Код инструмента");
  owner.panels[2].clear();
  refresh->trigger();  // the margin line, the terminal's lines back
  EXPECT_EQ(Shown(0), (Cells{"RMM4", "RMM4"}));
  EXPECT_EQ(owner.panels[2].rfind("Вар. маржа: ", 0), 0u);
}

TEST_F(CardPositionsFrameTest, TheBalancePageShowsTheStrategyByContractWithTheUnfinishedInRed) {
  card->SetSelectedTrader(1);
  // Executed -4 against planned -5 leaves -1, and that row is drawn red.
  card->GridPortfel().SetCell(16, 2, "-4");  // the put: planned -5, executed -4
  frame->findChild<QTabWidget*>("pc2")->setCurrentIndex(TStrategyItem::kBalancePage);
  QApplication::processEvents();
  auto* view = frame->findChild<QTableView*>("sgPositionBalance");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->index(1, 16).data().toString(), "-1");
  EXPECT_EQ(RedPixels(view, 0), 0);
  EXPECT_GT(RedPixels(view, 1), 20);
}

}  // namespace
}  // namespace varnelle::card_test
