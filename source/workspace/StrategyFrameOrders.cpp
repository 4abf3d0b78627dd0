#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

// The order grid's chosen row is the card's: the card keeps it by order number across
// refreshes, and "Снять заявку" removes the order the card has chosen, never a row index.
void TStrategyFrame::ConnectOrderList() {
  connect(sgOrderList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) card_.GridOrderList().SetRow(current.row() + 1);
          });
  orderMenu_ = new QMenu(sgOrderList_);
  QAction* remove = orderMenu_->addAction("Снять заявку");
  remove->setObjectName("mnuRemoveOrder");
  connect(remove, &QAction::triggered, this, [this] { card_.RemoveSelectedOrder(); });
  sgOrderList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgOrderList_, &QWidget::customContextMenuRequested, this, [this, remove](QPoint at) {
    const QModelIndex cell = sgOrderList_->indexAt(at);
    if (cell.isValid()) sgOrderList_->selectRow(cell.row());
    // Only an active order of a connected card can be removed.
    remove->setEnabled(cell.isValid() && card_.SelectedOrderRemovable());
    orderMenu_->popup(sgOrderList_->viewport()->mapToGlobal(at));
  });
}

void TStrategyFrame::ReadOrderSelection() {
  const int row = card_.GridOrderList().Row() - 1;
  const QModelIndex current = sgOrderList_->currentIndex();
  if (row >= 0 && row < sgOrderList_->model()->rowCount() &&
      (!current.isValid() || current.row() != row))
    sgOrderList_->selectRow(row);
}

}  // namespace varnelle
