#pragma once

#include <string_view>
#include <vector>

#include "StringGrid.h"
#include "TransanctionRecords.h"

namespace varnelle {

// The card's instrument on the pages "Заявки" and "Сделки": codes starting with its base
// code, letter case aside; a card of RI also shows the mini contracts RM.
bool ShowsInstrument(std::string_view secCode, std::string_view optPrefix);

// The page "Заявки": 15 columns titled as the terminal's order table, the card's orders
// newest first. The selected order stays selected by its number when it is still shown.
// With a strategy other than 0 only that strategy's orders are shown; strategy 0, the
// combined portfolio, shows every order of the card.
void FillOrderListGrid(StringGrid& grid, const std::vector<TOrderListDdeItem>& orders,
                       std::string_view optPrefix, int strategyId = 0);

// The strategy has an order on the contract that the terminal holds active.
bool HasActiveOrder(const std::vector<TOrderListDdeItem>& orders, int strategyId,
                    std::string_view secCode);
// The page "Сделки": 12 columns, the card's trades newest first.
void FillTransanctionListGrid(StringGrid& grid, const std::vector<TTransanctionListDdeItem>& trades,
                              std::string_view optPrefix);
void FormatTransanctionListTable(StringGrid& grid);

}  // namespace varnelle
