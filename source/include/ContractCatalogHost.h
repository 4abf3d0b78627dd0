#pragma once

#include "Clock.h"
#include "OptionDescItem.h"
#include "StringGrid.h"

namespace varnelle {

// What the contract code operations read from the strategy card.
class ContractCatalogHost {
 public:
  virtual ~ContractCatalogHost() = default;

  virtual const StringGrid& GridOptionDesk() const = 0;
  // The card may lay out its board differently from the terminal's table.
  virtual int StrikeCol() const { return ::varnelle::StrikeCol; }
  virtual int ExpCol() const { return ::varnelle::ExpCol; }
  // Card setting "Стоимость шага цены" (txtPriceStep): rubles per price point.
  virtual double PriceStep() const = 0;
  // Price of the underlying future; the mini one for the RM base code.
  virtual double GetBaseValue(bool futuresMini) const = 0;
  virtual const Clock& GetClock() const = 0;
};

}  // namespace varnelle
