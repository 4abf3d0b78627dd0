/*
 * Opens the pair trader window and checks that it presents an inert, empty list. It expects a
 * non-modal, maximizable window with a twelve-column table of blank cells, disabled add, edit and
 * delete buttons, a notice label, and a selection colour that leaves the text colour as it is.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "PairTraderWindow.h"

namespace varnelle {
namespace {

TEST(PairTraderWindow, AnEmptyListThatSaysNothingTrades) {
  TPairTrader window;
  window.ViewInterface();
  // Waits until the window is actually shown, so the widget lookups below see a laid-out window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.isModal());
  EXPECT_EQ(window.windowTitle(), "Pair Trader");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  auto* grid = window.findChild<QTableView*>("sgTraderList");
  ASSERT_NE(grid, nullptr);
  const QStringList titles = {"Trader Name",     "Left Bid",        "Left Ask",
                              "Left Close",      "Right Bid",       "Right Ask",
                              "Right Close",     "Delta",           "Position",
                              "Position Lev. 1", "Position Lev. 2", "Position Lev. 3"};
  ASSERT_EQ(grid->model()->columnCount(), titles.size());
  for (int col = 0; col < titles.size(); ++col)
    EXPECT_EQ(grid->model()->headerData(col, Qt::Horizontal).toString(), titles[col]);
  // Any rows the model reports must be blank in every column.
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    for (int col = 0; col < titles.size(); ++col)
      EXPECT_TRUE(grid->model()->index(row, col).data().toString().isEmpty());
  EXPECT_TRUE(window.TraderList().empty());

  // Buttons that would do nothing are not offered as if they worked.
  for (const char* name : {"btnAdd", "btnEdit", "btnDelete"}) {
    auto* button = window.findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->isEnabled()) << name;
  }
  auto* notice = window.findChild<QLabel*>("lblNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "Парная торговля не реализована: список пуст, заявки не выставляются");

  // Selected rows get a pale green background while keeping the ordinary text colour.
  EXPECT_EQ(grid->palette().color(QPalette::Highlight), QColor(192, 220, 192));
  EXPECT_EQ(grid->palette().color(QPalette::HighlightedText),
            grid->palette().color(QPalette::WindowText));
}

}  // namespace
}  // namespace varnelle
