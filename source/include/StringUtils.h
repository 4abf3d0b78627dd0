#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"

namespace varnelle {

// Tolerant readers of numbers the program, the trader or the terminal wrote into a cell.
// An empty text or "NAN" gives 0; any other text that is not a number throws ConvertError.

// "." and "," both mark the decimals; blanks and no-break spaces (thousands) are ignored;
// an exponent is accepted (1,5E-6).
double StringToFloat(std::string_view value);
// Commas and no-break spaces are dropped; blanks around the number are allowed.
int StringToInt(std::string_view value);
std::int64_t StringToInt64(std::string_view value);
// dd.mm.yyyy (one-digit day and month allowed); empty or "NAN" gives kZeroDate.
Date StringToDate(std::string_view value);

// Items separated by `delimiter` or by blanks (any character up to the space); double
// quotes group an item ("a b",c gives a b and c; "" inside quotes is one quote). A
// delimiter at the very end yields one more, empty, item.
std::vector<std::string> Split(char delimiter, std::string_view input);

// The fields of a line between its delimiters, as they stand: n delimiters give n + 1
// fields, empty ones included.
std::vector<std::string> SplitFields(std::string_view line, char delimiter);

// Items between occurrences of the delimiter text, empty ones kept, except that a
// delimiter at the very end does not start one more item. Line breaks also separate.
std::vector<std::string> ParseString(std::string_view delimiter, std::string_view input);

}  // namespace varnelle
