/*
 * Shows a StringGrid to Qt views by observing the grid and turning each of its notifications into
 * the matching Qt model signals. Model row r reads grid row r + fixedRows_, and the last fixed row
 * supplies the horizontal header. Row and column count changes are held as pending between a
 * Changing call and its Changed call, so the grid must send these calls in pairs. Any notification
 * that finds the grid's fixed rows differing from fixedRows_ resets the whole model instead.
 */
#include "StringGridModel.h"

#include <algorithm>
#include <utility>

namespace varnelle {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsTextRole(int role) {
  return role == Qt::DisplayRole || role == Qt::EditRole;
}

}  // namespace

StringGridModel::StringGridModel(StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(grid),
      cols_(grid.ColCount()),
      fixedRows_(grid.FixedRows()) {
  // rows_ is declared before fixedRows_, so it is computed here, once ModelRowsFor can read
  // fixedRows_.
  rows_ = ModelRowsFor(grid.RowCount());
  grid_.AddObserver(this);
}

StringGridModel::~StringGridModel() {
  grid_.RemoveObserver(this);
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !IsTextRole(role)) return {};
  // The grid takes the column first, then the row.
  return ToQString(grid_.Cell(index.column(), index.row() + fixedRows_));
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && fixedRows_ > 0 && section >= 0 &&
      section < cols_) {
    return ToQString(grid_.Cell(section, fixedRows_ - 1));
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

void StringGridModel::GridRowCountChanging(int /*oldCount*/, int newCount) {
  // A pending reset runs first, so the begin range is counted against the current fixed rows.
  ResetIfFixedRowsMoved();
  pendingRowCount_ = ModelRowsFor(newCount);
  if (pendingRowCount_ > rows_) {
    // For example, rows_ 3 and a new count of 5 announce inserted rows 3..4.
    beginInsertRows({}, rows_, pendingRowCount_ - 1);
    pendingRows_ = Pending::Insert;
  } else if (pendingRowCount_ < rows_) {
    beginRemoveRows({}, pendingRowCount_, rows_ - 1);
    pendingRows_ = Pending::Remove;
  }
}

void StringGridModel::GridRowCountChanged(int /*oldCount*/, int /*newCount*/) {
  const Pending pending = std::exchange(pendingRows_, Pending::None);
  // The count is updated before the end call, so views that query during it see the new size.
  if (pending != Pending::None) rows_ = pendingRowCount_;
  if (pending == Pending::Insert) endInsertRows();
  if (pending == Pending::Remove) endRemoveRows();
  // A grid may lower its fixed rows when it runs out of rows.
  ResetIfFixedRowsMoved();
}

void StringGridModel::GridColCountChanging(int /*oldCount*/, int newCount) {
  ResetIfFixedRowsMoved();
  pendingColCount_ = std::max(newCount, 0);
  if (pendingColCount_ > cols_) {
    beginInsertColumns({}, cols_, pendingColCount_ - 1);
    pendingCols_ = Pending::Insert;
  } else if (pendingColCount_ < cols_) {
    beginRemoveColumns({}, pendingColCount_, cols_ - 1);
    pendingCols_ = Pending::Remove;
  }
}

void StringGridModel::GridColCountChanged(int /*oldCount*/, int /*newCount*/) {
  const Pending pending = std::exchange(pendingCols_, Pending::None);
  if (pending != Pending::None) cols_ = pendingColCount_;
  if (pending == Pending::Insert) endInsertColumns();
  if (pending == Pending::Remove) endRemoveColumns();
}

void StringGridModel::GridCellsChanged(int col1, int row1, int col2, int row2) {
  // A reset has already refreshed everything, so no dataChanged follows it.
  if (!ResetIfFixedRowsMoved()) EmitCellsChanged(col1, row1, col2, row2);
}

void StringGridModel::GridLayoutChanged() {
  ResetIfFixedRowsMoved();
}

int StringGridModel::ModelRowsFor(int gridRows) const {
  return std::max(gridRows - fixedRows_, 0);
}

// Moving the fixed rows shifts every model row and the header at once, so views start over.
bool StringGridModel::ResetIfFixedRowsMoved() {
  if (grid_.FixedRows() == fixedRows_) return false;
  beginResetModel();
  fixedRows_ = grid_.FixedRows();
  rows_ = ModelRowsFor(grid_.RowCount());
  cols_ = grid_.ColCount();
  endResetModel();
  return true;
}

void StringGridModel::EmitCellsChanged(int col1, int row1, int col2, int row2) {
  // The changed grid rectangle is clipped to the columns views know. For example, with fixedRows_
  // 1, a change to grid rows 0..3 updates the header and model rows 0..2, capped at rows_ - 1.
  const int c1 = std::max(col1, 0);
  const int c2 = std::min(col2, cols_ - 1);
  if (c1 > c2) return;
  const int headerRow = fixedRows_ - 1;
  if (headerRow >= 0 && row1 <= headerRow && headerRow <= row2) {
    emit headerDataChanged(Qt::Horizontal, c1, c2);
  }
  const int r1 = std::max(row1 - fixedRows_, 0);
  const int r2 = std::min(row2 - fixedRows_, rows_ - 1);
  if (r1 <= r2) emit dataChanged(index(r1, c1), index(r2, c2), {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace varnelle
