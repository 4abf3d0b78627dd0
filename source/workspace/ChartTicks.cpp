/*
 * Picks round 1, 2 or 5 steps for chart axes and turns them into labelled ticks. RoundTickStep
 * chooses the step, StepDecimals the decimals its labels need, and TicksBetween lays ticks at
 * whole multiples of the step within a range, each formatted by FormatGrouped. ValueAxisTicks
 * first widens a range to whole steps; PriceAxisTicks prefers steps that are whole numbers of
 * strikes.
 */
#include "ChartTicks.h"

#include <algorithm>
#include <cmath>

#include "NumberFormat.h"

namespace varnelle {

namespace {

// A step is tried against a range in whole steps; a hair of tolerance keeps 0,1 · 3 a whole
// number of steps in binary.
constexpr double kTolerance = 1e-9;
// Caps one axis's ticks, so a tiny step over a wide range cannot build a huge list.
constexpr int kMostTicks = 1000;

bool IsWholeMultiple(double value, double step) {
  const double ratio = value / step;
  return std::abs(ratio - std::round(ratio)) < 1e-6;
}

std::vector<TAxisTick> TicksBetween(double low, double high, double step) {
  const int decimals = StepDecimals(step);
  const double first = std::ceil(low / step - kTolerance);
  // E.g. high 0.3, step 0.1: 0.3 / 0.1 is a hair under 3 in binary and would floor to 2; the
  // tolerance keeps the tick at 0.3.
  const double last = std::floor(high / step + kTolerance);
  std::vector<TAxisTick> ticks;
  for (double k = first; k <= last && ticks.size() < kMostTicks; ++k) {
    const double value = k * step;
    ticks.push_back({value, FormatGrouped(value, decimals)});
  }
  return ticks;
}

// The round steps from the one RoundTickStep gives upwards.
double NextRoundStep(double step) {
  // E.g. 20: power 10, mantissa 2, next 50; from 50 the next is 100.
  const double power = std::pow(10.0, std::floor(std::log10(step) + kTolerance));
  const double mantissa = std::round(step / power);
  return mantissa < 2 ? 2 * power : mantissa < 5 ? 5 * power : 10 * power;
}

}  // namespace

double RoundTickStep(double span, int maxTicks) {
  // A zero, negative, NaN or infinite span gives 1; maxTicks below 1 counts as 1.
  if (!(span > 0) || !std::isfinite(span)) return 1;
  const double raw = span / std::max(maxTicks, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double mantissa : {1.0, 2.0, 5.0})
    if (mantissa * power >= raw * (1 - kTolerance)) return mantissa * power;
  return 10 * power;
}

int StepDecimals(double step) {
  for (int decimals = 0; decimals < 10; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    // E.g. 0.25: 0.25 and 2.5 are not whole, 25 is, so 2 decimals; none within 9 gives 10.
    if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return decimals;
  }
  return 10;
}

TValueAxis ValueAxisTicks(double low, double high, int maxTicks) {
  if (high < low) std::swap(low, high);
  if (high == low) {
    // Equal bounds open by a tenth of the value each way (50 becomes 45 to 55), or by 1 around 0.
    const double half = low == 0 ? 1 : std::abs(low) * 0.1;
    low -= half;
    high += half;
  }
  const double step = RoundTickStep(high - low, maxTicks);
  TValueAxis axis;
  axis.Low = std::floor(low / step + kTolerance) * step;
  axis.High = std::ceil(high / step - kTolerance) * step;
  axis.Ticks = TicksBetween(axis.Low, axis.High, step);
  return axis;
}

std::vector<TAxisTick> PriceAxisTicks(double firstPrice, double lastPrice, double strikeStep,
                                      int maxLabels) {
  const double span = lastPrice - firstPrice;
  maxLabels = std::max(maxLabels, 1);
  // A zero or negative span gives a single tick at firstPrice.
  if (!(span > 0)) return {{firstPrice, FormatGrouped(firstPrice, StepDecimals(firstPrice))}};
  const bool strikes = strikeStep > 0 && std::isfinite(strikeStep);
  // E.g. 1000 to 2000 with strikes of 250 and 10 labels: 4 steps fit, so a tick at every strike;
  // with strikes of 50 it is 20 steps, so the round step of 100, a whole 2 strikes, is used.
  if (strikes && span / strikeStep <= maxLabels * (1 + kTolerance))
    return TicksBetween(firstPrice, lastPrice, strikeStep);
  const double least = RoundTickStep(span, maxLabels);
  if (strikes) {
    double step = least;
    // At most 12 round steps upwards are tried; with strikes of 30 none of 100, 200, 500 and so on
    // is a whole multiple, so the plain round step wins.
    for (int tries = 0; tries < 12; ++tries, step = NextRoundStep(step))
      if (step >= strikeStep && IsWholeMultiple(step, strikeStep))
        return TicksBetween(firstPrice, lastPrice, step);
  }
  return TicksBetween(firstPrice, lastPrice, least);
}

}  // namespace varnelle
