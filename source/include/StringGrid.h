#pragma once

#include <string>
#include <vector>

namespace varnelle {

// Told about every change of a StringGrid. Row and column counts only ever grow or shrink
// at the end, so a view can mirror them as inserts and removals there; the "about to" call
// comes before the count changes and the other after it.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void GridRowCountChanging(int /*oldCount*/, int /*newCount*/) {}
  virtual void GridRowCountChanged(int /*oldCount*/, int /*newCount*/) {}
  virtual void GridColCountChanging(int /*oldCount*/, int /*newCount*/) {}
  virtual void GridColCountChanged(int /*oldCount*/, int /*newCount*/) {}
  // Inclusive rectangle of cells whose text may have changed.
  virtual void GridCellsChanged(int /*col1*/, int /*row1*/, int /*col2*/, int /*row2*/) {}
  // Fixed rows or columns, the selected row or column widths.
  virtual void GridLayoutChanged() {}
};

// Every table of the workstation: cells as UTF-8 texts addressed as Cell(col, row), as the
// terminal's tables and the program's files address them. Plain data, no toolkit.
class StringGrid {
 public:
  static constexpr int kDefaultColWidth = 64;

  StringGrid(int colCount = 5, int rowCount = 5, int fixedCols = 1, int fixedRows = 1);
  StringGrid(const StringGrid&) = delete;
  StringGrid& operator=(const StringGrid&) = delete;

  // At least one row and one column, and always one more than the fixed ones: shrinking
  // the counts takes fixed rows and columns away, as the toolkit grids do.
  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetColCount(int count);
  void SetRowCount(int count);

  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);

  // Reading outside the grid gives "" (as the toolkit grids do); writing there throws
  // std::out_of_range, since the text would otherwise be lost.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  const std::vector<std::string>& RowCells(int row) const;
  void SetRowCells(int row, std::vector<std::string> cells);
  // Moves rows [row+1, RowCount) up by one and drops the last row.
  void DeleteRow(int row);

  int Row() const { return selectedRow_; }
  void SetRow(int row);

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // Screen scale of the widths (1.0 at 96 dpi); the stored width texts are unscaled.
  double ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(double factor);

  // Batches cell notifications: one GridCellsChanged for the union of the changes on the
  // outermost EndUpdate. Count changes are still reported as they happen.
  void BeginUpdate();
  void EndUpdate();

  void AddObserver(GridObserver* observer);
  void RemoveObserver(GridObserver* observer);

 private:
  void CheckCell(int col, int row) const;
  void NotifyCells(int col1, int row1, int col2, int row2);
  void NotifyLayout();

  std::vector<std::vector<std::string>> rows_;
  std::vector<int> colWidths_;
  int colCount_ = 0;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  int selectedRow_ = 0;
  double scaleFactor_ = 1.0;

  int updateDepth_ = 0;
  bool pendingCells_ = false;
  int pendingCol1_ = 0, pendingRow1_ = 0, pendingCol2_ = 0, pendingRow2_ = 0;
  bool pendingLayout_ = false;
  std::vector<GridObserver*> observers_;
};

// A grid's cell notifications of a whole pass merged into one, also when the pass throws.
class GridUpdate {
 public:
  explicit GridUpdate(StringGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~GridUpdate() { grid_.EndUpdate(); }
  GridUpdate(const GridUpdate&) = delete;
  GridUpdate& operator=(const GridUpdate&) = delete;

 private:
  StringGrid& grid_;
};

}  // namespace varnelle
