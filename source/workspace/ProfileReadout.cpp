/*
 * Turns a card's profile series into what is shown around its charts. It picks the series for one
 * chart, and it builds the two status panel texts for the point under the mouse. It also finds the
 * point number of the underlying price. Every function only reads the series it is given.
 */
#include "ProfileReadout.h"

#include <cmath>

#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

// pcPL breaks out of the switch, so it and any value not matched above get the P/L series.
const TChartSeries& ProfileCurve(const TProfileSeries& profile, TProfileChart chart) {
  switch (chart) {
    case TProfileChart::pcDelta:
      return profile.Delta;
    case TProfileChart::pcGamma:
      return profile.Gamma;
    case TProfileChart::pcTheta:
      return profile.Theta;
    case TProfileChart::pcVega:
      return profile.Vega;
    case TProfileChart::pcPL:
      break;
  }
  return profile.PL;
}

namespace {

// A profile point is a sum of many products, so its last binary digits are noise
// (67.9600000000028 for 67.96); ten significant digits keep every figure a trader reads.
std::string ReadoutValue(double y) {
  // Zero and non-finite values skip the log10, which would give -inf or NaN for them.
  if (y == 0 || !std::isfinite(y)) return FormatGeneral(y);
  // Example: y = 67.9600000000028 has log10 1.83 and floor 1, so the scale is 10^8. y × scale
  // rounds to 6796000000, and dividing back gives 67.96.
  const double scale = std::pow(10.0, 9 - std::floor(std::log10(std::fabs(y))));
  return FormatGeneral(std::round(y * scale) / scale);
}

}  // namespace

std::optional<TChartReadout> ChartReadout(const TChartSeries& expiration,
                                          const TChartSeries& whatIf, const TChartSeries& today,
                                          int index) {
  if (index < 0) return std::nullopt;
  const auto i = static_cast<std::size_t>(index);
  auto value = [i](const TChartSeries& s) { return ReadoutValue(s[i].Y); };
  TChartReadout r;
  // The price is today's label; when today has no point i, the panel shows the caption alone.
  r.Price = "Базовый актив: " + (i < today.size() ? today[i].Label : std::string());
  if (i < expiration.size()) r.Values += "На экспирацию: " + value(expiration) + "   ";
  if (i < today.size()) r.Values += "Профиль: " + value(today) + "   ";
  if (i < whatIf.size()) r.Values += "Сценарий: " + value(whatIf);
  return r;
}

std::optional<int> PriceMarkerIndex(double price, const TChartSeries& expiration,
                                    const TChartSeries& today, double chartStep) {
  const TChartSeries& axis = expiration.empty() ? today : expiration;
  if (axis.empty() || chartStep <= 0) return std::nullopt;
  const double start = StringToFloat(axis.front().Label);
  // Example: start 120000, step 2500 and price 127400 give 7400 / 2500 = 2.96, which rounds to
  // point 3. The index is not clamped, so it can fall before 0 or past the last point.
  return static_cast<int>(RoundToInt64((price - start) / chartStep));
}

}  // namespace varnelle
