/*
 * Tests the grid helpers and StringGrid itself: clearing, deleting a row, copying, saving and
 * restoring column widths as text separated by '|', the order list titles, observer notifications
 * and cell access outside the grid.
 */
#include <gtest/gtest.h>

#include "CommonLibUnt.h"

namespace varnelle {
namespace {

// Rows "r0".."rN" in column 0, "xK" in column 1.
void FillRows(StringGrid& grid, int rows) {
  grid.SetRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    grid.SetCell(0, r, "r" + std::to_string(r));
    grid.SetCell(1, r, "x" + std::to_string(r));
  }
}

std::vector<std::string> Column0(const StringGrid& grid) {
  std::vector<std::string> texts;
  for (int r = 0; r < grid.RowCount(); ++r) texts.push_back(grid.Cell(0, r));
  return texts;
}

// ClearGrid keeps at most one fixed row and one fixed column, leaving one empty data row under a
// title row or a single row without one, and one data column beside any fixed column.
TEST(ClearGrid, LeavesTwoEmptyRowsWithATitleRowOrOneWithout) {
  const struct {
    int fixedRows, fixedCols, rows, cols;
  } cases[] = {{1, 0, 2, 1}, {0, 0, 1, 1}, {2, 1, 2, 2}, {0, 1, 1, 2}};
  for (const auto& c : cases) {
    StringGrid grid(19, 6, c.fixedCols, c.fixedRows);
    FillRows(grid, 6);
    ClearGrid(grid);
    EXPECT_EQ(grid.RowCount(), c.rows);
    EXPECT_EQ(grid.ColCount(), c.cols);
    EXPECT_EQ(grid.FixedRows(), c.fixedRows > 0 ? 1 : 0);
    EXPECT_EQ(grid.FixedCols(), c.fixedCols > 0 ? 1 : 0);
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int col = 0; col < grid.ColCount(); ++col) EXPECT_EQ(grid.Cell(col, r), "");
    grid.SetColCount(19);  // nothing of the old texts comes back
    EXPECT_EQ(grid.Cell(5, 1), "");
  }
}

// Deleting a row shifts the following rows up in every column and removes the last one; row 0 goes
// too although it is the fixed row, and an index past the end leaves the grid unchanged.
TEST(GridDeleteRow, MovesFollowingRowsUpAndDropsTheLast) {
  const struct {
    int deleted;
    std::vector<std::string> left;
  } cases[] = {{1, {"r0", "r2", "r3"}},
               {3, {"r0", "r1", "r2"}},
               {0, {"r1", "r2", "r3"}},
               {7, {"r0", "r1", "r2", "r3"}}};
  for (const auto& c : cases) {
    StringGrid grid(2, 4, 0, 1);
    FillRows(grid, 4);
    GridDeleteRow(c.deleted, grid);
    EXPECT_EQ(Column0(grid), c.left) << c.deleted;
    EXPECT_EQ(grid.Cell(1, 1), c.deleted > 1 ? "x1" : "x2") << c.deleted;
  }
}

// With a single row the count stays at one and only the row's text is cleared.
TEST(GridDeleteRow, OnlyRowIsEmptiedNotKept) {
  StringGrid grid(2, 1, 0, 0);
  FillRows(grid, 1);
  GridDeleteRow(0, grid);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cell(0, 0), "");
}

TEST(CopyGrid, CopiesCountsAndEveryCellIncludingTitles) {
  StringGrid source(3, 4, 0, 1);
  FillRows(source, 4);
  StringGrid dest(19, 9, 0, 1);
  dest.SetCell(10, 8, "stale");
  // Counts and cells come from the source; widening dest afterwards shows no old text, so cells
  // outside the copied area are dropped, and copying a grid onto itself keeps its cells.
  CopyGrid(source, dest);
  EXPECT_EQ(dest.ColCount(), 3);
  EXPECT_EQ(Column0(dest), Column0(source));
  dest.SetColCount(19), dest.SetRowCount(9);
  EXPECT_EQ(dest.Cell(10, 8), "");
  CopyGrid(dest, dest);
  EXPECT_EQ(dest.Cell(0, 3), "r3");
}

TEST(GridColumnsWidth, StoresUnscaledWidthsAndScalesThemBack) {
  StringGrid grid(4, 2);
  grid.SetScaleFactor(1.5);
  // Widths from column 1 on are stored unscaled and multiplied by 1.5 when loaded: 64 gives 96,
  // 120 gives 180, 35 gives 52.5; column 0 keeps the default.
  LoadGridColumnsWidth(grid, 1, "64|120|35|", true);
  EXPECT_EQ(grid.ColWidth(1), 96);
  EXPECT_EQ(grid.ColWidth(2), 180);
  EXPECT_EQ(grid.ColWidth(3), 52);  // 52.5 goes to the even neighbour
  EXPECT_EQ(grid.ColWidth(0), StringGrid::kDefaultColWidth);

  std::string text = "untouched";
  // Saving from column 1 divides each width back by the factor, 96 / 1.5 = 64, and replaces the
  // whole text.
  SaveGridColumnsWidth(grid, 1, text);
  EXPECT_EQ(text, "64|120|35|");
  SaveGridColumnsWidth(grid, 4, text);
  EXPECT_EQ(text, "64|120|35|");
}

TEST(GridColumnsWidth, SkipsItemsWithoutAColumnOrANumber) {
  StringGrid grid(3, 2);
  // Items go to columns in order from the start column; the empty item and "x" leave columns 1 and
  // 2 at the default, items past the last column are ignored, and an empty text changes nothing.
  LoadGridColumnsWidth(grid, 0, "10||x|40|50|60|", false);
  EXPECT_EQ(grid.ColWidth(0), 10);
  EXPECT_EQ(grid.ColWidth(1), StringGrid::kDefaultColWidth);
  EXPECT_EQ(grid.ColWidth(2), StringGrid::kDefaultColWidth);
  LoadGridColumnsWidth(grid, 0, "", false);
  EXPECT_EQ(grid.ColWidth(0), 10);
}

TEST(GridColumnsWidth, AStoredZeroLeavesTheColumnInSight) {
  StringGrid grid(4, 2);
  grid.SetScaleFactor(1.5);
  // Widths that are zero or scale below kMinColumnWidth are raised to it, so a stored column never
  // vanishes.
  LoadGridColumnsWidth(grid, 0, "0|4|7|64|", true);
  EXPECT_EQ(grid.ColWidth(0), kMinColumnWidth);
  EXPECT_EQ(grid.ColWidth(1), kMinColumnWidth);  // 6 once scaled
  EXPECT_EQ(grid.ColWidth(2), 10);               // 10.5 goes to the even neighbour
  EXPECT_EQ(grid.ColWidth(3), 96);
}

TEST(FormatOrderListTable, WritesTheFifteenOrderTitles) {
  StringGrid grid(10, 2);
  FormatOrderListTable(grid);
  // Whatever the earlier column count, the grid gets exactly 15 columns with the titles in row 0.
  EXPECT_EQ(grid.ColCount(), 15);
  EXPECT_EQ(grid.Cell(0, 0), "Код бумаги");
  EXPECT_EQ(grid.Cell(7, 0), "Операция");
  EXPECT_EQ(grid.Cell(14, 0), "ИД транзанкции");
}

// Records what a view would be told.
struct Recorder : GridObserver {
  std::vector<std::string> events;
  // "rows?" is recorded before the count changes and "rows" after, each with the old and new
  // count.
  void GridRowCountChanging(int o, int n) override { Add("rows?", o, n); }
  void GridRowCountChanged(int o, int n) override { Add("rows", o, n); }
  void GridCellsChanged(int c1, int r1, int c2, int r2) override {
    events.push_back("cells " + std::to_string(c1) + "," + std::to_string(r1) + "-" +
                     std::to_string(c2) + "," + std::to_string(r2));
  }
  void GridLayoutChanged() override { events.push_back("layout"); }
  void Add(const char* what, int o, int n) {
    events.push_back(std::string(what) + " " + std::to_string(o) + ">" + std::to_string(n));
  }
};

// Between BeginUpdate and EndUpdate nothing is sent; EndUpdate reports the row count change, then
// one rectangle bounding every changed cell, columns 0-3 by rows 1-3, then one layout event for
// the width.
TEST(StringGridNotifications, BatchedChangesArriveAsOneRectangleAfterCountChanges) {
  StringGrid grid(5, 3, 0, 1);
  Recorder recorder;
  grid.AddObserver(&recorder);
  grid.BeginUpdate();
  grid.SetCell(1, 1, "a");
  grid.SetCell(3, 2, "b");
  grid.SetRowCount(4);
  grid.SetCell(0, 3, "c");
  grid.SetColWidth(0, 10);
  grid.EndUpdate();
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"rows? 3>4", "rows 3>4", "cells 0,1-3,3", "layout"}));

  recorder.events.clear();
  grid.SetCell(0, 3, "c");  // same text: nothing to tell
  grid.SetRowCount(1);      // the title row cannot stay fixed in a one-row grid
  // Outside an update each change is told at once, and the lost fixed row is reported as layout
  // before the count events.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"layout", "rows? 4>1", "rows 4>1"}));
  EXPECT_EQ(grid.FixedRows(), 0);
  grid.RemoveObserver(&recorder);
}

// Reads outside the grid, negative indices included, give empty text, while writes outside throw
// rather than growing the grid.
TEST(StringGrid, ReadsOutsideAreEmptyWritesOutsideAreRefused) {
  StringGrid grid(2, 2);
  EXPECT_EQ(grid.Cell(5, 5), "");
  EXPECT_EQ(grid.Cell(-1, 0), "");
  EXPECT_THROW(grid.SetCell(2, 0, "lost"), std::out_of_range);
}

}  // namespace
}  // namespace varnelle
