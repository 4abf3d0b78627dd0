#pragma once

#include <string>

#include "ContractCatalogHost.h"
#include "DateTime.h"
#include "MarketSession.h"

namespace varnelle {

// What the portfolio analytics read from the strategy card. The board, its columns, the
// underlying price and the clock come through ContractCatalogHost, which the contract
// lookups need as well.
class PortfolioHost : public ContractCatalogHost {
 public:
  // Option prefix (base code) of the card's settings, "RI", "BR", ...
  virtual std::string BaName() const = 0;
  // Decimals of the base code's prices.
  virtual int PriceDigits() const = 0;
  // Rubles per price point.
  virtual double RubKoef() const = 0;
  // Days of the pricing year.
  virtual int DaysOfYear() const = 0;
  // Risk-free rate, percent a year.
  virtual double Rate() const = 0;
  // Setting "Шаг расчета графиков": price step between two profile points.
  virtual double ChartStep() const = 0;
  // Check box chkShowRuble: money values shown in rubles.
  virtual bool ShowRuble() const = 0;

  virtual bool SimulationMode() const = 0;
  // The simulator's current moment while a replay runs.
  virtual DateTime SimulationCurrentTime() const = 0;
  // The card's own "now": the clock while live, an archived board's moment once one is
  // loaded; not necessarily GetClock().Now().
  virtual DateTime CurrentDate() const = 0;
  // The global trading session schedule.
  virtual TMarketSession Session() const = 0;
};

}  // namespace varnelle
