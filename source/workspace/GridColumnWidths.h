#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "StringGrid.h"

class QTableView;

namespace varnelle {

// Widths of the portfolio grid's columns for a grid `gridWidth` pixels wide: fixed shares of
// the width, so that the whole portfolio is in sight at any window size.
std::vector<int> PortfelColumnWidths(int gridWidth);

// Keeps a grid view's column widths and its grid's in step. The grid holds the widths (the
// card stores and loads them); the trader's drags of a column border are written back into
// the grid. With a width rule the widths follow the view's width instead, on every resize
// of the view and whenever the grid's columns are rebuilt. Lives as a child of the view.
class TGridColumnWidths : public QObject, private GridObserver {
 public:
  using WidthRule = std::function<std::vector<int>(int viewWidth)>;

  TGridColumnWidths(QTableView& view, StringGrid& grid, WidthRule rule = {});
  ~TGridColumnWidths() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GridLayoutChanged() override;
  void ShowWidths();
  void ApplyRule();
  void SectionResized(int column, int width);

  QTableView& view_;
  StringGrid& grid_;
  WidthRule rule_;
  bool showing_ = false;
};

}  // namespace varnelle
