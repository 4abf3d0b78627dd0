#pragma once

#include <string>
#include <vector>

namespace varnelle {

// Ticks of the card's chart axes: round steps and labels in the program's number form
// ("1 234,5"), whatever the numbers on the axis.

// 1, 2 or 5 times a power of ten: the smallest such step that divides `span` into at most
// `maxTicks` parts. 1 for a span that is not positive.
double RoundTickStep(double span, int maxTicks);

// The decimals a step needs to be written exactly (0 for 5000, 1 for 0,5, 3 for 0,002).
int StepDecimals(double step);

struct TAxisTick {
  double Value = 0;
  std::string Label;
};

// A value axis over [low, high]: the range widened to whole steps and a tick at every step,
// at most about maxTicks of them. An empty range is opened around its value.
struct TValueAxis {
  double Low = 0;
  double High = 0;
  std::vector<TAxisTick> Ticks;
};
TValueAxis ValueAxisTicks(double low, double high, int maxTicks);

// Labels of the price axis from firstPrice to lastPrice: at every strike when at most
// maxLabels of them fit, else at the smallest round step that is a whole number of strike
// steps (a plain round step when no strike step is known or none fits).
std::vector<TAxisTick> PriceAxisTicks(double firstPrice, double lastPrice, double strikeStep,
                                      int maxLabels);

}  // namespace varnelle
