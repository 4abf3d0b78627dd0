#pragma once

#include <cstdint>
#include <string>

namespace varnelle {

// The program's own conventions for every number and date it turns into text or reads
// back, in its windows and its files, whatever the machine's locale.
inline constexpr char kDecimalSeparator = ',';
inline constexpr char kThousandSeparator = ' ';
inline constexpr char kListSeparator = ';';
inline constexpr char kDateSeparator = '.';  // dates dd.mm.yyyy, times hh:mm and hh:mm:ss

// Shortest text of at most 15 significant digits: 0,3 for 0.1 + 0.2, 1234,5, 1E-5, 1E20.
std::string FormatGeneral(double value);
// FormatGeneral with "." as the decimal mark, as the minute archives keep numbers: 27.35.
std::string FormatArchiveNumber(double value);

// Fixed notation with exactly `digits` decimals, rounded at `precision` significant digits
// when that comes first (123456,78 at precision 7 is "123456,80"). A value with more
// integer digits than `precision` is written as FormatGeneral would at that precision.
// Halves of the last shown digit round away from zero, judged on the exact binary value.
std::string FormatFixed(double value, int digits, int precision = 15);

// As FormatFixed, with the integer digits grouped by threes: "1 234,50".
std::string FormatGrouped(double value, int digits, int precision = 15);

std::string FormatInt(std::int64_t value);

// Rounds to the nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
std::int64_t RoundToInt64(double value);

}  // namespace varnelle
