#include <QChartView>
#include <QEvent>
#include <QTableView>

#include "BarChartView.h"
#include "GridRowColors.h"
#include "PortfolioCells.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

// Rows of the portfolio, order, client position and balance grids are coloured by what
// they tell the trader; the other grids keep the view's colours.
void TStrategyFrame::PaintGrids() {
  const auto paint = [this](const char* name, TGridRowColors::RowRule rule) {
    if (auto* view = findChild<QTableView*>(name))
      view->setItemDelegate(new TGridRowColors(colors_, std::move(rule), view));
  };
  paint("sgPortfel", [](const QModelIndex& cell) {
    return PortfelRowMark(RowCell(cell, pcQtty), RowCell(cell, pcQttyFact));
  });
  paint("sgOrderList", [](const QModelIndex& cell) { return OrderRowMark(RowCell(cell, 13)); });
  StringGrid& positions = card_.GridStatusTable();
  paint("sgStatusTable", [&positions](const QModelIndex& cell) {
    return StatusRowMarkAt(positions, cell.row() + positions.FixedRows());
  });
  paint("sgPositionBalance",
        [](const QModelIndex& cell) { return BalanceRowMark(RowCell(cell, kBalanceRestCol)); });
}

void TStrategyFrame::ApplyColors() {
  for (TProfileChartView* chart : charts_) chart->SetColors(colors_);
  for (TBarChartView* chart : candleCharts_) chart->SetColors(colors_);
  for (QChartView* view : findChildren<QChartView*>())
    if (!dynamic_cast<TProfileChartView*>(view) && !dynamic_cast<TBarChartView*>(view) &&
        view->chart())
      PaintChart(*view->chart(), colors_.Chart);
  for (QTableView* view : findChildren<QTableView*>()) view->viewport()->update();
}

// A new style, or the desktop's palette under the plain style, colours the card anew. A
// style switch sends several of these while it is under way; the card asks for its colours
// once the switch is through.
void TStrategyFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (!colorSource_ || recolourPending_) return;
  if (event->type() != QEvent::StyleChange && event->type() != QEvent::PaletteChange) return;
  recolourPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        recolourPending_ = false;
        colors_ = colorSource_();
        ApplyColors();
      },
      Qt::QueuedConnection);
}

}  // namespace varnelle
