#include "ShownNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

using namespace shown_detail;

namespace {

constexpr int kGeneralPrecision = 15;
constexpr int kMaxPrecision = 17;  // the clamps of FormatFixed
constexpr int kMaxDigits = 18;
constexpr double kPow10Minus[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                  1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

double Pow10(int n) {
  return n >= 0 ? kPow10[n] : kPow10Minus[-n];
}

bool NearPower(double a, int n) {
  return std::fabs(a - Pow10(n)) < Pow10(n) * kNearPower;
}

// Decimal exponent of a > 0, empty when the value is too close to a power of ten to tell.
std::optional<int> Exponent(double a) {
  int e = 0;
  if (a >= 1) {
    while (e < kMaxPower && a >= kPow10[e + 1]) ++e;
  } else {
    while (e > -kMaxPower && a < kPow10Minus[-e]) --e;
  }
  if (e <= -kMaxPower || e >= kMaxPower || NearPower(a, e) || NearPower(a, e + 1))
    return std::nullopt;
  return e;
}

// Whether the exact a * scale, of which p < 2^52 is the rounded product, reaches the half.
// Its rounding error (fma) is at most half an ulp of p, a quarter here: a fraction below a
// quarter cannot reach the half, and above it fraction - 0.5 is exact, so the sum has the
// exact sum's sign.
bool ReachesHalf(double a, double scale, double p) {
  const double fraction = p - static_cast<double>(static_cast<std::int64_t>(p));
  if (fraction < 0.25) return false;
  return (fraction - 0.5) + std::fma(a, scale, -p) >= 0;
}

// a >= 0 rounded at `decimals` decimals, a half going up, decided on the exact product of a
// and the power of ten; empty outside the range where that product can be held.
std::optional<double> RoundAt(double a, int decimals) {
  if (decimals < 0 || decimals > kMaxPower) return std::nullopt;
  double rounded = 0;
  if (RoundAwayFromHalf(a, decimals, rounded)) return rounded;
  const double scale = kPow10[decimals];
  const double p = a * scale;
  if (!(p < 0x1p52)) return std::nullopt;
  return (static_cast<double>(static_cast<std::int64_t>(p)) + ReachesHalf(a, scale, p)) / scale;
}

double Signed(double magnitude, double value) {
  return magnitude == 0 ? 0.0 : std::copysign(magnitude, value);
}

}  // namespace

double shown_detail::ShownFixedCareful(double value, int digits, int precision) {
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
