#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OptionPricing.h"
#include "StrikeTable.h"

namespace varnelle {

// The portfolio rows as the strike table values them, shared by the table and the profiles.

// Cell forms of the table: prices at 3 decimals (7 digits), gamma at 4, the other greeks
// at 3 (15 digits).
inline constexpr int kAgrPriceDigits = 3;
inline constexpr int kAgrPricePrecision = 7;
inline constexpr int kAgrGreekDigits = 3;
inline constexpr int kAgrGammaDigits = 4;

// One side of a table row: model price and per-contract greeks.
struct TAgrSide {
  double Price = 0;
  double Delta = 0;
  double Gamma = 0;
  double Vega = 0;
  double Theta = 0;
};

enum class AgrKind { Other, Option, Futures };

struct AgrRow {
  int row = 0;  // portfolio row
  AgrKind kind = AgrKind::Other;
  std::string strikeText;  // table column 10
  bool callHeld = false;   // the position stands on the call side...
  bool putHeld = false;    // ...or on the put side
  bool mini = false;       // futures of base code "RM"
  Currency K, vol, days;   // option rows: the pricing inputs
  // Portfolio cells the table copies.
  std::string_view volatyText, expDateText, qttyText, openText;
};

// The active rows of the portfolio; the views stay valid while the grid is not changed.
std::vector<AgrRow> ReadAgrRows(const PortfolioHost& card, const StringGrid& portfel,
                                TValuationDay Day, DateTime WhatIfDate, double VolatyOffset,
                                double HvVolatyOffset);

// Per-contract delta of a futures row.
double FuturesDelta(const AgrRow& row);

TAgrSide ModelSide(const BlackCalculator& model, TPaper paper);
// What the side's cells read back.
TAgrSide ShownSide(const TAgrSide& side);

}  // namespace varnelle
