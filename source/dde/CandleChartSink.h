#pragma once

#include <string>

namespace varnelle {

// The card's underlying-asset chart as the candle feed feeds it, one minute at a time.
class CandleChartSink {
 public:
  virtual ~CandleChartSink() = default;

  // A minute's close and implied volatility (0 when unknown). The label is the candle's
  // date dd.mm.yyyy, a blank and its hhmm; addBars lets a new hour open a bar.
  virtual void AddPoint(double Price, double Volatility, const std::string& ALabel,
                        bool AddBars) = 0;
};

}  // namespace varnelle
