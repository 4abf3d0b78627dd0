#pragma once

#include "Currency.h"
#include "OptionDescItem.h"

namespace varnelle {

// The board's volatility (percent) at the base price: over the board lines in key order,
// the volatility of whichever of the two strikes around the price is nearer, averaged over
// the lines of more than 2 days to expiration. 0 when the price lies outside all strikes.
double GetAtmVolatility(const TOptionBoard& OptionData, Currency BasePrice);

}  // namespace varnelle
