#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <memory>
#include <optional>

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
  // Never offered: an order is entered at the terminal or worked by the market maker; a
  // replacement is a removal and a new entry there.
  for (const char* text : {"Заменить заявку", "Новая заявка"})
    orderMenu_->addAction(QString::fromUtf8(text))->setEnabled(false);
  // The order is taken as the menu opens: the grid may be refilled while it is open.
  auto chosen = std::make_shared<std::optional<SelectedOrderRow>>();
  connect(remove, &QAction::triggered, this, [this, chosen] {
    if (*chosen) card_.RemoveOrder(**chosen);
  });
  sgOrderList_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgOrderList_, &QWidget::customContextMenuRequested, this,
          [this, remove, chosen](QPoint at) {
            const QModelIndex cell = sgOrderList_->indexAt(at);
            if (cell.isValid()) sgOrderList_->selectRow(cell.row());
            // Only an active order of a connected card can be removed.
            *chosen = cell.isValid() ? card_.SelectedOrder() : std::nullopt;
            remove->setEnabled(chosen->has_value());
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
