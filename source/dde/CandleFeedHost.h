#pragma once

#include <string>

#include "CandleChartSink.h"
#include "DateTime.h"
#include "FeedHost.h"

namespace varnelle {

class TOptionDescDdeFeed;

// What a candle feed needs from the strategy card that owns it, besides what every feed needs.
class CandleFeedHost : public FeedHost {
 public:
  // Option prefix (base code) of the card's settings, such as "RI".
  virtual std::string GetOptionPrefix() const = 0;

  // The card's board feed, whose recorded volatility fills the minutes the terminal leaves
  // at 0; nullptr while the card has none. Asked on every use, since the card may stop it.
  virtual const TOptionDescDdeFeed* GetOptionDescDdeFeed() const = 0;
  virtual CandleChartSink& BaseActiveChart() = 0;

  // The card keeps only positive prices.
  virtual void SetBaseActiveValue(double value) = 0;
  // Time of the last candle block taken in on a weekday.
  virtual void SetDtCandlesDde(DateTime moment) = 0;
};

}  // namespace varnelle
