/*
 * Turns the chart controller's hourly bars into read-outs and an adaptive moving average with a
 * band. VolatyTerms scales an annual volatility to shorter terms, and VolatilityReadouts applies
 * it to the last close of each series. RefreshFilters rebuilds one page's filter from its close
 * series. An efficiency ratio moves the smoothing constant between the slow and fast ends, and Up
 * and Down lines are set at a percentage of the close around the filter.
 */
#include <cmath>

#include "BaseActiveChart.h"

namespace varnelle {

namespace {

constexpr double kFastEnd = 0.4;
// Both ends are EMA constants 2/(n+1): 0.4 for n = 4 and 2/31 for n = 30.
constexpr double kSlowEnd = 2.0 / 31;
constexpr double kTradingDays = 252;

// Kaufman's efficiency ratio of point i over the period: the net move against the path.
double EfficiencyRatio(const std::vector<TChartBar>& bars, std::size_t i, int period) {
  double path = 0;
  // This reads back period bars, so it needs i ≥ period. RefreshFilters calls it only from index
  // 48 on.
  for (int j = 1; j <= period; ++j) path += std::abs(bars[i - j].Close - bars[i - j + 1].Close);
  // A flat path gives ratio 1, the fast end.
  if (path == 0) return 1;
  return std::abs(bars[i].Close - bars[i - period].Close) / path;
}

}  // namespace

TVolatyTerms VolatyTerms(double annual, int daysOfYear) {
  // A zero volatility gives zero for every term.
  if (annual == 0) return {};
  return {annual, annual / std::sqrt(static_cast<double>(daysOfYear)), annual / std::sqrt(52.0),
          annual / std::sqrt(12.0), annual / 2};
}

TVolatilityReadouts VolatilityReadouts(const TBaseActiveChartController& charts, int daysOfYear) {
  const auto last = [](const std::vector<TChartBar>& bars) {
    return bars.empty() ? 0 : bars.back().Close;
  };
  return {last(charts.PriceBars()), VolatyTerms(last(charts.HistoryVolatyBars()), daysOfYear),
          VolatyTerms(last(charts.OptionVolatyBars()), daysOfYear)};
}

void TBaseActiveChartController::RefreshFilters(const TFilterRequest& request) {
  // With no price or HV bars, the page's earlier lines are left as they were.
  if (FPriceBars.empty() || FHistoryVolatyBars.empty()) return;
  const int page = static_cast<int>(request.Page);
  const std::vector<TChartBar>& source = request.Page == TChartPage::Price ? FPriceBars
                                         : request.Page == TChartPage::HistoryVolaty
                                             ? FHistoryVolatyBars
                                             : FOptionVolatyBars;
  // On the price page HV widens the band when it is wider than the trader's deviation.
  const bool hvBand =
      request.Page == TChartPage::Price && FHistoryVolatyBars.size() == FPriceBars.size();
  TFilterLines& lines = FFilters[page];
  lines = {};
  const std::size_t lead = static_cast<std::size_t>(kFilterPeriod) + 2;
  double filter = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double x = source[i].Close;
    // Bars 0 to 47 only seed the filter with their close and get no band, so the band starts at
    // the 49th bar.
    if (i <= lead) {
      filter = x;
      lines.Filter.push_back({source[i].X, filter});
      continue;
    }
    const double er = EfficiencyRatio(source, i, kFilterPeriod);
    // The squared constant lies between (2/31)² ≈ 0.0042 and 0.4² = 0.16.
    const double sc = std::pow(er * (kFastEnd - kSlowEnd) + kSlowEnd, 2);
    filter = x * sc + filter * (1 - sc);
    lines.Filter.push_back({source[i].X, filter});
    double d = request.Deviation;
    // HV is turned into a daily percent: HV 31.75 gives 31.75 / √252 ≈ 2.0, which replaces any
    // smaller deviation.
    if (hvBand) d = std::max(d, FHistoryVolatyBars[i].Close / std::sqrt(kTradingDays));
    lines.Up.push_back({source[i].X, filter + x * d / 100});
    lines.Down.push_back({source[i].X, filter - x * d / 100});
  }
}

}  // namespace varnelle
