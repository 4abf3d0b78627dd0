/*
 * Tests how FillMarketMakerGrid renders market maker orders into a StringGrid. It writes a fixed
 * header row and one row per order, the last order in the list on top. Numbers use a comma decimal
 * and times use dd.mm.yyyy hh:mm:ss, with an unset execution time left blank. Refilling resizes
 * the grid, and an empty list leaves one blank row. The tests also cover row and emptiness checks
 * and the column widths derived from the grid's width.
 */
#include <gtest/gtest.h>

#include "MarketMakerGrid.h"

// The market maker's pages as texts: what the window shows of the robot's orders.
namespace varnelle {
namespace {

// Executed order with both times and an exchange number set.
TOrderMarketMakerItem Executed() {
  TOrderMarketMakerItem o;
  o.StrategyName = "Колл";
  o.StrategyId = 1;
  o.PositionId = 7;
  o.SecCode = "RI100000BC4";
  o.Operation = "Купля";
  o.Status = "Исполнена";
  o.OrderNumber = 1001;
  o.Price = 3210.5;
  o.Qtty = 10;
  o.RestQtty = 0;
  o.TimeOn = MakeDateTime(MakeDate(2024, 3, 5), 10, 0, 0);
  o.TimeEx = MakeDateTime(MakeDate(2024, 3, 5), 10, 1, 30);
  o.TransId = 50000001;
  return o;
}

TOrderMarketMakerItem Working() {
  TOrderMarketMakerItem o;
  o.StrategyName = "Пут";
  o.StrategyId = 2;
  o.PositionId = 8;
  o.SecCode = "RI95000BO4";
  o.Operation = "Продажа";
  o.Status = "Активна";
  o.Price = 1500;
  o.Qtty = 3;
  o.RestQtty = 3;
  o.TimeOn = MakeDateTime(MakeDate(2024, 3, 5), 10, 2, 0);
  o.TransId = 50000002;  // TimeEx left at the zero date
  return o;
}

using Row = std::vector<std::string>;

TEST(MarketMakerGrid, NewestOrderOnTopAndAnUnexecutedOrderHasNoExecutionTime) {
  StringGrid grid;
  // Executed comes first in the list but lands on row 2, so the last order in the list is shown on
  // top.
  FillMarketMakerGrid(grid, {Executed(), Working()});
  ASSERT_EQ(grid.ColCount(), 13);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.RowCells(0), (Row{"Название стратегии", "Код стратегии", "Код позиции",
                                   "Код бумаги", "Операция", "Статус", "Заявка", "Цена", "Кол-во",
                                   "Остаток", "Выставлена", "Выполнена", "Инд. сделки"}));
  // An unset OrderNumber shows "0" and the zero TimeEx shows blank.
  EXPECT_EQ(grid.RowCells(1), (Row{"Пут", "2", "8", "RI95000BO4", "Продажа", "Активна", "0", "1500",
                                   "3", "3", "05.03.2024 10:02:00", "", "50000002"}));
  // 3210.5 is written "3210,5".
  EXPECT_EQ(grid.RowCells(2),
            (Row{"Колл", "1", "7", "RI100000BC4", "Купля", "Исполнена", "1001", "3210,5", "10", "0",
                 "05.03.2024 10:00:00", "05.03.2024 10:01:30", "50000001"}));
  EXPECT_TRUE(IsMarketMakerOrderRow(grid, 1));
  EXPECT_FALSE(IsMarketMakerOrderRow(grid, 0));
  EXPECT_FALSE(MarketMakerGridEmpty(grid));
}

TEST(MarketMakerGrid, FewerOrdersShrinkTheGridAndNoneLeavesOneEmptyRow) {
  StringGrid grid;
  // Three orders and then one: the grid shrinks from 4 rows to 2.
  FillMarketMakerGrid(grid, {Executed(), Working(), Executed()});
  FillMarketMakerGrid(grid, {Working()});
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(12, 1), "50000002");
  // With no orders the grid keeps the header and one row of 13 blank cells, which is not an order
  // row.
  FillMarketMakerGrid(grid, {});
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "Название стратегии");
  EXPECT_EQ(grid.RowCells(1), Row(13));
  EXPECT_FALSE(IsMarketMakerOrderRow(grid, 1));
  EXPECT_TRUE(MarketMakerGridEmpty(grid));
}

TEST(MarketMakerGrid, ARowNamesAnOrderOnlyWithItsFourKeysFilled) {
  // Columns 0, 1, 2 and 12 are the four keys; blanking any one of them makes the row no order, and
  // the grid counts as empty.
  for (const int col : {0, 1, 2, 12}) {
    StringGrid grid;
    FillMarketMakerGrid(grid, {Working()});
    grid.SetCell(col, 1, "");
    EXPECT_FALSE(IsMarketMakerOrderRow(grid, 1)) << col;
    EXPECT_TRUE(MarketMakerGridEmpty(grid)) << col;
  }
}

// At 1010 each column gets a fixed share: column 0 takes 10 %, or 101, and column 1 takes 7.5 % of
// 1010, 75.75, rounded to 76. A width of 0 gives all zeros.
TEST(MarketMakerGrid, ColumnWidthsAreSharesOfTheGridRoundedHalfToEven) {
  struct Case {
    int width;
    std::vector<int> widths;
  } cases[] = {
      {1000, {100, 75, 75, 75, 76, 76, 100, 70, 50, 50, 76, 76, 76}},
      // 5 % of 1010 is 50.5 and goes down to 50, 5 % of 1030 is 51.5 and goes up to 52.
      {1010, {101, 76, 76, 76, 77, 77, 101, 71, 50, 50, 77, 77, 77}},
      {1030, {103, 77, 77, 77, 78, 78, 103, 72, 52, 52, 78, 78, 78}},
      {0, std::vector<int>(13, 0)},
  };
  // A failing case reports its grid width.
  for (const Case& c : cases) EXPECT_EQ(MarketMakerColumnWidths(c.width), c.widths) << c.width;
}

}  // namespace
}  // namespace varnelle
