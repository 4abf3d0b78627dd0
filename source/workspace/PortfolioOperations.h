#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OptionPricing.h"
#include "PortfolioHost.h"
#include "StrategyPositions.h"
#include "StringGrid.h"

namespace varnelle {

// Average opening price and total planned quantity of the matching portfolio rows.
struct TOptAveRec {
  double AvePrice = 0;  // |sum(price x quantity) / sum(quantity)|, 0 when the sum is 0
  double AveQtty = 0;   // sum(quantity)
};

// Most strikes the entry panel lists; a longer list is a mistaken step.
inline constexpr int kMaxStrikeListSize = 10000;

// Rows of that strike (blanks ignored), expiration text and kind, active or not. A price or
// quantity that is not a number throws ConvertError.
TOptAveRec GetOptAveRec(const StringGrid& PortfelDesc, std::string_view Strike,
                        std::string_view ExpirationDate, TPaper TypePaper);

// FirstStrike, FirstStrike + StrikeStep, ... up to LastStrike, in general number form. A step
// that is not positive would never reach the end, and one giving more than
// kMaxStrikeListSize strikes is a typing error: both throw std::invalid_argument with the
// text for the card's log, rather than hanging the card or filling its memory.
std::vector<std::string> FillStrikes(double FirstStrike, double StrikeStep, double LastStrike);

// The card's option board grid.
inline const StringGrid& GetOptTable(const ContractCatalogHost& card) {
  return card.GridOptionDesk();
}

}  // namespace varnelle
