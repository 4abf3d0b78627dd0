/*
 * Checks that TPositionIds gives each portfolio row an id that follows the row rather than its
 * index. Each test fills a StringGrid and calls Refresh after every change, passing the same
 * `next` each time. IdOfRow and RowOfId then read the mapping in both directions. A removed row's
 * id maps back to -1.
 */
#include <gtest/gtest.h>

#include "PortfolioCells.h"
#include "PositionIds.h"

namespace varnelle {
namespace {

// Rows of contract, plan, executed and group.
void Fill(StringGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetColCount(kPortfelColumnCount);
  // Row 0 is left out of the loop, so the grid needs one row more than the data.
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    const auto& x = rows[r - 1];
    // Row r takes rows[r - 1]. The contract lands in column 5, the plan in 6, the executed
    // quantity in 16 and the group in 18, and every other cell is the same on all rows.
    grid.SetRowCells(r, {"1", "Опцион", "Call", "100 000", "21.03.2024", x[0], x[1], "0", "", "",
                         "", "", "", "", "", "", x[2], "", x[3]});
  }
}

TEST(PositionIds, RowsKeepTheirIdsWhenRowsAboveComeAndGo) {
  StringGrid grid(kPortfelColumnCount, 2);
  Fill(grid, {{"A", "1", "0", "0"}, {"B", "2", "0", "0"}, {"C", "3", "0", "0"}});
  TPositionIds ids;
  int next = 0;
  ids.Refresh(grid, next);
  const int a = ids.IdOfRow(1), b = ids.IdOfRow(2), c = ids.IdOfRow(3);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  grid.DeleteRow(1);  // A goes
  // After A is deleted, B and C move up one row but keep their ids.
  ids.Refresh(grid, next);
  EXPECT_EQ(ids.IdOfRow(1), b);
  EXPECT_EQ(ids.IdOfRow(2), c);
  EXPECT_EQ(ids.RowOfId(a), -1);
  EXPECT_EQ(ids.RowOfId(c), 2);
  // A row inserted above takes a new id; the plan of C changes without making it another.
  Fill(grid, {{"D", "1", "0", "0"}, {"B", "2", "0", "0"}, {"C", "5", "1", "0"}});
  ids.Refresh(grid, next);
  EXPECT_NE(ids.IdOfRow(1), a);
  EXPECT_NE(ids.IdOfRow(1), b);
  EXPECT_EQ(ids.IdOfRow(2), b);
  EXPECT_EQ(ids.IdOfRow(3), c);
  // Another group is another position.
  Fill(grid, {{"D", "1", "0", "0"}, {"B", "2", "0", "7"}, {"C", "5", "1", "0"}});
  // D's id is read before the refresh so it can be compared after it.
  const int d = ids.IdOfRow(1);
  ids.Refresh(grid, next);
  EXPECT_EQ(ids.IdOfRow(1), d);
  EXPECT_NE(ids.IdOfRow(2), b);
}

TEST(PositionIds, TwinRowsAreToldApartByTheirQuantities) {
  StringGrid grid(kPortfelColumnCount, 2);
  // The two rows share contract and plan and differ only in the executed quantity, 4 against 0.
  Fill(grid, {{"A", "10", "4", "0"}, {"A", "10", "0", "0"}});
  TPositionIds ids;
  int next = 0;
  ids.Refresh(grid, next);
  const int second = ids.IdOfRow(2);
  grid.DeleteRow(1);
  ids.Refresh(grid, next);
  EXPECT_EQ(ids.IdOfRow(1), second);
}

}  // namespace
}  // namespace varnelle
