/*
 * Builds a read-only table view over one order grid. The StringGridModel is parented to the view,
 * so it is deleted with the view, while the grid stays the caller's.
 */
#include "OrderGridView.h"

#include <QHeaderView>
#include <QTableView>

#include "StringGridModel.h"

namespace varnelle {

QTableView* NewOrderGridView(StringGrid& grid, const char* objectName) {
  auto* view = new QTableView;
  view->setObjectName(objectName);
  view->setModel(new StringGridModel(grid, view));
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  return view;
}

}  // namespace varnelle
