#include <QAction>
#include <QMenu>
#include <QTableView>

#include "GridColumnWidths.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

// The client position page's menu. "Удалить" takes the line under the mouse when the menu
// opens, and deletes it only if it still shows the same contract when chosen: the terminal's
// blocks rewrite the lines while the menu is open.
void TStrategyFrame::ConnectClientPositions() {
  auto* view = findChild<QTableView*>("sgStatusTable");
  if (auto* balance = findChild<QTableView*>("sgPositionBalance"))
    new TGridColumnWidths(*balance, card_.GridPositionBalance());
  if (!view) return;
  statusMenu_ = new QMenu(view);
  QAction* refresh = statusMenu_->addAction("Обновить");
  refresh->setObjectName("mnuRefreshPositions");
  QAction* remove = statusMenu_->addAction("Удалить");
  remove->setObjectName("mnuDeleteClientPosition");
  QAction* removeAll = statusMenu_->addAction("Удалить все");
  removeAll->setObjectName("mnuDeleteAllClientPositions");
  connect(refresh, &QAction::triggered, this, [this] { card_.UpdatePostionTable(); });
  connect(removeAll, &QAction::triggered, this, [this] { card_.ClearClientPositions(); });
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view, refresh, remove, removeAll](QPoint at) {
            const QModelIndex cell = view->indexAt(at);
            if (cell.isValid()) view->selectRow(cell.row());
            const StringGrid& grid = card_.GridStatusTable();
            const int row = cell.isValid() ? cell.row() + grid.FixedRows() : -1;
            const std::string code = grid.Cell(0, row);
            remove->disconnect(this);
            connect(remove, &QAction::triggered, this,
                    [this, row, code] { card_.DeleteClientPosition(row, code); });
            refresh->setEnabled(card_.ClientPositionsRefreshable());
            remove->setEnabled(cell.isValid() && card_.ClientPositionsDeletable());
            removeAll->setEnabled(card_.ClientPositionsDeletable());
            statusMenu_->popup(view->viewport()->mapToGlobal(at));
          });
}

}  // namespace varnelle
