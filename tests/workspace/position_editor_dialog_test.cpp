/*
 * Drives the position editor dialog through the strategy frame's widgets, using simulated clicks
 * and keys, on a card whose "Дельта" strategy is loaded from file. The fixture builds the frame
 * over the card and selects that strategy. Tests then open the dialog from a portfolio row, type,
 * press Ok, and check the card's grid, the saved file and the log. The dialog is looked up as a
 * descendant of the frame, and QPointer shows whether it has since been deleted.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "NumberEntryBoxes.h"
#include "PortfelPositionEditor.h"
#include "StrategyCardFixture.h"
#include "StrategyFrame.h"

namespace varnelle::card_test {
namespace {

// The card's window on strategy "Дельта", whose first row is RI100000BF4: planned 10,
// executed 10, opened at 3000.
class PositionEditorDialogTest : public CardTest {
 protected:
  // Order matters: the board is delivered and the card activated and refreshed before the frame is
  // built over it. Selecting child 1 of the first tree item makes trader 1 active.
  void SetUp() override {
    WriteDeltaPortfel();
    Open();
    Deliver(owner.tables, kBoardTopic, Board());
    card->Activate();
    card->RefreshAll(true);
    frame = std::make_unique<TStrategyFrame>(*card);
    frame->resize(1400, 900);
    frame->show();
    QApplication::processEvents();
    auto* tree = frame->findChild<QTreeWidget*>("tvStrategies");
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    ASSERT_EQ(card->GetActiveTraderId(), 1);
  }
  void TearDown() override {
    // The frame was built on *card, so it is destroyed before the card closes.
    frame.reset();
    card->Close();
  }

  // Selects the portfolio row (grid row `row`) and presses "✎".
  TPortfelPositionEditor* EditRow(int row) {
    auto* view = frame->findChild<QTableView*>("sgPortfel");
    // Grid row 0 is the header, which the view does not show, so grid row `row` is view row `row`
    // − 1.
    view->setCurrentIndex(view->model()->index(row - 1, 0));
    QTest::mouseClick(frame->findChild<QToolButton*>("btnEditPosition"), Qt::LeftButton);
    // Returns null when the button opened no dialog.
    return frame->findChild<TPortfelPositionEditor*>();
  }
  template <class T>
  T* Field(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(name);
    // A missing widget is recorded as a failure, but null is still returned.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QPushButton* Ok(QWidget* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  }
  static void Type(QAbstractSpinBox* box, const char* text) {
    box->setFocus();
    // Selecting everything first makes the typed text replace the old value instead of adding to
    // it.
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  std::vector<std::string> SavedRow(int row) {
    StringGrid saved(1, 1);
    // Reads the strategy file back from disk, so the checks see what was saved, not the grid in
    // memory.
    LoadStringGrid(saved, File("Дельта.txt"));
    return saved.RowCells(row);
  }

  std::unique_ptr<TStrategyFrame> frame;
};

// Retyping a plan of 10 as 12 passes through 1: the executed quantity stays 10 all along.
TEST_F(PositionEditorDialogTest, RetypingThePlanKeepsTheExecutedQuantity) {
  QPointer<TPortfelPositionEditor> dialog = EditRow(1);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Field<QLineEdit>(dialog, "txtContract")->text(), "RI100000BF4");
  auto* plan = Field<TQuantitySpinBox>(dialog, "txtQtty");
  auto* executed = Field<TQuantitySpinBox>(dialog, "txtQttyFact");
  plan->setFocus();
  plan->selectAll();
  // One key over the selected plan leaves a plan of 1; the executed quantity must not follow it
  // down.
  QTest::keyClick(plan, Qt::Key_1);
  EXPECT_EQ(executed->text(), "10");
  EXPECT_FALSE(Ok(dialog)->isEnabled());  // 10 executed of a plan of 1
  QTest::keyClick(plan, Qt::Key_2);
  EXPECT_EQ(executed->text(), "10");
  // Plan 12 minus executed 10 shows a balance of 2.
  EXPECT_EQ(Field<QLabel>(dialog, "lbBalance")->text(), "2");
  Type(Field<TQuantitySpinBox>(dialog, "txtPositionGroup"), "-3");
  ASSERT_TRUE(Ok(dialog)->isEnabled());
  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  // After Ok the dialog is either deleted or hidden.
  EXPECT_TRUE(!dialog || !dialog->isVisible());

  const StringGrid& grid = card->GridPortfel();
  // Columns 6, 16, 17 and 18 hold plan, executed, balance and group.
  EXPECT_EQ(grid.Cell(6, 1), "12");
  EXPECT_EQ(grid.Cell(16, 1), "10");
  EXPECT_EQ(grid.Cell(17, 1), "2");
  EXPECT_EQ(grid.Cell(18, 1), "-3");
  EXPECT_EQ(grid.Cell(7, 1), "3000");  // not edited, not rewritten
  const std::vector<std::string> saved = SavedRow(1);
  EXPECT_EQ(saved[6], "12");
  EXPECT_EQ(saved[16], "10");
  EXPECT_EQ(saved[18], "-3");
  EXPECT_TRUE(LogHas("Позиция RI100000BF4 изменена"));
}

// A fill arrives while the editor is open: "Ok" writes nothing over it.
TEST_F(PositionEditorDialogTest, AFillWhileOpenRefusesOk) {
  QPointer<TPortfelPositionEditor> dialog = EditRow(1);
  ASSERT_TRUE(dialog);
  Type(Field<TQuantitySpinBox>(dialog, "txtQtty"), "2350");
  EXPECT_EQ(Field<TQuantitySpinBox>(dialog, "txtQtty")->Quantity(), 2350);
  // The fill is written straight into the card's grid behind the open dialog, moving executed from
  // 10 to 11.
  card->GridPortfel().SetCell(16, 1, "11");
  QTest::mouseClick(Ok(dialog), Qt::LeftButton);
  ASSERT_TRUE(dialog);
  // Ok is refused: the dialog stays open with a problem text, and neither the grid nor the file
  // takes the plan of 2350.
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(Field<QLabel>(dialog, "lbProblem")->text().toStdString().find("изменилась"),
            std::string::npos);
  EXPECT_EQ(card->GridPortfel().Cell(6, 1), "10");
  EXPECT_EQ(card->GridPortfel().Cell(16, 1), "11");
  EXPECT_EQ(SavedRow(1)[6], "10");
}

TEST_F(PositionEditorDialogTest, RefusedWhileAnOrderWorksOnThePosition) {
  StringGrid& orders = card->GridOrderList();
  // An order on the row's contract with status "Активна" (columns 0 and 13 of the order list)
  // blocks editing of that row.
  orders.SetCell(0, 1, "RI100000BF4");
  orders.SetCell(13, 1, "Активна");
  // No dialog opens, and the user gets exactly one prompt naming the working order.
  EXPECT_EQ(EditRow(1), nullptr);
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_NE(owner.prompt.shown[0].find("работает заявка"), std::string::npos);
  // The other rows stay editable.
  QPointer<TPortfelPositionEditor> dialog = EditRow(2);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Field<QLineEdit>(dialog, "txtContract")->text(), "RI95000BR4");
  dialog->reject();
}

TEST_F(PositionEditorDialogTest, ADoubleClickOnAStrategysRowEditsIt) {
  auto* view = frame->findChild<QTableView*>("sgPortfel");
  const auto doubleClick = [&](int viewRow) {
    // Aims at the centre of the contract code cell, column 5, of the given view row. The single
    // click before the double click selects that row.
    const QRect cell = view->visualRect(view->model()->index(viewRow, 5));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  };
  // View row 2 is grid row 3, the RIM4 position.
  doubleClick(2);
  QPointer<TPortfelPositionEditor> dialog = frame->findChild<TPortfelPositionEditor*>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Field<QLineEdit>(dialog, "txtContract")->text(), "RIM4");
  dialog->reject();
  // Flushing deferred deletes shows that the rejected dialog is deleted, not merely hidden.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(dialog);

  // The combined portfolio is not edited.
  auto* tree = frame->findChild<QTreeWidget*>("tvStrategies");
  tree->setCurrentItem(tree->topLevelItem(0));
  doubleClick(0);
  // With the combined portfolio selected, a double click opens nothing and shows no prompt either.
  EXPECT_EQ(frame->findChild<TPortfelPositionEditor*>(), nullptr);
  EXPECT_TRUE(owner.prompt.shown.empty());
}

}  // namespace
}  // namespace varnelle::card_test
