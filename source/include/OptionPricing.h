#pragma once

#include "Currency.h"

namespace varnelle {

enum TPaper { pCallOption, pPutOption, pFutures, pOption };

// Black model for options on futures, discounted at the risk-free rate. Market inputs are
// four-decimal fixed-point values:
//   F, K   futures price and strike, in price units
//   Vol    volatility, percent a year (30 = 30 %)
//   Days   days to expiration, fractions allowed
//   Rate   risk-free rate, percent a year
// Invalid inputs (K = 0, Vol <= 0, Days <= 0, F <= 0) and any arithmetic failure give 0;
// pOption gives 0. The functions allocate nothing and never throw.

double OptionPrice(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // price units
double OptionDelta(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // per contract
double OptionGamma(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // per 1000 units of the futures price
double OptionVega(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                  int DaysPerYear, TPaper Paper);  // price change per volatility point
// Price is the option's current price; the decay is floored at its time value over the
// remaining days.
double OptionTheta(Currency F, Currency Price, Currency K, Currency Vol, Currency Days,
                   Currency Rate, int DaysPerYear, TPaper Paper);  // price change per day

}  // namespace varnelle
