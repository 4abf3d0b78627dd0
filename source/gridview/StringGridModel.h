#pragma once

#include <QAbstractTableModel>

#include "StringGrid.h"

namespace varnelle {

// Shows a StringGrid to Qt views: model rows are the grid rows below the fixed ones, and the
// last fixed row is the horizontal header. The grid must outlive the model.
class StringGridModel : public QAbstractTableModel, private GridObserver {
  Q_OBJECT

 public:
  explicit StringGridModel(StringGrid& grid, QObject* parent = nullptr);
  ~StringGridModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  enum class Pending { None, Insert, Remove };

  void GridRowCountChanging(int oldCount, int newCount) override;
  void GridRowCountChanged(int oldCount, int newCount) override;
  void GridColCountChanging(int oldCount, int newCount) override;
  void GridColCountChanged(int oldCount, int newCount) override;
  void GridCellsChanged(int col1, int row1, int col2, int row2) override;
  void GridLayoutChanged() override;

  int ModelRowsFor(int gridRows) const;
  bool ResetIfFixedRowsMoved();
  void EmitCellsChanged(int col1, int row1, int col2, int row2);

  StringGrid& grid_;
  // What the views were last told; the grid may already be ahead of it, e.g. when a batch
  // holds back its layout notification.
  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 0;
  Pending pendingRows_ = Pending::None;
  Pending pendingCols_ = Pending::None;
  int pendingRowCount_ = 0;
  int pendingColCount_ = 0;
};

}  // namespace varnelle
