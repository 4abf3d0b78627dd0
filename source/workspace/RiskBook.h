#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "StringGrid.h"

namespace varnelle {

// The executed quantity (column 16) of the portfolio's rows of contract `code`, summed: the
// position the gate weighs an order against. A cell that is not a whole number counts 0.
int ExecutedPosition(const StringGrid& portfel, std::string_view code);

// The profit of the executed quantities at the market's prices, in price points:
// executed x (mark - opening price), a mini futures point worth ten. `mark` gives the
// market's price of a code, 0 when it has none; such a row counts nothing, as does a row
// whose cells are not numbers.
double ExecutedProfitPoints(const StringGrid& portfel,
                            const std::function<double(const std::string& code)>& mark);

// The day's P/L: the profit now less the day's first reading. The first reading of each day
// is the first one asked for on that day (the card asks at the first order of the day).
class TDayPnl {
 public:
  double Since(Date day, double profitNow) {
    if (day_ != day || !first_) {
      day_ = day;
      first_ = profitNow;
    }
    return profitNow - *first_;
  }

 private:
  Date day_{kZeroDate};
  std::optional<double> first_;
};

}  // namespace varnelle
