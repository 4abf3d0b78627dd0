#pragma once

#include <string>

#include "CandleChartSink.h"
#include "Clock.h"
#include "DateTime.h"
#include "MarketSession.h"

namespace varnelle {

class TOptionDescDdeFeed;

// What a candle feed needs from the strategy card that owns it. The calls it shares with
// OptionBoardHost have the same signatures, so one card override serves both feeds.
class CandleFeedHost {
 public:
  virtual ~CandleFeedHost() = default;

  virtual const Clock& GetClock() const = 0;
  virtual bool SimulationMode() const = 0;
  virtual bool IsChartsLoading() const = 0;
  // The card has finished initialising.
  virtual bool InitFlag() const = 0;
  // Card setting "Сохранять архив доски опционов": it governs the candle archive as well.
  virtual bool SaveOptionBoardArchive() const = 0;
  // Global setting "Рабочий выходной".
  virtual bool WorkingWeekend() const = 0;
  virtual TMarketSession Session() const = 0;
  virtual std::string DirectoryArchive() const = 0;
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
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
};

}  // namespace varnelle
