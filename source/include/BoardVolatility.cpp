/*
 * Averages the volatility at the strike nearer the base price over board lines with an expiration
 * date and more than two days left. It tracks the two latest rising strikes as the lines are
 * walked.
 */
#include "BoardVolatility.h"

#include <cmath>
#include <cstdlib>

#include "NumberFormat.h"

namespace varnelle {

double GetAtmVolatility(const TOptionBoard& OptionData, Currency BasePrice) {
  const std::int64_t p = BasePrice.Raw();
  std::int64_t hi = 0, lo = 0;  // the two latest distinct strikes, four-decimal raw
  const TOptionDescItem* previous = nullptr;
  double sum = 0;
  int count = 0;
  for (const auto& [key, item] : OptionData) {  // ascending keys
    const double strike = item.Strike * Currency::kScale;
    // Strikes are scaled to raw Currency units. Non-finite or huge strikes are skipped so the cast
    // cannot overflow, and a strike not above hi leaves the pair as it is.
    if (std::isfinite(strike) && std::fabs(strike) < 9e18 && strike > static_cast<double>(hi)) {
      lo = hi;
      hi = static_cast<std::int64_t>(RoundHalfEven(strike));
    }
    if (!item.ExpDateStr.empty() && item.RestDays > 2 && hi > 0 && lo > 0 && lo <= p && p <= hi) {
      const bool nearerLow = std::llabs(p - lo) < std::llabs(p - hi);
      // When the lower strike is nearer, the previous line's volatility is taken.
      sum += nearerLow && previous != nullptr ? previous->Volatility : item.Volatility;
      ++count;
    }
    previous = &item;
  }
  return count > 0 ? sum / count : 0;
}

}  // namespace varnelle
