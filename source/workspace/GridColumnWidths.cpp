#include "GridColumnWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <array>

#include "CommonLibUnt.h"
#include "NumberFormat.h"

namespace varnelle {

std::vector<int> PortfelColumnWidths(int gridWidth) {
  // Shares of the 19 portfolio columns: flag; type, call/put, strike, expiration; code;
  // planned quantity; opening price; current price and delta; gamma, vega; theta and the
  // rest of the greeks; executed quantity, balance, group.
  static constexpr std::array<double, 19> kShares = {0.02, 0.053, 0.053, 0.053, 0.053, 0.08, 0.053,
                                                     0.06, 0.053, 0.053, 0.04,  0.04,  0.05, 0.05,
                                                     0.05, 0.05,  0.053, 0.053, 0.053};
  std::vector<int> widths;
  widths.reserve(kShares.size());
  for (double share : kShares) widths.push_back(static_cast<int>(RoundToInt64(gridWidth * share)));
  return widths;
}

TGridColumnWidths::TGridColumnWidths(QTableView& view, StringGrid& grid, WidthRule rule)
    : QObject(&view), view_(view), grid_(grid), rule_(std::move(rule)) {
  grid_.AddObserver(this);
  QHeaderView* header = view_.horizontalHeader();
  connect(header, &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { SectionResized(column, width); });
  // The model tells the view of rebuilt columns before the widths can be shown on them.
  const QAbstractItemModel* model = view_.model();
  const auto rebuilt = [this] {
    ApplyRule();
    ShowWidths();
  };
  connect(model, &QAbstractItemModel::columnsInserted, this, rebuilt);
  connect(model, &QAbstractItemModel::modelReset, this, rebuilt);
  if (rule_) view_.installEventFilter(this);
  rebuilt();
}

TGridColumnWidths::~TGridColumnWidths() {
  grid_.RemoveObserver(this);
}

bool TGridColumnWidths::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &view_ && event->type() == QEvent::Resize) ApplyRule();
  return QObject::eventFilter(watched, event);
}

void TGridColumnWidths::GridLayoutChanged() {
  ShowWidths();
}

void TGridColumnWidths::ShowWidths() {
  QHeaderView* header = view_.horizontalHeader();
  showing_ = true;
  for (int c = 0; c < header->count() && c < grid_.ColCount(); ++c) {
    const int width = std::max(grid_.ColWidth(c), kMinColumnWidth);
    if (header->sectionSize(c) != width) header->resizeSection(c, width);
  }
  showing_ = false;
}

void TGridColumnWidths::ApplyRule() {
  if (!rule_ || view_.width() <= 0) return;
  const std::vector<int> widths = rule_(view_.width());
  const GridUpdate batch(grid_);
  for (int c = 0; c < grid_.ColCount() && c < static_cast<int>(widths.size()); ++c)
    grid_.SetColWidth(c, widths[c]);
}

// A border the trader dragged; the widths shown by this binding are the grid's already.
void TGridColumnWidths::SectionResized(int column, int width) {
  if (showing_ || column < 0 || column >= grid_.ColCount()) return;
  grid_.SetColWidth(column, width);
}

}  // namespace varnelle
