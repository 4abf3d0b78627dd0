#include "GridColumnWidths.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

#include "CommonLibUnt.h"
#include "StringGridModel.h"

namespace varnelle {
namespace {

// A width of 0 in the settings file (a border dragged shut) would hide the column for good:
// the trader could not find its border to drag it open again.
TEST(GridColumnWidthsView, AStoredZeroStillShowsTheColumn) {
  StringGrid grid(4, 3, 0, 1);
  LoadGridColumnsWidth(grid, 0, "80|0|40|", false);
  grid.SetColWidth(2, 0);  // as a grid saved before the minimum held it
  QTableView view;
  StringGridModel model(grid);
  view.setModel(&model);
  new TGridColumnWidths(view, grid);
  QHeaderView* header = view.horizontalHeader();
  EXPECT_EQ(header->sectionSize(0), 80);
  EXPECT_GE(header->sectionSize(1), kMinColumnWidth);
  EXPECT_GE(header->sectionSize(2), kMinColumnWidth);
  EXPECT_FALSE(header->isSectionHidden(2));
  // A width the trader drags is kept as dragged.
  header->resizeSection(2, 55);
  EXPECT_EQ(grid.ColWidth(2), 55);
}

}  // namespace
}  // namespace varnelle
