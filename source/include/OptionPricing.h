#pragma once

#include <cstddef>
#include <cstdint>

#include "Currency.h"

namespace varnelle {

enum TPaper { pCallOption, pPutOption, pFutures, pOption };

// Black model for options on futures, discounted at the risk-free rate. Market inputs are
// four-decimal fixed-point values:
//   F, K   futures price and strike, in price units
//   Vol    volatility, percent a year (30 = 30 %)
//   Days   days to expiration, fractions allowed
//   Rate   risk-free rate, percent a year
// Invalid inputs (K = 0, Vol <= 0, Days <= 0, F <= 0) and any arithmetic failure give 0;
// pOption gives 0. The functions allocate nothing and never throw.

double OptionPrice(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // price units
double OptionDelta(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // per contract
double OptionGamma(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                   int DaysPerYear, TPaper Paper);  // per 1000 units of the futures price
double OptionVega(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                  int DaysPerYear, TPaper Paper);  // price change per volatility point
// Price is the option's current price; the decay is floored at its time value over the
// remaining days.
double OptionTheta(Currency F, Currency Price, Currency K, Currency Vol, Currency Days,
                   Currency Rate, int DaysPerYear, TPaper Paper);  // price change per day

// Standard normal distribution function and density, accurate to the last digits in both tails.
double NormalCdf(double x) noexcept;
double NormalPdf(double x) noexcept;

// What every option on one futures price and expiration shares, worked out once.
class BlackExpiry {
 public:
  BlackExpiry(Currency F, Currency Days, Currency Rate, int DaysPerYear) noexcept;

 private:
  friend class BlackCalculator;
  std::int64_t rawF_;
  double f_, days_, daysPerYear_, r_, sqrtT_, t_, discount_;
  bool valid_;   // F and Days pass the input guard
  bool finite_;  // no arithmetic failure so far
};

// One side of a board column: arrays of a value per strike, a null pointer skipping that greek.
struct GreekColumn {
  double* Price = nullptr;  // price units
  double* Delta = nullptr;  // per contract
  double* Gamma = nullptr;  // per 1000 units of F
  double* Vega = nullptr;   // price change per vol point
  double* Theta = nullptr;  // price change per day, filled when CurrentPrice is given too
  const Currency* CurrentPrice = nullptr;
};

// One option's shared intermediate values; each greek then costs a few multiplications and
// equals, bit for bit, what the single function above gives.
class BlackCalculator {
 public:
  BlackCalculator(Currency F, Currency K, Currency Vol, Currency Days, Currency Rate,
                  int DaysPerYear) noexcept;
  BlackCalculator(const BlackExpiry& expiry, Currency K, Currency Vol) noexcept;

  double Price(TPaper Paper) const noexcept;                  // price units
  double Delta(TPaper Paper) const noexcept;                  // per contract
  double Gamma(TPaper Paper) const noexcept;                  // per 1000 units of F
  double Vega(TPaper Paper) const noexcept;                   // price change per vol point
  double Theta(Currency Price, TPaper Paper) const noexcept;  // price change per day

 private:
  friend void ValueBoardColumn(const BlackExpiry&, const Currency*, const Currency*, std::size_t,
                               const GreekColumn&, const GreekColumn&) noexcept;
  struct Strike {
    double k, nd1, nd2, pdf, fSigma;
    bool valid;        // every input passes the guard
    bool finite;       // d1, d2 and their distributions are sound
    bool fSigmaValid;  // F * sigma fits the fixed point
  };
  static constexpr std::size_t kBlock = 16;  // strikes worked out together

  BlackCalculator(const BlackExpiry& expiry, const Strike& strike) noexcept
      : e_(expiry), s_(strike) {}
  // Up to kBlock strikes at once, each stage over all of them before the next.
  static void WorkOutStrikes(const BlackExpiry& e, const Currency* K, const Currency* Vol,
                             std::size_t n, Strike* out) noexcept;
  bool Priced(TPaper Paper) const noexcept;

  BlackExpiry e_;
  Strike s_;
};

// Values the calls and puts of `count` strikes K[i] at volatility Vol[i] on one futures price
// and expiration, exactly as the single functions would.
void ValueBoardColumn(const BlackExpiry& expiry, const Currency* K, const Currency* Vol,
                      std::size_t count, const GreekColumn& calls,
                      const GreekColumn& puts) noexcept;

}  // namespace varnelle
