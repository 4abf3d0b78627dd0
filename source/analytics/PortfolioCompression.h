#pragma once

#include <memory>
#include <string>

#include "PortfolioHost.h"
#include "StringGrid.h"

namespace varnelle {

// Compression ("Сжать портфель") rewrites a strategy's portfolio as one row per contract
// still held, opened at the current price, and keeps the profit earned so far as a constant
// carried by two offsetting futures rows: 1 at 0 and -1 at that profit. Zeroing
// ("Обнулить портфель") does the same and writes the profit off: the two rows are left out.

inline constexpr const char* kPackUnfinished =
    "Сжатие портфеля нельзя выполнить, т.к. в нем есть незавершенные позиции!";
inline constexpr const char* kZeroUnfinished =
    "Обнуление портфеля нельзя выполнить, т.к. в нем есть незавершенные позиции!";

struct TPackParams {
  // The settings' base code ("txtOptPrefix"): the carrier futures' code begins with it.
  std::string BasePrefix;
  // The strategy's delta hedger series, dd.mm.yyyy: the carrier futures' expiration.
  std::string HedgerExpDate;
  // Points added to every board volatility, as the card's refresh prices the portfolio.
  double HvVolatyOffset = 0;
  // Zeroing: the profit is written off instead of carried.
  bool Zero = false;
};

struct TPackResult {
  // Why nothing was built; empty when `Portfel` holds the new rows.
  std::string Refusal;
  // The whole new portfolio grid (titles and layout of the old one); the caller swaps it in.
  std::unique_ptr<StringGrid> Portfel;
  // The executed profit of the active rows at the current prices, in price points: what the
  // carrier rows hold, or what zeroing writes off.
  double CarriedProfit = 0;
};

// A row that is not empty has something left to execute: its balance cell (column 17) is
// not "0", or its planned and executed quantities differ or are not whole numbers.
bool HasUnfinishedPositions(const StringGrid& portfel);

// Builds the compressed (or zeroed) portfolio aside; `portfel` is only read. The active rows
// are valued as the card's refresh values them (`FillOptTable`, no rubles); an option the
// board no longer lists at its last current price (column 8), or at its intrinsic value at
// the underlying when it never had one. Active rows merge by contract and group (column
// 18); a contract whose net quantity is 0 leaves. Switched-off rows are kept as they are
// and count nothing. Refused, with nothing built, for unfinished positions, a missing
// underlying price or hedger series, or a cell that is not a number.
TPackResult PackPortfel(const PortfolioHost& card, const StringGrid& portfel,
                        const TPackParams& params);

// The carrier row's price text: grouped, two decimals or as many more as the profit has,
// exact to 15 significant digits ("1 234 567,89", "0,0125").
std::string CarriedProfitText(double profit);

}  // namespace varnelle
