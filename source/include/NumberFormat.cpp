/*
 * Turns doubles into the program's number texts: general text of up to 15 significant digits,
 * fixed and grouped text with a set count of decimals, and the archive form with a dot. The digits
 * come from std::to_chars, which rounds exact halves to even. Before each conversion, AwayFromTie
 * tests whether the binary value is exactly a half at the digit to be dropped and nudges it one
 * ulp outwards, so halves round away from zero. Integer rounding instead goes half to even and
 * checks the int64 range.
 */
#include "NumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace varnelle {

namespace {

constexpr int kGeneralPrecision = 15;
constexpr int kMaxPrecision = 17;
constexpr int kMaxDigits = 18;

// Binary digits after the point of |value|; its exact decimal expansion has as many.
int BinaryFractionDigits(double value) {
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1) * 2^exponent
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  if (bits == 0) return 0;
  // The 53-bit integer of the mantissa, less its trailing zero bits, gives the fraction length:
  // 0.125 is 0.5 × 2^-2, bits 2^52 with 52 trailing zeros, so 53 + 2 − 52 = 3.
  return std::max(0, 53 - exponent - std::countr_zero(bits));
}

double PowerOfTen(int n) {
  double p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// True when |value| lies exactly halfway between two multiples of 10^-decimals.
bool IsDecimalTie(double value, int decimals) {
  // The exact decimal expansion of every binary fraction ends in 5, so a value with exactly
  // decimals + 1 fraction digits is a half: 2.5 has 1 at decimals 0, and 0.125 has 3 at decimals
  // 2.
  if (decimals >= 0) return BinaryFractionDigits(value) == decimals + 1;
  if (decimals < -22) return false;  // beyond 1e22 the powers of ten are no longer exact
  const double a = std::fabs(value);
  if (a != std::floor(a)) return false;
  const double unit = PowerOfTen(-decimals);
  // For tens and above, the value must be a whole number whose remainder is half the unit: 25 at
  // decimals −1 leaves 5 of 10.
  return std::fmod(a, unit) == unit / 2;
}

// The standard conversions round exact halves to even; the program rounds them away from
// zero, so a half is pushed one ulp outwards before converting.
double AwayFromTie(double value, int decimals) {
  if (!IsDecimalTie(value, decimals)) return value;
  // 2.5 becomes the next double above it, which to_chars then rounds to 3; −2.5 moves down and
  // gives −3.
  return std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
}

// Digits d1 d2 ... dn of |value| rounded to n significant digits, and the decimal
// exponent of d1.
struct Significand {
  std::string digits;
  int exponent = 0;
};

// Exponent of a "d.ddde+XX" text, given the position of its 'e'.
int ParseExponent(const char* e, const char* end) {
  int exponent = 0;
  std::from_chars(e[1] == '+' || e[1] == '-' ? e + 2 : e + 1, end, exponent);
  // Both signs are skipped before from_chars, and the minus is applied afterwards.
  return e[1] == '-' ? -exponent : exponent;
}

int DecimalExponent(double value) {
  if (value == 0) return 0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                               std::chars_format::scientific, kMaxPrecision - 1);
  return ParseExponent(std::find(buf, r.ptr, 'e'), r.ptr);
}

Significand RoundSignificant(double value, int precision) {
  // The decimals kept are precision − 1 − exponent: 1234.5 at precision 4 keeps 0 decimals, is a
  // tie, and gives digits "1235" with exponent 3.
  const double v = AwayFromTie(value, precision - 1 - DecimalExponent(value));
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                               precision - 1);
  Significand s;
  const char* e = std::find(buf, r.ptr, 'e');
  for (const char* p = buf; p != e; ++p)
    if (*p != '.') s.digits += *p;
  // The exponent is read again after rounding, as 9.99 at two digits carries into 1.0e+01.
  s.exponent = ParseExponent(e, r.ptr);
  return s;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string GeneralAt(double value, int precision) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  Significand s = RoundSignificant(value, precision);
  s.digits.erase(s.digits.find_last_not_of('0') + 1);
  std::string text = value < 0 ? "-" : "";
  const int e = s.exponent;
  // Outside these exponents the text is scientific: 1e20 gives "1E20" and 1e-5 gives "1E-5".
  if (e + 1 > precision || e < -4) {
    text += s.digits[0];
    if (s.digits.size() > 1) text += kDecimalSeparator + s.digits.substr(1);
    return text + "E" + std::to_string(e);
  }
  // 0.0123 has exponent −2 and digits "123", giving "0,0123".
  if (e < 0) return text + "0" + kDecimalSeparator + std::string(-e - 1, '0') + s.digits;
  if (static_cast<int>(s.digits.size()) <= e + 1)
    return text + s.digits + std::string(e + 1 - s.digits.size(), '0');
  return text + s.digits.substr(0, e + 1) + kDecimalSeparator + s.digits.substr(e + 1);
}

void GroupThousands(std::string& integerDigits) {
  for (int i = static_cast<int>(integerDigits.size()) - 3; i > 0; i -= 3)
    integerDigits.insert(i, 1, kThousandSeparator);
}

std::string FixedAt(double value, int digits, int precision, bool grouped) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, kMaxPrecision);
  digits = std::clamp(digits, 0, kMaxDigits);
  const int e = DecimalExponent(value);
  if (e + 1 > precision) return GeneralAt(value, precision);
  // The precision caps the decimals, and they never go below zero since e + 1 ≤ precision:
  // 123456.78 at precision 7 keeps 1 decimal, "123456.8", which is padded to "80".
  const int decimals = std::min(digits, precision - 1 - e);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(AwayFromTie(value, decimals)),
                               std::chars_format::fixed, decimals);
  const std::string_view shown(buf, r.ptr - buf);
  const auto point = shown.find('.');
  std::string integer(shown.substr(0, point));
  // Rounding can carry into a new integer digit: 999999.6 at precision 6 gives "1000000", seven
  // digits, and so falls back to "1E6".
  if (static_cast<int>(integer.size()) > precision) return GeneralAt(value, precision);
  std::string fraction =
      point == std::string_view::npos ? "" : std::string(shown.substr(point + 1));
  fraction.resize(digits, '0');
  // A value that rounds to all zeros gets no minus sign, so −0.001 at two digits is "0,00".
  const bool zero = shown.find_first_not_of("0.") == std::string_view::npos;
  if (grouped) GroupThousands(integer);
  std::string text = value < 0 && !zero ? "-" + integer : integer;
  return digits > 0 ? text + kDecimalSeparator + fraction : text;
}

}  // namespace

std::string FormatGeneral(double value) {
  return GeneralAt(value, kGeneralPrecision);
}

std::string FormatFixed(double value, int digits, int precision) {
  return FixedAt(value, digits, precision, false);
}

std::string FormatGrouped(double value, int digits, int precision) {
  return FixedAt(value, digits, precision, true);
}

std::string FormatInt(std::int64_t value) {
  return std::to_string(value);
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double rest = value - floor;  // exact for every finite double
  if (rest < 0.5) return floor;
  if (rest > 0.5) return floor + 1;
  // fmod keeps the sign, so for −2.5 the floor −3 gives −1 and the result is the even −2.
  return std::fmod(floor, 2) == 0 ? floor : floor + 1;
}

std::int64_t RoundToInt64(double value) {
  const double r = RoundHalfEven(value);
  // The bound is exactly 2^63 as a double, so every accepted value fits in int64; NaN fails both
  // comparisons and throws.
  if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
    throw std::overflow_error("cannot round " + FormatGeneral(value) + " to an integer");
  return static_cast<std::int64_t>(r);
}

}  // namespace varnelle

namespace varnelle {

std::string FormatArchiveNumber(double value) {
  std::string text = FormatGeneral(value);
  // General text has no thousands separator, so only the decimal mark changes.
  std::replace(text.begin(), text.end(), kDecimalSeparator, '.');
  return text;
}

}  // namespace varnelle
