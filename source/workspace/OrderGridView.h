#pragma once

class QTableView;

namespace varnelle {

class StringGrid;

// A read-only view of one of the order windows' grids: whole rows chosen one at a time, no
// row numbers, each cell on one line. The view owns its model; the grid must outlive both.
QTableView* NewOrderGridView(StringGrid& grid, const char* objectName);

}  // namespace varnelle
