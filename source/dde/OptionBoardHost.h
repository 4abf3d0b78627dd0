#pragma once

#include <string>

#include "Clock.h"
#include "DateTime.h"
#include "MarketSession.h"
#include "OptionDescItem.h"

namespace varnelle {

// What a board feed needs from the strategy card that owns it.
class OptionBoardHost {
 public:
  virtual ~OptionBoardHost() = default;

  virtual const Clock& GetClock() const = 0;
  virtual bool SimulationMode() const = 0;
  virtual bool IsChartsLoading() const = 0;
  // The card has finished initialising.
  virtual bool InitFlag() const = 0;
  // Card setting "Сохранять архив доски опционов".
  virtual bool SaveOptionBoardArchive() const = 0;
  // Global setting "Рабочий выходной".
  virtual bool WorkingWeekend() const = 0;
  virtual TMarketSession Session() const = 0;
  virtual std::string DirectoryArchive() const = 0;

  // Price of the underlying future.
  virtual double GetBaseValue() const = 0;

  // Time of the last board block taken in.
  virtual void SetDtOptDescDde(DateTime moment) = 0;
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
};

}  // namespace varnelle
