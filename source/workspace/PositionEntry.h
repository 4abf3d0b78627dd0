#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContractCatalogHost.h"

namespace varnelle {

// What the trader set in the portfolio page's position entry panel.
struct TPositionEntryValues {
  std::string PositionType = "Опцион";  // "Опцион" or "Фьючерс"
  std::string OptionType = "Call";      // "Call" or "Put"
  std::string Strike;                   // as the strike list shows it, "130000"
  std::string ExpDate;                  // dd.mm.yyyy
  std::string Qtty = "1";               // signed whole lots, as typed
  std::string Price = "0";              // empty or 0: the market's price
  std::string Group = "0";
};

// What the entry takes from the card.
struct TPositionEntryMarket {
  const ContractCatalogHost* Card = nullptr;
  std::string Prefix;    // the settings' base code, "RI"
  bool Mini = false;     // the strategy's hedger trades the mini futures
  double BasePrice = 0;  // the underlying's price for that futures (mini or full)
};

// The portfolio row an entry makes, or why it makes none.
struct TPositionEntryRow {
  std::vector<std::string> Cells;  // the portfolio grid's 19 columns
  std::string Code;
  int Qtty = 0;
};
struct TPositionEntryResult {
  std::optional<TPositionEntryRow> Row;
  std::string Refusal;  // empty with no row: nothing to add, nothing to say
};

// A typo of a few zeros is the usual way to enter a wrong position; no strategy on the desk
// plans more lots than this in one line.
inline constexpr int kMaxEntryQuantity = 10000;

// The row for the entry: quantity a whole number of lots within kMaxEntryQuantity ("00" is
// nothing to add; "1,5" and "10a" are refused), price a number not below zero written in
// the program's form, group a whole number. Futures take the mini code ("RM") for an "RI"
// strategy hedging with the mini futures; an option must be on the board, its code and,
// with price 0, its theoretical price taken from there.
TPositionEntryResult BuildPositionEntry(const TPositionEntryValues& values,
                                        const TPositionEntryMarket& market);

// "130000" is shown "130 000"; strikes below 1000 as they are.
std::string EntryStrikeDisplay(const std::string& strike);

}  // namespace varnelle
