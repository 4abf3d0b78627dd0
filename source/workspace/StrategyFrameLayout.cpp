#include <QEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <memory>

#include "GridColumnWidths.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {

// Gives the card's panes their stored sizes once the splitters have their real size: before
// that a splitter only keeps the proportions. The tree keeps its width exactly; the pages
// and the event log share the height in the stored proportion.
class StoredPaneSizes : public QObject {
 public:
  StoredPaneSizes(QSplitter& whole, QSplitter& work, const CardState& state, QObject* parent)
      : QObject(parent), whole_(whole), work_(work), state_(state) {
    whole_.installEventFilter(this);
    work_.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    if (watched == &whole_ && !wholeDone_ && whole_.width() > state_.StrategyTreeWidth) {
      wholeDone_ = true;
      whole_.setSizes({state_.StrategyTreeWidth,
                       whole_.width() - state_.StrategyTreeWidth - whole_.handleWidth()});
    }
    if (watched == &work_ && !workDone_ && work_.height() > 0) {
      workDone_ = true;
      work_.setSizes({state_.PcHeight, state_.PcTerminalHeight});
    }
    return false;
  }

 private:
  QSplitter& whole_;
  QSplitter& work_;
  const CardState& state_;
  bool wholeDone_ = false;
  bool workDone_ = false;
};

}  // namespace

// The sizes the trader gives the panes go to the card's state, which the settings file
// keeps; sizes a window resize gives them are not the trader's choice and are not kept.
void TStrategyFrame::BindPaneSizes(QSplitter& whole, QSplitter& work) {
  CardState& state = card_.GetCardState();
  whole.setSizes({state.StrategyTreeWidth, std::max(1, 1000 - state.StrategyTreeWidth)});
  work.setSizes({state.PcHeight, state.PcTerminalHeight});
  new StoredPaneSizes(whole, work, state, this);
  connect(&whole, &QSplitter::splitterMoved, this,
          [&state, &whole] { state.StrategyTreeWidth = whole.sizes().value(0); });
  connect(&work, &QSplitter::splitterMoved, this, [&state, &work] {
    state.PcHeight = work.sizes().value(0);
    state.PcTerminalHeight = work.sizes().value(1);
  });
}

// A grid whose widths were never stored opens with its columns fitted to what they hold,
// titles included, rather than all at one narrow width. A grid that opens empty (the
// orders) has only its titles to fit, which leaves numbers, dates and prices cut: when its
// first rows arrive, every column too narrow for them is widened, stored widths included
// (they may have been fitted to the titles alone), and none is narrowed, so a column the
// trader widened stays as he left it. From then on its widths are kept.
void TStrategyFrame::BindColumnWidths() {
  const CardState& state = card_.GetCardState();
  const auto bind = [this](const char* name, StringGrid& grid, const std::string& stored) {
    auto* view = findChild<QTableView*>(name);
    if (!view) return;
    new TGridColumnWidths(*view, grid);
    if (stored.empty()) view->resizeColumnsToContents();
    if (grid.RowCount() > grid.FixedRows() + 1 || !grid.Cell(0, grid.FixedRows()).empty()) return;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(view->model(), &QAbstractItemModel::dataChanged, view, [view, &grid, once] {
      if (grid.Cell(0, grid.FixedRows()).empty()) return;
      QObject::disconnect(*once);
      QHeaderView* header = view->horizontalHeader();
      for (int c = 0; c < header->count(); ++c) {
        const int before = header->sectionSize(c);
        view->resizeColumnToContents(c);
        if (header->sectionSize(c) < before) header->resizeSection(c, before);
      }
    });
  };
  bind("sgPivot", card_.GridPivot(), state.SgColWidth);
  bind("sgOrderList", card_.GridOrderList(), state.OrderListColWidth);
  bind("sgStatusTable", card_.GridStatusTable(), state.StatusTableColWidth);
  if (auto* view = findChild<QTableView*>("sgPortfel"))
    new TGridColumnWidths(*view, card_.GridPortfel(), PortfelColumnWidths);
}

}  // namespace varnelle
