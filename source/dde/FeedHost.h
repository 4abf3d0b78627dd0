#pragma once

#include <string>

#include "Clock.h"
#include "MarketSession.h"

namespace varnelle {

// What every table feed needs from the strategy card that owns it.
class FeedHost {
 public:
  virtual ~FeedHost() = default;

  // The time, and the feed's timer waits on it.
  virtual Clock& GetClock() const = 0;
  virtual bool SimulationMode() const = 0;
  virtual bool IsChartsLoading() const = 0;
  // The card has finished initialising.
  virtual bool InitFlag() const = 0;
  // Card setting "Сохранять архив доски опционов"; it governs the candle archive as well.
  virtual bool SaveOptionBoardArchive() const = 0;
  // Global setting "Рабочий выходной".
  virtual bool WorkingWeekend() const = 0;
  virtual TMarketSession Session() const = 0;
  virtual std::string DirectoryArchive() const = 0;
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
};

}  // namespace varnelle
