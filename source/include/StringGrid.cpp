/*
 * Keeps a grid of text cells as rows of strings, with column widths, fixed rows and columns and a
 * selected row, and tells registered observers of each change. Cell edits go through NotifyCells
 * and layout edits through NotifyLayout. Between BeginUpdate and the matching EndUpdate these are
 * gathered into one bounding rectangle and one layout flag, sent once by the outermost EndUpdate.
 * Row and column count changes are not batched: observers hear a Changing call before the resize
 * and a Changed call after it. Out-of-range reads give an empty string; out-of-range writes throw
 * std::out_of_range.
 */
#include "StringGrid.h"

#include <algorithm>
#include <stdexcept>

namespace varnelle {

namespace {
const std::string kEmpty;

// Like the toolkit grids: at least one row and column, and one more than the fixed ones.
int AtLeastOne(int count) {
  return std::max(count, 1);
}
}  // namespace

// Fixed counts are clamped so at least one non-fixed row and column remain (fixedRows 5 on 3 rows
// gives 2), and the selection starts on the first non-fixed row.
StringGrid::StringGrid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : rows_(AtLeastOne(rowCount), std::vector<std::string>(AtLeastOne(colCount))),
      colWidths_(AtLeastOne(colCount), kDefaultColWidth),
      colCount_(AtLeastOne(colCount)),
      fixedCols_(std::clamp(fixedCols, 0, colCount_ - 1)),
      fixedRows_(std::clamp(fixedRows, 0, RowCount() - 1)),
      selectedRow_(fixedRows_) {}

void StringGrid::SetColCount(int count) {
  count = AtLeastOne(count);
  const int old = colCount_;
  if (count == old) return;
  // Fixed columns shrink before the resize, which sends its own layout notice ahead of the
  // Changing call.
  if (fixedCols_ > count - 1) SetFixedCols(count - 1);
  for (GridObserver* o : observers_) o->GridColCountChanging(old, count);
  for (auto& row : rows_) row.resize(count);
  colWidths_.resize(count, kDefaultColWidth);
  colCount_ = count;
  for (GridObserver* o : observers_) o->GridColCountChanged(old, count);
}

void StringGrid::SetRowCount(int count) {
  count = AtLeastOne(count);
  const int old = RowCount();
  if (count == old) return;
  if (fixedRows_ > count - 1) SetFixedRows(count - 1);
  for (GridObserver* o : observers_) o->GridRowCountChanging(old, count);
  // New rows get colCount_ empty cells, and the selection is pulled back inside the shortened
  // grid.
  rows_.resize(count, std::vector<std::string>(colCount_));
  selectedRow_ = std::min(selectedRow_, count - 1);
  for (GridObserver* o : observers_) o->GridRowCountChanged(old, count);
}

void StringGrid::SetFixedCols(int count) {
  count = std::clamp(count, 0, colCount_ - 1);
  if (count == fixedCols_) return;
  fixedCols_ = count;
  NotifyLayout();
}

void StringGrid::SetFixedRows(int count) {
  count = std::clamp(count, 0, RowCount() - 1);
  if (count == fixedRows_) return;
  fixedRows_ = count;
  NotifyLayout();
}

const std::string& StringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return kEmpty;
  return rows_[row][col];
}

void StringGrid::CheckCell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount())
    throw std::out_of_range("cell (" + std::to_string(col) + ", " + std::to_string(row) +
                            ") is outside a grid of " + std::to_string(colCount_) + " x " +
                            std::to_string(RowCount()));
}

void StringGrid::SetCell(int col, int row, std::string text) {
  CheckCell(col, row);
  std::string& cell = rows_[row][col];
  // Rewriting the same text sends no notice, so reloading unchanged values causes no repaint.
  if (cell == text) return;
  cell = std::move(text);
  NotifyCells(col, row, col, row);
}

const std::vector<std::string>& StringGrid::RowCells(int row) const {
  CheckCell(0, row);
  return rows_[row];
}

void StringGrid::SetRowCells(int row, std::vector<std::string> cells) {
  CheckCell(0, row);
  // A short list is padded with empty cells and a long one cut to the column count.
  cells.resize(colCount_);
  rows_[row] = std::move(cells);
  NotifyCells(0, row, colCount_ - 1, row);
}

void StringGrid::DeleteRow(int row) {
  CheckCell(0, row);
  const int last = RowCount() - 1;
  // The grid never has fewer than one row.
  if (last == 0) {  // a grid keeps one row: deleting it leaves it empty
    SetRowCells(0, {});
    return;
  }
  if (row < last) {
    // The rotation moves the deleted row to the end and the rows below it up one. With 5 rows,
    // deleting row 1 moves rows 2..4 to 1..3, reports rows 1..3, then drops the last row.
    std::rotate(rows_.begin() + row, rows_.begin() + row + 1, rows_.end());
    NotifyCells(0, row, colCount_ - 1, last - 1);
  }
  SetRowCount(last);
}

void StringGrid::SetRow(int row) {
  row = std::clamp(row, 0, RowCount() - 1);
  if (row == selectedRow_) return;
  selectedRow_ = row;
  NotifyLayout();
}

int StringGrid::ColWidth(int col) const {
  return col >= 0 && col < colCount_ ? colWidths_[col] : kDefaultColWidth;
}

void StringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount_) throw std::out_of_range("no column " + std::to_string(col));
  if (colWidths_[col] == width) return;
  colWidths_[col] = width;
  NotifyLayout();
}

void StringGrid::SetScaleFactor(double factor) {
  if (factor > 0) scaleFactor_ = factor;
}

void StringGrid::BeginUpdate() {
  ++updateDepth_;
}

void StringGrid::EndUpdate() {
  // An unmatched EndUpdate is ignored, and only the outermost one delivers. The rectangle is
  // clipped because the grid may have shrunk during the batch (pending rows 3..9 on 6 rows give
  // 3..5); an emptied rectangle sends nothing.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  if (pendingCells_) {
    pendingCells_ = false;
    const int col2 = std::min(pendingCol2_, colCount_ - 1);
    const int row2 = std::min(pendingRow2_, RowCount() - 1);
    if (pendingCol1_ <= col2 && pendingRow1_ <= row2)
      for (GridObserver* o : observers_)
        o->GridCellsChanged(pendingCol1_, pendingRow1_, col2, row2);
  }
  if (pendingLayout_) {
    pendingLayout_ = false;
    for (GridObserver* o : observers_) o->GridLayoutChanged();
  }
}

void StringGrid::NotifyCells(int col1, int row1, int col2, int row2) {
  // With no observers nothing is recorded, so an observer added during a batch does not hear
  // earlier changes.
  if (observers_.empty()) return;
  if (updateDepth_ == 0) {
    for (GridObserver* o : observers_) o->GridCellsChanged(col1, row1, col2, row2);
    return;
  }
  if (!pendingCells_) {
    pendingCells_ = true;
    pendingCol1_ = col1, pendingRow1_ = row1, pendingCol2_ = col2, pendingRow2_ = row2;
    return;
  }
  // The batch keeps the smallest rectangle holding every change: cells (2,3) and (5,1) give
  // (2,1)-(5,3), unchanged cells included.
  pendingCol1_ = std::min(pendingCol1_, col1);
  pendingRow1_ = std::min(pendingRow1_, row1);
  pendingCol2_ = std::max(pendingCol2_, col2);
  pendingRow2_ = std::max(pendingRow2_, row2);
}

void StringGrid::NotifyLayout() {
  if (updateDepth_ > 0) {
    pendingLayout_ = true;
    return;
  }
  for (GridObserver* o : observers_) o->GridLayoutChanged();
}

void StringGrid::AddObserver(GridObserver* observer) {
  // Adding the same observer twice keeps one entry.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void StringGrid::RemoveObserver(GridObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace varnelle
