#pragma once

#include <cmath>
#include <cstdint>

namespace varnelle {

// The number a cell gives back once a value has been written into it and read again, worked
// out without the text: ShownFixed(x, d, p) == StringToFloat(FormatFixed(x, d, p)) (and of
// FormatGrouped, which only adds blanks), ShownGeneral(x) == StringToFloat(FormatGeneral(x)).
// The analytics pass values through cells, so the model sees them rounded this way; doing
// it in numbers keeps text out of the loops over price points. A value that is not finite
// gives 0.
inline double ShownFixed(double value, int digits, int precision = 15);
double ShownGeneral(double value);

namespace shown_detail {

// Every value, exactly, through the careful way.
double ShownFixedCareful(double value, int digits, int precision);

inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxPower = 22;  // the largest power of ten a double holds exactly
// Closer than this to a power of ten, the text's exponent (taken at 17 digits) and ours may
// disagree; such values take the text's own route.
inline constexpr double kNearPower = 1e-15;

// a >= 0 rounded at `decimals` (0 to 22) decimals into `rounded` when the rounded product
// p = a * 10^decimals is below 2^52 and far enough from a half for its own rounding error
// not to matter; false otherwise. p + 0.5 is exact there, and how far it lies past a whole
// number tells how near p is to a half.
inline bool RoundAwayFromHalf(double a, int decimals, double& rounded) {
  const double scale = kPow10[decimals];
  const double p = a * scale;
  if (!(p < 0x1p52)) return false;
  const auto whole = static_cast<std::int64_t>(p + 0.5);
  const double past = (p + 0.5) - static_cast<double>(whole);
  const double margin = p * 0x1p-50;  // the error is at most p * 2^-53
  if (past <= margin || past >= 1 - margin) return false;
  rounded = static_cast<double>(whole) / scale;
  return true;
}

}  // namespace shown_detail

// Inline for the profiles' loops: a few decimals of a value well inside the precision and
// away from a half. Everything else takes the careful way.
inline double ShownFixed(double value, int digits, int precision) {
  using namespace shown_detail;
  const double a = std::fabs(value);
  if (digits >= 0 && digits <= precision && precision <= 15) {
    // From 10^(precision - digits) on, each power of ten takes one decimal away.
    int decimals = digits;
    int bound = precision - digits;
    while (decimals > 0 && a >= kPow10[bound]) --decimals, ++bound;
    const bool clearOfPowers = a < kPow10[bound] * (1 - kNearPower) &&
                               (decimals == digits || a > kPow10[bound - 1] * (1 + kNearPower));
    double rounded = 0;
    if (clearOfPowers && RoundAwayFromHalf(a, decimals, rounded))
      return value < 0 ? -rounded : rounded;
  }
  return ShownFixedCareful(value, digits, precision);
}

}  // namespace varnelle
