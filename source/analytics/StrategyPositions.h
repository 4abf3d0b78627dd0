#pragma once

#include <string>
#include <string_view>

#include "PortfolioHost.h"
#include "StringGrid.h"

namespace varnelle {

// Appends a position to the portfolio grid (filling row 1 while it is empty) and returns its
// contract code. Options take their opening price from the board; futures take
// PositionPrice. The position counts as executed. The caller saves and refreshes.
std::string AddPositionToStrategy(const PortfolioHost& card, StringGrid& SgPortfel,
                                  std::string_view PositionType, double PositionPrice,
                                  int PositionQtty, std::string_view OptionType,
                                  std::string_view OptionPrefix, std::string_view OptionStrike,
                                  std::string_view OptionExpDate);

}  // namespace varnelle
