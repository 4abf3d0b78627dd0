#pragma once

#include <optional>
#include <string_view>

namespace varnelle {

// How far a text typed into a number field is from a value the field takes.
enum class EntryState {
  Invalid,       // no further keys can make it a value: refused as typed
  Intermediate,  // on the way to a value ("", "75.", "-", a quantity below its minimum)
  Acceptable,
};

// A price field: decimals first, then the range. Either "." or "," marks the decimals, as
// traders type both; blanks, group separators, signs and exponents are refused.
struct PriceEntry {
  int Decimals = 0;
  double Min = 0;
  double Max = 0;
};

// A quantity field: whole lots in an explicit range. Only digits and, when the range goes
// below zero, a leading minus: "1,5" or "1.5" is refused rather than read as 15.
struct QuantityEntry {
  int Min = 0;
  int Max = 0;
};

EntryState CheckPriceText(std::string_view text, const PriceEntry& entry);
// The value of an acceptable text; none otherwise.
std::optional<double> ReadPriceText(std::string_view text, const PriceEntry& entry);

EntryState CheckQuantityText(std::string_view text, const QuantityEntry& entry);
std::optional<int> ReadQuantityText(std::string_view text, const QuantityEntry& entry);

// The price lies on the tick's grid (a whole number of ticks, within a millionth of a
// tick for the binary noise of decimal prices).
bool IsOnTickGrid(double price, double tick);

// Decimals of a price field for a tick: the digits after the comma of its general text
// (0,01 and 0,05 give 2, 0,001 gives 3); a tick of 1 or more gives 0.
int TickDecimals(double tick);

}  // namespace varnelle
