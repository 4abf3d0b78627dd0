#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "OptionPricing.h"
#include "PortfolioHost.h"
#include "StringGrid.h"

namespace varnelle {

// What the card needs to set its profile charts up.
struct TOptChartParam {
  // Fewest days to expiration (portfolio column 11) among the counted rows; 1 when none.
  Currency NearestExpDay;
  // Earliest expiration date among them; for a calendar, that date five minutes before
  // the end of the main session.
  DateTime NearestExpDate;
  // Mean strike of the counted rows, 0 when none: the middle of the price axis.
  double MiddleStrike = 0;
  // Two consecutive counted rows differ in days to expiration.
  bool IsCalendar = false;
};

// Scans the portfolio grid Sg. A row counts when its kind (pOption for "Call"/"Put",
// pFutures for "-"; another type text keeps the kind of the row above) is TypePaper, it is
// active and its group is not "-1". A strike "-" counts as 0, so futures centre nowhere and
// the card falls back on the underlying price. Throws ConvertError for a strike, days or
// date text that is not one.
TOptChartParam GetOptChartParam(const PortfolioHost& card, const StringGrid& Sg, TPaper TypePaper);

}  // namespace varnelle
