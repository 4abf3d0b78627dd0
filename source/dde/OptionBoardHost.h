#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Clock.h"
#include "DateTime.h"
#include "MarketSession.h"

namespace varnelle {

// One line of the terminal's option board: one strike of one expiration, the call and the
// put side by side.
struct TOptionDescItem {
  double call_bid = 0;
  double call_offer = 0;
  double call_teorprice = 0;
  double call_last = 0;
  int call_openint = 0;
  int call_tradetoday = 0;
  double Strike = 0;
  double put_bid = 0;
  double put_offer = 0;
  double put_teorprice = 0;
  double put_last = 0;
  int put_openint = 0;
  int put_tradetoday = 0;
  Date ExpDate = kZeroDate;
  std::string ExpDateStr;  // as the terminal sent it
  double Volatility = 0;   // percent
  int RestDays = 0;
  std::string CallCode;
  std::string PutCode;
  int row_index = -1;  // board grid row showing the line, -1 until placed
};

// Lines by key: strike x 1000, then the expiration's day and month (see OptionDescKey).
using TOptionBoard = std::map<std::int64_t, TOptionDescItem>;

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
  virtual double GetAtmVolatility(const TOptionBoard& board, double price) const = 0;

  // Time of the last board block taken in.
  virtual void SetDtOptDescDde(DateTime moment) = 0;
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
};

}  // namespace varnelle
