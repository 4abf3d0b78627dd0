#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "IniFile.h"
#include "StrategyCardFixture.h"
#include "StrategyFrame.h"
#include "StrategyTreeController.h"

namespace varnelle::card_test {
namespace {

constexpr const char* kLayout =
    "SgColWidth=40|90|\r\nOrderListColWidth=120|\r\nStatusTableColWidth=70|80|\r\n"
    "SgPortfelColWidth=5|6|\r\npc_Height=600\r\npcTerminal_Height=200\r\n"
    "StrategyTree_Width=150\r\n";

// The trader's layout of a card (column widths and pane sizes) from its settings file onto
// the window, and back into the file when the card closes, as a restart sees it.
class CardLayoutTest : public CardTest {
 protected:
  void OpenWithLayout() {
    WriteSettings({});
    std::ofstream(folder.File("RTS.ini"), std::ios::binary | std::ios::app) << kLayout;
    card->Init("RTS", folder.File("RTS.ini"));
    ShowFrame();
  }
  void ShowFrame() {
    frame = std::make_unique<TStrategyFrame>(*card);
    // Wide enough for the pages' control bar beside a wider tree.
    frame->resize(1700, 900);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  // The program closes the card, then its window; the next run opens both from the files.
  void Restart() {
    card->Close();
    frame.reset();
    card = std::make_unique<TStrategyItem>(owner);
    card->Init("RTS", folder.File("RTS.ini"));
    ShowFrame();
  }
  void TearDown() override {
    card->Close();
    frame.reset();
  }

  QHeaderView* Header(const char* name) {
    return frame->findChild<QTableView*>(name)->horizontalHeader();
  }
  QTreeWidget* Tree() { return frame->findChild<QTreeWidget*>("tvStrategies"); }
  std::string Stored(const char* key) {
    return IniFile::Read(folder.File("RTS.ini")).GetString("StrategySetting", key).value_or("?");
  }

  std::unique_ptr<TStrategyFrame> frame;
};

TEST_F(CardLayoutTest, TheStoredLayoutIsShownAndTheTradersChangesSurviveARestart) {
  OpenWithLayout();
  EXPECT_EQ(Header("sgPivot")->sectionSize(0), 40);
  EXPECT_EQ(Header("sgPivot")->sectionSize(1), 90);
  EXPECT_EQ(Header("sgOrderList")->sectionSize(0), 120);
  EXPECT_EQ(Header("sgStatusTable")->sectionSize(1), 80);
  EXPECT_EQ(Tree()->width(), 150);
  const QWidget* pages = frame->findChild<QWidget*>("pc");
  const QWidget* log = frame->findChild<QWidget*>("pcTerminal");
  EXPECT_NEAR(double(pages->height()) / (pages->height() + log->height()), 0.75, 0.02);

  // The trader widens a column and drags the tree's border 50 pixels to the right.
  Header("sgPivot")->resizeSection(1, 133);
  QSplitterHandle* border = qobject_cast<QSplitter*>(Tree()->parentWidget())->handle(1);
  const QPoint grip = border->rect().center();
  const QPoint moved = grip + QPoint(50, 0);
  QTest::mousePress(border, Qt::LeftButton, {}, grip);
  QMouseEvent drag(QEvent::MouseMove, moved, border->mapToGlobal(moved), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(border, &drag);
  QTest::mouseRelease(border, Qt::LeftButton, {}, moved);
  ASSERT_EQ(Tree()->width(), 200);

  Restart();
  EXPECT_EQ(Stored("SgColWidth").substr(0, 10), "40|133|64|");
  EXPECT_EQ(Stored("StrategyTree_Width"), "200");
  // What the trader did not touch stays as stored, whatever size the window gave it.
  EXPECT_EQ(Stored("pc_Height"), "600");
  EXPECT_EQ(Stored("pcTerminal_Height"), "200");
  EXPECT_EQ(Stored("OrderListColWidth").substr(0, 4), "120|");
  EXPECT_EQ(Stored("SgPortfelColWidth"), "5|6|");
  EXPECT_EQ(Header("sgPivot")->sectionSize(1), 133);
  EXPECT_EQ(Header("sgOrderList")->sectionSize(0), 120);
  EXPECT_EQ(Tree()->width(), 200);
}

// A client position file that did not load leaves the table one column wide; the trader's
// widths of the real table are kept for the day it loads again.
TEST_F(CardLayoutTest, ADamagedPositionFileKeepsTheStoredWidthsOfItsTable) {
  std::filesystem::create_directories(Folder());
  folder.Write("settings/data/FortsPosition.txt", "not a grid file");
  OpenWithLayout();
  Restart();
  EXPECT_EQ(Stored("StatusTableColWidth"), "70|80|");
}

// The portfolio shows all its columns at any width of the window, also after the grid was
// rebuilt for another strategy.
TEST_F(CardLayoutTest, PortfolioColumnsShareTheViewsWidth) {
  WriteDeltaPortfel();
  OpenWithLayout();
  auto* view = frame->findChild<QTableView*>("sgPortfel");
  const auto codeWidth = [view] { return view->horizontalHeader()->sectionSize(5); };
  EXPECT_EQ(codeWidth(), qRound(view->width() * 0.08));
  Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(1));
  ASSERT_EQ(card->GetActiveTraderId(), 1);
  EXPECT_EQ(codeWidth(), qRound(view->width() * 0.08));
  frame->resize(1000, 900);
  QApplication::processEvents();
  EXPECT_EQ(codeWidth(), qRound(view->width() * 0.08));
}

// Widths never stored: the columns open wide enough for their titles, and those widths are
// kept from then on.
TEST_F(CardLayoutTest, GridsWithoutStoredWidthsOpenFittedToTheirTitles) {
  WriteSettings({});
  card->Init("RTS", folder.File("RTS.ini"));
  ShowFrame();
  QHeaderView* orders = Header("sgOrderList");
  ASSERT_EQ(orders->count(), 15);
  std::vector<int> opened;
  for (int c = 0; c < orders->count(); ++c) {
    const QString title = orders->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(orders->sectionSize(c), orders->fontMetrics().horizontalAdvance(title))
        << title.toStdString();
    opened.push_back(orders->sectionSize(c));
  }
  Restart();
  EXPECT_NE(Stored("OrderListColWidth"), "");
  for (int c = 0; c < Header("sgOrderList")->count(); ++c)
    EXPECT_EQ(Header("sgOrderList")->sectionSize(c), opened[c]) << c;
}

// The order grid opens empty, its widths fitted to the titles alone or stored so at an
// earlier close; its first orders widen the columns their texts need (a price wider than
// "Цена"), a column the trader made wider stays, and later orders leave the widths alone.
TEST_F(CardLayoutTest, AnOrderGridOpenedEmptyIsWidenedForItsFirstOrders) {
  const int priceCol = 8;
  const int commentCol = 12;
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored);
    WriteSettings({});
    if (stored) {
      std::ofstream(folder.File("RTS.ini"), std::ios::binary | std::ios::app)
          << "OrderListColWidth=40|40|40|40|40|40|40|40|40|40|40|40|400|40|40|\r\n";
    }
    card = std::make_unique<TStrategyItem>(owner);
    card->Init("RTS", folder.File("RTS.ini"));
    ShowFrame();
    const QString price = "102 730,00000000";
    const int needed = Header("sgOrderList")->fontMetrics().horizontalAdvance(price);
    ASSERT_LT(Header("sgOrderList")->sectionSize(priceCol), needed);
    const int comment = Header("sgOrderList")->sectionSize(commentCol);
    StringGrid& orders = card->GridOrderList();
    orders.SetCell(priceCol, 1, price.toStdString());
    orders.SetCell(commentCol, 1, "Книга_1");
    orders.SetCell(0, 1, "RIZ6");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Header("sgOrderList")->sectionSize(priceCol) >= needed; }));
    if (stored) {
      EXPECT_EQ(Header("sgOrderList")->sectionSize(commentCol), comment);
    }
    const int fitted = Header("sgOrderList")->sectionSize(priceCol);
    orders.SetCell(priceCol, 1, price.toStdString() + "000000");
    QApplication::processEvents();
    EXPECT_EQ(Header("sgOrderList")->sectionSize(priceCol), fitted);
    card->Close();
    frame.reset();
  }
}

}  // namespace
}  // namespace varnelle::card_test
