#pragma once

#include <string>
#include <vector>

#include "MarketMaker.h"
#include "StringGrid.h"

namespace varnelle {

// The columns of the market maker's two pages ("Открытые позции", "Журнал операций").
enum TMarketMakerColumn {
  mcStrategyName = 0,  // "Название стратегии"
  mcStrategyId = 1,    // "Код стратегии"
  mcPositionId = 2,    // "Код позиции"
  mcSecCode = 3,       // "Код бумаги"
  mcOperation = 4,     // "Операция"
  mcStatus = 5,        // "Статус"
  mcOrderNumber = 6,   // "Заявка"
  mcPrice = 7,         // "Цена"
  mcQtty = 8,          // "Кол-во"
  mcRestQtty = 9,      // "Остаток"
  mcTimeOn = 10,       // "Выставлена"
  mcTimeEx = 11,       // "Выполнена"
  mcTransId = 12,      // "Инд. сделки"
  kMarketMakerColumnCount = 13,
};

// Writes the orders into the grid under the title row, newest order on top. With no order
// the grid keeps one empty row under its titles.
void FillMarketMakerGrid(StringGrid& grid, const std::vector<TOrderMarketMakerItem>& orders);

// A row of the grid that names an order: its strategy, position and transaction number are
// all filled.
bool IsMarketMakerOrderRow(const StringGrid& grid, int row);
// The grid shows no order at all.
bool MarketMakerGridEmpty(const StringGrid& grid);

// Column widths of the pages for a grid `gridWidth` pixels wide: fixed shares of the width,
// rounded half to even.
std::vector<int> MarketMakerColumnWidths(int gridWidth);

}  // namespace varnelle
