/*
 * Drives a shown TStrategyFrame over a card opened from fixture files and checks that its tab
 * pages, grids, strategy tree, data banner, profile chart and what-if date field stay in step with
 * the card's View state. The fixture builds everything in a fixed order: it writes the portfolio
 * files, opens the list, delivers a board table, activates and refreshes the card, then builds the
 * frame, so the frame first paints from a filled card. After the first paint it attaches a
 * QAbstractItemModelTester in warning mode to every table view's model, and ModelTesterFailures
 * turns those warnings into failures of the running test. TearDown reverses this: testers go
 * first, then the frame, and the card is closed last.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "StrategyCardFixture.h"
#include "StrategyFrame.h"
#include "StrategyTreeController.h"
#include "qt_printers.h"

namespace varnelle::card_test {
namespace {

// The model tester only warns; its warnings fail the running test.
class ModelTesterFailures {
 public:
  // Swaps in Handle for the object's whole life and puts the previous handler back in the
  // destructor; as the fixture's first member it is built before and destroyed after the frame and
  // the testers, so every model warning they raise is caught.
  ModelTesterFailures() { previous_ = qInstallMessageHandler(&Handle); }
  ~ModelTesterFailures() { qInstallMessageHandler(previous_); }

 private:
  // Only warnings and worse from the "qt.modeltest" category fail the test; debug and info
  // messages and every other category are dropped here without being passed on to the previous
  // handler.
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && QByteArray(context.category) == "qt.modeltest")
      ADD_FAILURE() << text.toStdString();
  }
  QtMessageHandler previous_ = nullptr;
};

// Tab titles in tab order, so a test can compare a whole tab bar with one QStringList.
QStringList Tabs(const QTabWidget* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

// Strategy "Гамма" stays out of the combined portfolio, so the two views differ.
CardFiles ThreeStrategies() {
  CardFiles files;
  // The fourth bar-separated part is the aggregate flag, and here it is 0, so this strategy is
  // left out when the combined portfolio is built.
  files.list += "Гамма|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  return files;
}

// Each test gets a freshly opened card and frame; the tests reach widgets only through their
// object names.
class StrategyFrameTest : public CardTest {
 protected:
  void SetUp() override {
    WriteDeltaPortfel();
    WritePortfel("Гамма.txt",
                 {{"1", "Опцион", "Call", "105 000", kExpiry, "RI105000BF4", "2", "1500"}});
    // The board is delivered after the list is open and before activation, so the first full
    // refresh already has board lines for the grid.
    Open(ThreeStrategies());
    Deliver(owner.tables, kBoardTopic, Board());
    card->Activate();
    // The frame is built only after this refresh, so its widgets start from the card's filled View
    // rather than from empty state.
    card->RefreshAll(true);
    frame = std::make_unique<TStrategyFrame>(*card);
    frame->resize(1400, 900);
    frame->show();
    // Lets show and layout events run before the testers attach and before any test reads widget
    // geometry.
    QApplication::processEvents();
    // One tester per table view the frame holds at this point; a view created later is not
    // watched.
    for (QTableView* view : frame->findChildren<QTableView*>())
      testers.push_back(std::make_unique<QAbstractItemModelTester>(
          view->model(), QAbstractItemModelTester::FailureReportingMode::Warning));
  }
  void TearDown() override {
    // Testers hold the views' models, so they are dropped before the frame that holds those views,
    // and the card is closed only after the frame is gone.
    testers.clear();
    frame.reset();
    card->Close();
  }

  template <class T>
  T* Child(const char* name) {
    // A missing child records a non-fatal failure that names the object and still returns the null
    // pointer to the caller.
    T* child = frame->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Counts model rows of the portfolio grid, so the title row never counts: the combination shows
  // 3 and a one-position strategy shows 1.
  int PortfelRows() { return Child<QTableView>("sgPortfel")->model()->rowCount(); }
  QTreeWidgetItem* Strategy(int i) {
    // Strategies hang under the single top-level root item; i counts children in tree order from
    // 0.
    return Child<QTreeWidget>("tvStrategies")->topLevelItem(0)->child(i);
  }

  ModelTesterFailures failures;
  std::unique_ptr<TStrategyFrame> frame;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(StrategyFrameTest, ShowsTheCardsPagesGridsAndSummary) {
  EXPECT_EQ(Tabs(Child<QTabWidget>("pc")),
            (QStringList{"Анализ позиций", "Графики", "Доска опционов", "Баланс"}));
  EXPECT_EQ(Tabs(Child<QTabWidget>("pc2")),
            (QStringList{"Портфель", "Баланс", "Заявки", "P/L", "Delta", "Gamma", "Theta", "Vega",
                         "Общая позиция"}));
  EXPECT_EQ(Tabs(Child<QTabWidget>("pcOptionDesc")),
            (QStringList{"Улыбка волатильности", "Открытый интерес", "Текущая таблица"}));
  EXPECT_EQ(Tabs(Child<QTabWidget>("pcTerminal")), QStringList{"Системные события"});

  // The board grid lives on the board page's last tab; its lines are the model's rows.
  auto* board = Child<QTableView>("sgOptionDesk");
  // A widget added as a tab page is parented to the tab widget's internal stack, so two steps up
  // reach pcOptionDesc only when the grid is itself one of its pages.
  EXPECT_EQ(board->parentWidget()->parentWidget(), Child<QTabWidget>("pcOptionDesc"));
  // Three board lines give three model rows; the line-change test below finds this same middle row
  // at model row 1.
  EXPECT_EQ(board->model()->rowCount(), 3);
  EXPECT_EQ(board->model()->index(1, 6).data().toString(), "100000");
  // Strategy 0 is shown first, so the grid holds the combined portfolio.
  EXPECT_EQ(PortfelRows(), 3);
  const QString summary = Child<QLabel>("lbSummary")->text();
  EXPECT_TRUE(summary.startsWith("D: ")) << summary.toStdString();
  // The label shows the card's summary text unchanged.
  EXPECT_EQ(summary.toStdString(), card->View().Summary);
  // A card opens under its workbook's name; choosing a strategy adds the strategy's.
  EXPECT_EQ(frame->windowTitle(), "Книга");
}

TEST_F(StrategyFrameTest, PageChangesReachTheCardAndClearTheReadout) {
  // Non-empty panel texts before the page switch let the test see that switching pages clears
  // them.
  owner.panels[1] = "Базовый актив: 1";
  owner.panels[2] = "Профиль: 1";
  // Index 2 of "pc" is the board page, the third title checked in the previous test.
  Child<QTabWidget>("pc")->setCurrentIndex(2);
  Child<QTabWidget>("pcOptionDesc")->setCurrentIndex(2);
  EXPECT_EQ(card->View().MainPage, 2);
  EXPECT_EQ(card->View().OptionDescPage, 2);
  EXPECT_EQ(owner.panels[1], "");
  EXPECT_EQ(owner.panels[2], "");

  // A refresh reads the card's pages back instead of keeping the window's own.
  card->View().MainPage = 0;
  // The window's current page follows the card's MainPage after a full refresh, even though the
  // window showed page 2 until then.
  card->RefreshAll(true);
  EXPECT_EQ(Child<QTabWidget>("pc")->currentIndex(), 0);
}

// The position buttons edit a strategy, never the combination.
TEST_F(StrategyFrameTest, TreeSelectionSwitchesThePortfolioAndThePositionButtons) {
  auto* tree = Child<QTreeWidget>("tvStrategies");
  const std::vector<QToolButton*> buttons = {Child<QToolButton>("btnAddPosition"),
                                             Child<QToolButton>("btnEditPosition"),
                                             Child<QToolButton>("btnDeletePosition")};
  // A fatal check, since Strategy(i) below reads children 1 and 2.
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 3);
  EXPECT_EQ(TStrategyTreeController::ImageIndex(*Strategy(1)), 2);

  // Picking the strategy moves the card's active trader, the owner's selection and the grid
  // together; its file holds one position, so the grid shows one row.
  tree->setCurrentItem(Strategy(2));
  EXPECT_EQ(card->GetActiveTraderId(), 2);
  EXPECT_EQ(owner.selectedId, 2);
  EXPECT_EQ(PortfelRows(), 1);
  // The card's flag and the three buttons agree: enabled for a single strategy, disabled for the
  // root below.
  EXPECT_TRUE(card->View().PositionEditEnabled);
  for (QToolButton* button : buttons)
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  // The title joins the workbook name and the strategy name with ": ".
  EXPECT_EQ(frame->windowTitle(), "Книга: Гамма");

  // The root stands for strategy 0: the combination.
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_EQ(card->GetActiveTraderId(), 0);
  EXPECT_EQ(PortfelRows(), 3);
  for (QToolButton* button : buttons)
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  EXPECT_EQ(frame->windowTitle(), "Книга: Общий");
}

// After removal the highlighted strategy moves from child 2 to child 1, yet it stays current and
// keeps the grid and title it had.
TEST_F(StrategyFrameTest, RemovingAStrategyAboveTheShownOneKeepsItHighlighted) {
  auto* tree = Child<QTreeWidget>("tvStrategies");
  tree->setCurrentItem(Strategy(2));
  // Removing through the strategy manager, not through the tree, tests that the tree follows the
  // manager's change.
  card->GetStrategyManager()->RemoveStrategy(1);
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "Гамма");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(PortfelRows(), 1);
  EXPECT_EQ(frame->windowTitle(), "Книга: Гамма");
}

// Seen above every page: the board page here.
TEST_F(StrategyFrameTest, ABannerStandsWhileTheTerminalsDataHasStopped) {
  // The board page is shown so the banner is checked outside the page holding the grids.
  Child<QTabWidget>("pc")->setCurrentIndex(2);
  auto* banner = Child<QLabel>("lbDataStream");
  // One round of fresh terminal data: a board table and three candle rows.
  const auto send = [&] {
    Deliver(owner.tables, kBoardTopic, Board());
    Deliver(owner.tables, kCandleTopic,
            {Candle(0, 0, 0), Candle(20340515, 124400, 100000), Candle(20340515, 124300, 99950)});
  };
  send();
  // The main timer tick is where the card compares the time of the last data with the owner's
  // clock.
  card->TimerMainTimer();
  EXPECT_FALSE(banner->isVisible());

  // Two minutes pass on the owner's clock with no new data, so the next tick finds the data
  // stalled.
  owner.clock.Set(kNow + std::chrono::minutes(2));
  card->TimerMainTimer();
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->text(), "Ошибка в синхронизации получаемых данных от терминала");
  // The label must be wide enough for its whole text and lower than three text lines.
  EXPECT_GE(banner->width(), banner->fontMetrics().horizontalAdvance(banner->text()));
  EXPECT_LT(banner->height(), 3 * banner->fontMetrics().height()) << "a line, not a page";

  // New data followed by a tick hides the banner again.
  send();
  card->TimerMainTimer();
  EXPECT_FALSE(banner->isVisible());
}

TEST_F(StrategyFrameTest, MouseOverTheProfileChartNamesThePriceAndTheProfiles) {
  // Index 3 of "pc2" is the "P/L" tab; processEvents lets the chart lay itself out before point
  // positions are computed from it.
  Child<QTabWidget>("pc2")->setCurrentIndex(3);
  QApplication::processEvents();
  auto* chart = Child<TProfileChartView>("ChartPL");
  const TChartSeries& today = card->View().TodayProfile.PL;
  // The chart's point labelled 100000 gives the x value k that the hover is aimed at.
  const auto at = std::find_if(today.begin(), today.end(),
                               [](const TChartPoint& p) { return p.Label == "100000"; });
  ASSERT_NE(at, today.end());
  const double k = at->X;

  // The move is sent straight to the viewport, at the widget position of that point and its
  // matching global position, with no button held.
  QMouseEvent move(QEvent::MouseMove, chart->PointPosition(k, at->Y),
                   chart->viewport()->mapToGlobal(chart->PointPosition(k, at->Y)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart->viewport(), &move);

  // At expiration: 10 calls 100 000 bought at 3000, 5 puts 95 000 sold at 1200 and
  // 3 futures sold at 99 500 give -30 000 + 6 000 - 1 500.
  EXPECT_EQ(owner.panels[1], "Базовый актив: 100000");
  EXPECT_TRUE(owner.panels[2].starts_with("На экспирацию: -25500   Профиль: ")) << owner.panels[2];
  EXPECT_NE(owner.panels[2].find("   Сценарий: "), std::string::npos) << owner.panels[2];
  // The underlying stands at 100 000, so the price marker stands on the same point.
  const QList<QPointF> marker = chart->Marker()->points();
  ASSERT_EQ(marker.size(), 2);
  EXPECT_EQ(marker[0].x(), k);
  // Series 1 holds one point per point of today's profile.
  EXPECT_EQ(chart->Series(1)->count(), static_cast<int>(today.size()));
}

TEST_F(StrategyFrameTest, ABoardLineChangeRepaintsOneRowAndResetsNothing) {
  Child<QTabWidget>("pc")->setCurrentIndex(2);
  Child<QTabWidget>("pcOptionDesc")->setCurrentIndex(2);
  const QAbstractItemModel* model = Child<QTableView>("sgOptionDesk")->model();
  // One spy per model signal, so any reset, layout change or row insert or removal can be counted
  // next to the dataChanged.
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);
  QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

  const TVariantTable line = Table({BoardLine(100000, 3300, 3190, 20.5)});
  // Only row 2 of the delivered table is updated, over all of its columns.
  owner.tables.Deliver(kBoardTopic, {0, 2, line.ColCount - 1, 2}, line);
  card->RefreshAll(true);

  // A single dataChanged confined to model row 1: row 2 of the delivered table is model row 1
  // here.
  ASSERT_EQ(changed.count(), 1);
  const auto topLeft = changed[0][0].value<QModelIndex>();
  const auto bottomRight = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(topLeft.row(), 1);
  EXPECT_EQ(bottomRight.row(), 1);
  EXPECT_EQ(model->index(1, 2).data().toString(), "3300");
  // No structural signal at all, so views keep their selection and scroll position.
  EXPECT_EQ(reset.count() + layout.count() + inserted.count() + removed.count(), 0);
}

// The date is taken when the trader is done with it; "2" on the way to "25" is not a date
// the card may snap somewhere else, and a refresh between two keys does not undo them.
TEST_F(StrategyFrameTest, TheWhatIfDateIsTakenOnlyWhenTheTraderIsDone) {
  auto* field = Child<QDateEdit>("DateWhatIf");
  // The window has to be active for setFocus and the simulated keys to reach the date field.
  QApplication::setActiveWindow(frame.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  field->setFocus();
  const auto cardDate = [this] { return DateOf(card->View().WhatIfDate); };
  ASSERT_EQ(cardDate(), MakeDate(2034, 5, 18));

  // Selecting the day section makes the typed digits replace the day.
  field->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClick(field, Qt::Key_2);
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 18));
  // A refresh between two keys must neither take the half-typed day nor overwrite what was typed.
  card->RefreshAll(true);
  QTest::keyClick(field, Qt::Key_5);
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 18));
  // Return ends the edit, and only now does the day 25 reach the card.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 25));
  EXPECT_EQ(field->date(), QDate(2034, 5, 25));

  // Leaving the field takes what was typed.
  field->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(field, "30");
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 25));
  // Moving focus to another control ends the edit the same way Return does.
  Child<QSpinBox>("VolatyOffset")->setFocus();
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 30));

  // Escape gives the typing up: the field shows the card's date again and nothing is taken.
  field->setFocus();
  field->setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(field, "12");
  // Escape puts back the card's last date, and the later focus change takes nothing.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(field->date(), QDate(2034, 5, 30));
  Child<QSpinBox>("VolatyOffset")->setFocus();
  EXPECT_EQ(cardDate(), MakeDate(2034, 5, 30));

  // A day picked in the calendar is taken at once.
  QCalendarWidget* calendar = field->calendarWidget();
  calendar->setSelectedDate(QDate(2034, 6, 1));
  // Return in the calendar's inner table view confirms the day selected there.
  QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
  EXPECT_EQ(cardDate(), MakeDate(2034, 6, 1));

  // A date outside the what-if rules is taken and then set right by the card.
  field->setFocus();
  field->setSelectedSection(QDateTimeEdit::MonthSection);
  QTest::keyClicks(field, "07");
  // Typing month 07 gives a date the card does not accept; the card stores 15 June and the field
  // shows that same date.
  QTest::keyClick(field, Qt::Key_Enter);
  EXPECT_EQ(cardDate(), MakeDate(2034, 6, 15));
  EXPECT_EQ(field->date(), QDate(2034, 6, 15));
}

// A position not fully executed stands out in red; the others keep the grid's colours.
TEST_F(StrategyFrameTest, APositionNotFullyExecutedIsDrawnRed) {
  auto* view = Child<QTableView>("sgPortfel");
  ASSERT_EQ(view->model()->rowCount(), 3);
  // Planned 5, executed 3: red whatever the balance cell says.
  card->GridPortfel().SetCell(6, 2, "5");
  card->GridPortfel().SetCell(16, 2, "3");
  card->GridPortfel().SetCell(17, 2, "0");
  // The check reads pixels from a grab of the viewport rather than asking the model for a colour.
  const QImage image = view->viewport()->grab().toImage();
  const auto redPixels = [&](int row) {
    const QRect line(0, view->rowViewportPosition(row), view->viewport()->width(),
                     view->rowHeight(row));
    int count = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
      for (int x = line.left(); x <= line.right(); ++x) {
        // The grab may have more pixels than the viewport has logical pixels, so each viewport
        // coordinate is scaled onto the image.
        const QColor c = image.pixelColor(x * image.width() / view->viewport()->width(),
                                          y * image.height() / view->viewport()->height());
        // A pixel counts as red when its red channel is above 200 and its green and blue channels
        // are both below 80.
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++count;
      }
    return count;
  };
  // The edited row shows more than 20 red pixels, while row 2 keeps the grid's own colours and
  // shows none.
  EXPECT_GT(redPixels(1), 20);
  EXPECT_EQ(redPixels(2), 0);
}

}  // namespace
}  // namespace varnelle::card_test
