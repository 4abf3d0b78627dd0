/*
 * Implements Currency arithmetic on a 128-bit intermediate, so sums, products and scaled quotients
 * of two int64 raw values cannot overflow before Checked range-tests the result and throws
 * std::overflow_error. Products and quotients are rescaled by kScale through DivideHalfEven.
 */
#include "Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace varnelle {

namespace {

using Wide = __int128;

Currency Checked(Wide raw) {
  if (raw > std::numeric_limits<std::int64_t>::max() ||
      raw < std::numeric_limits<std::int64_t>::min())
    throw std::overflow_error("currency value out of range");
  return Currency::FromRaw(static_cast<std::int64_t>(raw));
}

// numerator / denominator to the nearest integer, a half to the even one.
Wide DivideHalfEven(Wide numerator, Wide denominator) {
  // A negative divisor is moved onto the numerator, so the floor step below works with a positive
  // denominator.
  if (denominator < 0) numerator = -numerator, denominator = -denominator;
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  // For 7/2: quotient 3, remainder 1, twice equals 2 and 3 is odd, so 4. For -5/2: floors to -3
  // with remainder 1, then rounds to the even -2.
  if (remainder < 0) remainder += denominator, --quotient;  // floor division
  const Wide twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) throw std::overflow_error("currency value out of range");
  // The scaled value in extended precision, as the terminal's platform computes it.
  const long double scaled = static_cast<long double>(value) * kScale;
  // Rejects magnitudes too large for int64 before the cast to Wide.
  if (std::fabs(scaled) >= 9.2233720368547758e18L)
    throw std::overflow_error("currency value out of range");
  long double rounded = std::floor(scaled);
  const long double rest = scaled - rounded;
  // Half to even: a scaled 2.5 rounds to 2 and 3.5 rounds to 4.
  if (rest > 0.5L || (rest == 0.5L && std::fmod(rounded, 2.0L) != 0)) rounded += 1;
  return Checked(static_cast<Wide>(rounded));
}

Currency Currency::operator+(Currency other) const {
  return Checked(Wide{raw_} + other.raw_);
}

Currency Currency::operator-(Currency other) const {
  return Checked(Wide{raw_} - other.raw_);
}

Currency Currency::operator-() const {
  return Checked(-Wide{raw_});
}

Currency Currency::operator*(Currency other) const {
  // Raws 15000 and 25000 (1.5 and 2.5) multiply to 375000000; dividing by kScale gives 37500,
  // which is 3.75.
  return Checked(DivideHalfEven(Wide{raw_} * other.raw_, kScale));
}

Currency Currency::operator/(Currency other) const {
  if (other.raw_ == 0) throw std::domain_error("currency division by zero");
  return Checked(DivideHalfEven(Wide{raw_} * kScale, other.raw_));
}

}  // namespace varnelle
