#include "ShownNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

constexpr int kGeneralPrecision = 15;
constexpr int kMaxPrecision = 17;  // the clamps of FormatFixed
constexpr int kMaxDigits = 18;
constexpr int kMaxPower = 22;  // the largest power of ten a double holds exactly
// Closer than this to a power of ten, the text's exponent (taken at 17 digits) and ours may
// disagree; such values take the text's own route.
constexpr double kNearPower = 1e-15;

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double Pow10(int n) {
  return n >= 0 ? kPow10[n] : 1 / kPow10[-n];
}

bool NearPower(double a, int n) {
  return std::fabs(a / Pow10(n) - 1) < kNearPower;
}

// Decimal exponent of a > 0, empty when the value is too close to a power of ten to tell.
std::optional<int> Exponent(double a) {
  int e = static_cast<int>(std::floor(std::log10(a)));
  if (e < -kMaxPower || e >= kMaxPower) return std::nullopt;
  if (a >= Pow10(e + 1)) ++e;
  if (a < Pow10(e)) --e;
  if (e < -kMaxPower || e >= kMaxPower || NearPower(a, e) || NearPower(a, e + 1))
    return std::nullopt;
  return e;
}

// a >= 0 rounded at `decimals` decimals, a half going up, decided on the exact product of
// a and the power of ten (fma gives its rounding error); empty outside the exact range.
std::optional<double> RoundAt(double a, int decimals) {
  if (decimals < 0 || decimals > kMaxPower) return std::nullopt;
  const double scale = kPow10[decimals];
  const double p = a * scale;
  if (!(p < 0x1p52)) return std::nullopt;
  const double error = std::fma(a, scale, -p);
  const double whole = std::floor(p);
  const double fraction = p - whole;  // exact below 2^52
  // The error is at most half an ulp of p, a quarter here, so below a quarter the half is
  // out of reach; above it fraction - 0.5 is exact and the sum has the exact sum's sign.
  const bool up = fraction >= 0.25 && (fraction - 0.5) + error >= 0;
  return (whole + (up ? 1 : 0)) / scale;
}

double Signed(double magnitude, double value) {
  return magnitude == 0 ? 0.0 : std::copysign(magnitude, value);
}

}  // namespace

double ShownFixed(double value, int digits, int precision) {
  if (!std::isfinite(value) || value == 0) return 0;
  digits = std::clamp(digits, 0, kMaxDigits);
  precision = std::clamp(precision, 1, kMaxPrecision);
  const double a = std::fabs(value);
  // Below 10^(precision - digits) the precision never cuts into the decimals.
  const int free = precision - digits;
  std::optional<double> rounded;
  if (free >= 0 && free <= kMaxPower && a < kPow10[free] * (1 - kNearPower)) {
    rounded = RoundAt(a, digits);
  } else if (const std::optional<int> e = Exponent(a)) {
    rounded = RoundAt(a, std::min(digits, precision - 1 - *e));
  }
  if (!rounded) return StringToFloat(FormatFixed(value, digits, precision));
  return Signed(*rounded, value);
}

double ShownGeneral(double value) {
  if (!std::isfinite(value) || value == 0) return 0;
  const double a = std::fabs(value);
  std::optional<double> rounded;
  if (const std::optional<int> e = Exponent(a)) rounded = RoundAt(a, kGeneralPrecision - 1 - *e);
  if (!rounded) return StringToFloat(FormatGeneral(value));
  return Signed(*rounded, value);
}

}  // namespace varnelle
