/*
 * Shows the market maker's orders in the robot's window grid. FillMarketMakerGrid rewrites the
 * whole grid on every call: a fixed title row, then one row per order, newest at the top, or one
 * blank row when there are none. IsMarketMakerOrderRow and MarketMakerGridEmpty tell order rows
 * from that blank row, and MarketMakerColumnWidths splits the grid's width by fixed shares.
 */
#include "MarketMakerGrid.h"

#include <algorithm>
#include <array>

#include "NumberFormat.h"

namespace varnelle {

namespace {

// The order must match the cells of OrderCells and the mc column indices read by
// IsMarketMakerOrderRow.
constexpr std::array<const char*, kMarketMakerColumnCount> kTitles = {"Название стратегии",
                                                                      "Код стратегии",
                                                                      "Код позиции",
                                                                      "Код бумаги",
                                                                      "Операция",
                                                                      "Статус",
                                                                      "Заявка",
                                                                      "Цена",
                                                                      "Кол-во",
                                                                      "Остаток",
                                                                      "Выставлена",
                                                                      "Выполнена",
                                                                      "Инд. сделки"};

// Shares of the grid's width in tenths of a percent.
constexpr std::array<int, kMarketMakerColumnCount> kWidthPerMille = {100, 75, 75, 75, 76, 76, 100,
                                                                     70,  50, 50, 76, 76, 76};

// The execution time stays blank while TimeEx is still kZeroDate.
std::vector<std::string> OrderCells(const TOrderMarketMakerItem& o) {
  return {o.StrategyName,
          std::to_string(o.StrategyId),
          std::to_string(o.PositionId),
          o.SecCode,
          o.Operation,
          o.Status,
          std::to_string(o.OrderNumber),
          FormatGeneral(o.Price),
          std::to_string(o.Qtty),
          std::to_string(o.RestQtty),
          FormatDateTime(o.TimeOn),
          DateOf(o.TimeEx) == kZeroDate ? std::string() : FormatDateTime(o.TimeEx),
          std::to_string(o.TransId)};
}

}  // namespace

void FillMarketMakerGrid(StringGrid& grid, const std::vector<TOrderMarketMakerItem>& orders) {
  GridUpdate batch(grid);
  grid.SetColCount(kMarketMakerColumnCount);
  grid.SetFixedCols(0);
  // At least one data row below the title: no orders give 2 rows, 3 orders give 4.
  grid.SetRowCount(std::max(static_cast<int>(orders.size()), 1) + 1);
  grid.SetFixedRows(1);
  grid.SetRowCells(0, std::vector<std::string>(kTitles.begin(), kTitles.end()));
  if (orders.empty()) {
    // A row of empty cells, which IsMarketMakerOrderRow does not count as an order.
    grid.SetRowCells(1, std::vector<std::string>(kMarketMakerColumnCount));
    return;
  }
  int row = 1;
  // Walked backwards so the newest order, last in the list, lands in row 1.
  for (auto it = orders.rbegin(); it != orders.rend(); ++it)
    grid.SetRowCells(row++, OrderCells(*it));
}

// The title row, rows outside the grid and rows missing any of the four identity cells are not
// order rows.
bool IsMarketMakerOrderRow(const StringGrid& grid, int row) {
  if (row < grid.FixedRows() || row >= grid.RowCount()) return false;
  for (int col : {mcStrategyName, mcStrategyId, mcPositionId, mcTransId})
    if (grid.Cell(col, row).empty()) return false;
  return true;
}

bool MarketMakerGridEmpty(const StringGrid& grid) {
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
    if (IsMarketMakerOrderRow(grid, row)) return false;
  return true;
}

// E.g. a width of 800 gives 80 for 100, 60 for 75 and 60.8, rounded to 61, for 76; the shares sum
// to 975, so 2.5% of the width stays unassigned.
std::vector<int> MarketMakerColumnWidths(int gridWidth) {
  std::vector<int> widths;
  widths.reserve(kWidthPerMille.size());
  for (int share : kWidthPerMille)
    widths.push_back(static_cast<int>(RoundHalfEven(gridWidth * share / 1000.0)));
  return widths;
}

}  // namespace varnelle
