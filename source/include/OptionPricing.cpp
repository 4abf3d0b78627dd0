#include "OptionPricing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace varnelle {

namespace {

constexpr std::int64_t kScale = Currency::kScale;
constexpr double kSqrt2Pi = 2.506628274631000502;  // sqrt(2 pi), correctly rounded

// n / d to the nearest integer, a half to the even one; n >= 0, d > 0.
template <class Int>
constexpr Int DivideHalfEven(Int n, Int d) {
  const Int quotient = n / d;
  const Int twice = 2 * (n % d);
  return quotient + (twice > d || (twice == d && quotient % 2 != 0));
}

// The four-decimal product of two non-negative raw values, empty when it leaves the range.
std::optional<std::int64_t> FixedProduct(std::int64_t a, std::int64_t b) {
  std::int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return DivideHalfEven(product, kScale);
  // Rare: the product needs 128 bits though the rounded result may still fit.
  const __int128 wide = DivideHalfEven<__int128>(static_cast<__int128>(a) * b, kScale);
  if (wide > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return static_cast<std::int64_t>(wide);
}

double FromRaw(std::int64_t raw) {
  return static_cast<double>(raw) / kScale;
}

// A strike's terms in the fixed point its inputs come in.
struct FixedTerms {
  double halfVariance;  // sigma^2 T / 2
  double width;         // sigma sqrt(T)
  std::optional<std::int64_t> rawFSigma;
};

// Empty when sigma^2 leaves the fixed point.
std::optional<FixedTerms> StrikeTerms(std::int64_t rawF, std::int64_t rawVol, double t,
                                      double sqrtT) {
  const std::int64_t rawSigma = DivideHalfEven(rawVol, std::int64_t{100});
  const std::optional<std::int64_t> rawSigma2 = FixedProduct(rawSigma, rawSigma);
  if (!rawSigma2) return std::nullopt;
  return FixedTerms{FromRaw(*rawSigma2) * t / 2, FromRaw(rawSigma) * sqrtT,
                    FixedProduct(rawF, rawSigma)};
}

// The terminal shows 0 wherever the arithmetic broke down.
double Finite(double value) {
  return std::isfinite(value) ? value : 0;
}

}  // namespace

double NormalCdf(double x) noexcept {
  // erfc keeps its relative precision in the lower tail, where 1 + erf(x) cancels.
  return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double NormalPdf(double x) noexcept {
  return std::exp(-x * x / 2) / kSqrt2Pi;
}

BlackExpiry::BlackExpiry(Currency F, Currency Days, Currency Rate, int DaysPerYear) noexcept
    : rawF_(F.Raw()),
      f_(FromRaw(F.Raw())),
      days_(FromRaw(Days.Raw())),
      daysPerYear_(DaysPerYear),
      r_(static_cast<double>(Rate.Raw()) / 1e6),
      sqrtT_(0),
      t_(static_cast<double>(Days.Raw()) / DaysPerYear / kScale),
      discount_(0),
      valid_(F.Raw() > 0 && Days.Raw() > 0),
      finite_(false) {
  if (!valid_) return;
  sqrtT_ = std::sqrt(t_);
  discount_ = std::exp(-r_ * t_);
  finite_ = std::isfinite(t_) && std::isfinite(sqrtT_) && std::isfinite(discount_);
}

BlackCalculator::BlackCalculator(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                                 int DaysPerYear) noexcept
    : BlackCalculator(BlackExpiry(F, Days, Rate, DaysPerYear), K, Vol) {}

BlackCalculator::BlackCalculator(const BlackExpiry& expiry, Currency K, Currency Vol) noexcept
    : e_(expiry) {
  // The same staged code as a board column, so a single option gives the same bits.
  WorkOutStrikes(e_, &K, &Vol, 1, &s_);
}

void BlackCalculator::WorkOutStrikes(const BlackExpiry& e, const Currency* K, const Currency* Vol,
                                     std::size_t n, Strike* out) noexcept {
  // The divisions of all the strikes overlap in the pipeline instead of each waiting for the
  // library call before it; invalid strikes carry harmless placeholders.
  double x[kBlock], halfVariance[kBlock], width[kBlock], d1[kBlock], d2[kBlock];
  for (std::size_t i = 0; i < n; ++i) {
    Strike& s = out[i];
    s = Strike{};
    s.k = FromRaw(K[i].Raw());
    s.valid = e.valid_ && K[i].Raw() != 0 && Vol[i].Raw() > 0;
    x[i] = 1;
    halfVariance[i] = 0;
    width[i] = 1;
    if (!s.valid || !e.finite_) continue;
    const std::optional<FixedTerms> terms = StrikeTerms(e.rawF_, Vol[i].Raw(), e.t_, e.sqrtT_);
    if (!terms) continue;
    s.finite = true;
    s.fSigmaValid = terms->rawFSigma.has_value();
    if (s.fSigmaValid) s.fSigma = FromRaw(*terms->rawFSigma);
    x[i] = static_cast<double>(e.rawF_) / static_cast<double>(K[i].Raw());
    halfVariance[i] = terms->halfVariance;
    width[i] = terms->width;
  }
  for (std::size_t i = 0; i < n; ++i) x[i] = std::log(x[i]);
  for (std::size_t i = 0; i < n; ++i) {
    d1[i] = (x[i] + halfVariance[i]) / width[i];
    d2[i] = (x[i] - halfVariance[i]) / width[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    Strike& s = out[i];
    // A zero sigma or a negative strike shows up here as an infinity or a NaN.
    s.finite = s.finite && std::isfinite(d1[i]) && std::isfinite(d2[i]);
    if (!s.finite) continue;
    s.nd1 = NormalCdf(d1[i]);
    s.nd2 = NormalCdf(d2[i]);
    s.pdf = NormalPdf(d1[i]);
  }
}

bool BlackCalculator::Priced(TPaper Paper) const noexcept {
  return s_.finite && (Paper == pCallOption || Paper == pPutOption);
}

double BlackCalculator::Price(TPaper Paper) const noexcept {
  if (Paper == pFutures) return s_.valid ? e_.f_ : 0;
  if (!Priced(Paper)) return 0;
  const double call = e_.discount_ * (e_.f_ * s_.nd1 - s_.k * s_.nd2);
  return Finite(Paper == pCallOption ? call : call + e_.discount_ * (s_.k - e_.f_));
}

double BlackCalculator::Delta(TPaper Paper) const noexcept {
  if (Paper == pFutures) return s_.valid ? 1 : 0;
  if (!Priced(Paper)) return 0;
  const double call = e_.discount_ * s_.nd1;
  // Not the discounted D * (N(d1) - 1): the desk's figures have always been the call's less one.
  return Finite(Paper == pCallOption ? call : call - 1);
}

double BlackCalculator::Gamma(TPaper Paper) const noexcept {
  if (!Priced(Paper) || !s_.fSigmaValid) return 0;
  return Finite(1000 * e_.discount_ * s_.pdf / (s_.fSigma * e_.sqrtT_));
}

double BlackCalculator::Vega(TPaper Paper) const noexcept {
  if (!Priced(Paper)) return 0;
  return Finite(e_.discount_ * e_.f_ * e_.sqrtT_ * s_.pdf / 100);
}

double BlackCalculator::Theta(Currency Price, TPaper Paper) const noexcept {
  if (!Priced(Paper) || !s_.fSigmaValid) return 0;
  const double price = FromRaw(Price.Raw());
  double theta =
      (-e_.discount_ * s_.fSigma * s_.pdf / (2 * e_.sqrtT_) + e_.r_ * price) / e_.daysPerYear_;
  double intrinsic = 0;
  if (Paper == pCallOption && s_.k < e_.f_) intrinsic = e_.f_ - s_.k;
  if (Paper == pPutOption && s_.k > e_.f_) intrinsic = s_.k - e_.f_;
  // An option cannot lose more per day than its time value spread over the days left.
  const double timeValue = price - intrinsic;
  const double floor = e_.days_ > 1 ? -timeValue / e_.days_ : -timeValue;
  if (floor > theta) theta = floor;
  return Finite(theta);
}

double OptionPrice(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper) {
  return BlackCalculator(F, K, Vol, Days, Rate, DaysPerYear).Price(Paper);
}

double OptionDelta(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper) {
  return BlackCalculator(F, K, Vol, Days, Rate, DaysPerYear).Delta(Paper);
}

double OptionGamma(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper) {
  return BlackCalculator(F, K, Vol, Days, Rate, DaysPerYear).Gamma(Paper);
}

double OptionVega(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                  int DaysPerYear, TPaper Paper) {
  return BlackCalculator(F, K, Vol, Days, Rate, DaysPerYear).Vega(Paper);
}

double OptionTheta(Currency F, Currency Price, Currency K, Currency Vol, Currency Days,
                   Currency Rate, int DaysPerYear, TPaper Paper) {
  return BlackCalculator(F, K, Vol, Days, Rate, DaysPerYear).Theta(Price, Paper);
}

namespace {

void Fill(const BlackCalculator& option, TPaper paper, const GreekColumn& out, std::size_t i) {
  if (out.Price) out.Price[i] = option.Price(paper);
  if (out.Delta) out.Delta[i] = option.Delta(paper);
  if (out.Gamma) out.Gamma[i] = option.Gamma(paper);
  if (out.Vega) out.Vega[i] = option.Vega(paper);
  if (out.Theta && out.CurrentPrice) out.Theta[i] = option.Theta(out.CurrentPrice[i], paper);
}

}  // namespace

void ValueBoardColumn(const BlackExpiry& expiry, const Currency* K, const Currency* Vol,
                      std::size_t count, const GreekColumn& calls,
                      const GreekColumn& puts) noexcept {
  for (std::size_t start = 0; start < count; start += BlackCalculator::kBlock) {
    const std::size_t n = std::min(BlackCalculator::kBlock, count - start);
    BlackCalculator::Strike strikes[BlackCalculator::kBlock];
    BlackCalculator::WorkOutStrikes(expiry, K + start, Vol + start, n, strikes);
    for (std::size_t i = 0; i < n; ++i) {
      const BlackCalculator option(expiry, strikes[i]);
      Fill(option, pCallOption, calls, start + i);
      Fill(option, pPutOption, puts, start + i);
    }
  }
}

}  // namespace varnelle
