/*
 * Builds the Pair Trader window: a row of disabled buttons with a notice above a read-only table
 * bound to the window's own grid, which holds only the column titles. The destructor deletes the
 * view before the grid it reads, and ViewInterface only brings the window forward.
 */
#include "PairTraderWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "StringGridModel.h"

namespace varnelle {

namespace {

// The chosen cell: light green under the window's text colour.
const QColor kSelectedCell(192, 220, 192);

}  // namespace

TPairTrader::TPairTrader(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("PairTrader");
  setWindowTitle("Pair Trader");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(800, 300);
  // Row 0 gets the column titles before the view's model is attached to the grid.
  for (int col = 0; col < kColumnCount; ++col) sgTraderList_.SetCell(col, 0, kTitles[col]);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ToolPanel());
  view_ = new QTableView;
  view_->setObjectName("sgTraderList");
  view_->setModel(new StringGridModel(sgTraderList_, view_));
  view_->verticalHeader()->hide();
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Highlight, kSelectedCell);
  // The chosen row keeps the window's text colour, so it reads on the light green instead of the
  // style's highlighted-text colour.
  palette.setColor(QPalette::HighlightedText, palette.color(QPalette::WindowText));
  view_->setPalette(palette);
  layout->addWidget(view_, 1);
}

// The view's model watches the window's own grid: it goes first, not with the children Qt
// deletes after the grid is gone.
TPairTrader::~TPairTrader() {
  delete view_;
}

QWidget* TPairTrader::ToolPanel() {
  auto* panel = new QWidget;
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* name;
    const char* text;
  } buttons[] = {{"btnAdd", "Добавить"}, {"btnEdit", "Редактировать"}, {"btnDelete", "Удалить"}};
  for (const auto& b : buttons) {
    auto* button = new QToolButton;
    button->setObjectName(b.name);
    button->setText(QString::fromUtf8(b.text));
    // Each button stays disabled, with the notice as its tooltip, since there is nothing for it to
    // act on.
    button->setEnabled(false);
    button->setToolTip(QString::fromUtf8(kNotice));
    row->addWidget(button);
  }
  auto* notice = new QLabel(QString::fromUtf8(kNotice));
  notice->setObjectName("lblNotice");
  row->addWidget(notice);
  row->addStretch(1);
  return panel;
}

void TPairTrader::ViewInterface() {
  show();
  // raise and activateWindow bring a window that is already open in front of others.
  raise();
  activateWindow();
}

}  // namespace varnelle
