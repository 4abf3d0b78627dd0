#pragma once

#include <optional>
#include <string>

#include "ProfitProfile.h"

namespace varnelle {

// The five profile charts of a card: P/L and the four greeks over the same price axis.
enum class TProfileChart { pcPL, pcDelta, pcGamma, pcTheta, pcVega };
inline constexpr int kProfileChartCount = 5;

const TChartSeries& ProfileCurve(const TProfileSeries& profile, TProfileChart chart);

// Status panels 1 and 2 for the mouse over point `index` of a chart whose series 1, 2 and 3
// hold `expiration`, `whatIf` and `today`. No text for a point left of the axis.
struct TChartReadout {
  std::string Price;   // panel 1
  std::string Values;  // panel 2
};
std::optional<TChartReadout> ChartReadout(const TChartSeries& expiration,
                                          const TChartSeries& whatIf, const TChartSeries& today,
                                          int index);

// The point number of the underlying price on the axis of the profiles: the first point's
// label is the axis start (series 1's, else series 3's). None without points or a step.
std::optional<int> PriceMarkerIndex(double price, const TChartSeries& expiration,
                                    const TChartSeries& today, double chartStep);

}  // namespace varnelle
