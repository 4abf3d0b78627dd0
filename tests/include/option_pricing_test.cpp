#include "OptionPricing.h"

#include <gtest/gtest.h>
#include <specialfunctions.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <vector>

namespace varnelle {
namespace {

Currency C(double value) {
  return Currency::FromDouble(value);
}

// One option as a board line gives it; `current` is the price the theta floor looks at.
struct Option {
  double f, k, vol, days, rate;
  int daysPerYear;
  TPaper paper;
  double current = 0;
};

struct Greeks {
  double price, delta, gamma, vega, theta;
};

Greeks Value(const Option& o) {
  const Currency F = C(o.f), K = C(o.k), V = C(o.vol), D = C(o.days), R = C(o.rate);
  return {OptionPrice(F, K, V, D, R, o.daysPerYear, o.paper),
          OptionDelta(F, K, V, D, R, o.daysPerYear, o.paper),
          OptionGamma(F, K, V, D, R, o.daysPerYear, o.paper),
          OptionVega(F, K, V, D, R, o.daysPerYear, o.paper),
          OptionTheta(F, C(o.current), K, V, D, R, o.daysPerYear, o.paper)};
}

std::ostream& operator<<(std::ostream& out, const Option& o) {
  return out << "F " << o.f << " K " << o.k << " vol " << o.vol << " days " << o.days << " rate "
             << o.rate << "/" << o.daysPerYear << " paper " << o.paper;
}

// The model again in extended precision, with its own fixed-point rounding: nearbyint
// rounds halves to even in the default rounding mode.
using Real = long double;

Real Raw(double value) {
  return static_cast<Real>(C(value).Raw());
}
Real RoundedRatio(Real a, Real b) {
  return std::nearbyint(a / b);
}
Real Cdf(Real x) {
  return std::erfc(-x / std::sqrt(Real{2})) / 2;
}
Real Pdf(Real x) {
  return std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi_v<Real>);
}

Greeks Reference(const Option& o) {
  const Real sigmaRaw = RoundedRatio(Raw(o.vol), 100);
  const Real sigma = sigmaRaw / 1e4L;
  const Real variance = RoundedRatio(sigmaRaw * sigmaRaw, 1e4L) / 1e4L;
  const Real fSigma = RoundedRatio(Raw(o.f) * sigmaRaw, 1e4L) / 1e4L;
  const Real f = Raw(o.f) / 1e4L, k = Raw(o.k) / 1e4L, days = Raw(o.days) / 1e4L;
  const Real t = days / o.daysPerYear, rootT = std::sqrt(t), r = Raw(o.rate) / 1e6L;
  const Real d1 = (std::log(f / k) + variance * t / 2) / (sigma * rootT);
  const Real d2 = d1 - variance * t / (sigma * rootT);
  const Real discount = std::exp(-r * t);
  const bool call = o.paper == pCallOption;
  const Real price =
      call ? discount * (f * Cdf(d1) - k * Cdf(d2)) : discount * (k * Cdf(-d2) - f * Cdf(-d1));
  const Real current = Raw(o.current) / 1e4L;
  const Real decay = (r * current - discount * fSigma * Pdf(d1) / (2 * rootT)) / o.daysPerYear;
  const Real timeValue = current - std::max<Real>(call ? f - k : k - f, 0);
  const Real floor = -timeValue / std::max<Real>(days, 1);
  return {static_cast<double>(price), static_cast<double>(discount * Cdf(d1) - (call ? 0 : 1)),
          static_cast<double>(1000 * discount * Pdf(d1) / (fSigma * rootT)),
          static_cast<double>(discount * f * rootT * Pdf(d1) / 100),
          static_cast<double>(std::max(decay, floor))};
}

TEST(NormalDistribution, AgreesWithAlglibWhereAlglibIsAccurate) {
  for (double x = -8; x <= 8; x += 1.0 / 64) {
    const double alglib = alglib::normaldistribution(x);
    // ALGLIB forms 1 + erf(x) and so keeps only absolute precision below the median.
    const double tolerance = x >= -1 ? 1e-15 * alglib : 1e-16;
    EXPECT_NEAR(NormalCdf(x), alglib, tolerance) << x;
  }
}

TEST(NormalDistribution, KeepsRelativePrecisionInTheTails) {
  for (double x = -37; x <= 8; x += 0.25) {
    const Real exact = Cdf(x);
    // A rounding of x / sqrt(2) moves N(x) by about x^2 ulps in the far tail.
    EXPECT_NEAR(NormalCdf(x), exact, (2e-15 + 2.3e-16 * x * x) * exact) << x;
    EXPECT_NEAR(NormalPdf(x), Pdf(x), (2e-15 + 2.3e-16 * x * x) * Pdf(x)) << x;
  }
}

// At the money with no rate: N(d1) is the call's delta, d1 = sigma^2 sqrt(T) / (2 sigma),
// vega = F sqrt(T) phi(d1) / 100 and gamma = 1000 phi(d1) / (F sigma sqrt(T)); reading
// these back shows which sigma, sigma^2 and F sigma the model used.
TEST(OptionPricing, RoundsSigmaItsSquareAndFSigmaToFourDecimals) {
  const struct {
    double f, vol, sigma, variance, fSigma, unroundedVariance;
  } cases[] = {
      {100000, 20, 0.2, 0.04, 20000, 0.04},
      {100000, 25.55, 0.2555, 0.0653, 25550, 0.06528025},
      {100000, 33.335, 0.3334, 0.1112, 33340, 0.11115556},     // sigma's half goes up to even
      {100000, 33.325, 0.3332, 0.1110, 33320, 0.11102224},     // and down to even
      {100000.5, 20.01, 0.2001, 0.04, 20010.1, 0.04004001},    // F sigma 20010.10005
      {100001.5, 20.01, 0.2001, 0.04, 20010.3002, 0.04004001}  // F sigma 20010.30015
  };
  const double t = 30.0 / 365, rootT = std::sqrt(t);
  for (const auto& c : cases) {
    const Option call{c.f, c.f, c.vol, 30, 0, 365, pCallOption};
    const Greeks g = Value(call);
    const double d1 = alglib::invnormaldistribution(g.delta);
    const double pdf = 100 * g.vega / (c.f * rootT);
    EXPECT_NEAR(2 * c.sigma * d1 / rootT, c.variance, 1e-11) << c.vol;
    EXPECT_NEAR(1000 * pdf / (g.gamma * rootT), c.fSigma, 1e-6) << c.vol;
    // What the rounding of sigma^2 is worth in money at the money.
    const auto atTheMoney = [&](Real variance) {
      const Real halfWidth = variance * std::sqrt(Real{t}) / (2 * c.sigma);
      return c.f * (Cdf(halfWidth) - Cdf(-halfWidth));
    };
    EXPECT_NEAR(g.price, atTheMoney(c.variance), 1e-9) << c.vol;
    if (c.variance != c.unroundedVariance) {
      EXPECT_GT(std::abs(g.price - atTheMoney(c.unroundedVariance)), 0.3) << c.vol;
    }
  }
}

TEST(OptionPricing, AtTheMoneyCallAndPutMirrorEachOther) {
  const Option call{100000, 100000, 20, 30, 0, 365, pCallOption};
  Option put = call;
  put.paper = pPutOption;
  const Greeks c = Value(call), p = Value(put);
  EXPECT_EQ(c.price, p.price);
  EXPECT_GT(c.delta, 0.5);
  EXPECT_LT(c.delta, 0.52);
  EXPECT_EQ(p.delta, c.delta - 1);
  EXPECT_EQ(c.gamma, p.gamma);
  EXPECT_EQ(c.vega, p.vega);
}

TEST(OptionPricing, InvalidInputsAndBrokenArithmeticGiveZero) {
  const struct {
    Option o;
    bool futuresPriced;  // the guard passes, so a futures is still its price
  } cases[] = {
      {{115000, 115000, 30, 0, 7, 365, pCallOption}, false},  // expired
      {{115000, 115000, 30, -1, 7, 365, pCallOption}, false},
      {{0, 115000, 30, 30, 7, 365, pCallOption}, false},
      {{-115000, 115000, 30, 30, 7, 365, pCallOption}, false},
      {{115000, 0, 30, 30, 7, 365, pCallOption}, false},
      {{115000, 115000, 0, 30, 7, 365, pCallOption}, false},
      {{115000, 115000, -5, 30, 7, 365, pCallOption}, false},     // would price below zero
      {{115000, -115000, 30, 30, 7, 365, pCallOption}, true},     // log of a negative ratio
      {{115000, 115000, 0.0049, 30, 7, 365, pCallOption}, true},  // sigma rounds to 0
      {{115000, 115000, 30, 30, 7, 0, pCallOption}, true},        // no days in a year
      {{115000, 115000, 30, 30, 7, -365, pCallOption}, true},     // root of a negative time
      {{115000, 115000, 30, 30, -1e8, 365, pCallOption}, true},   // discount overflows
      {{115000, 115000, 30, 30, 7, 365, pOption}, false},
  };
  for (const auto& c : cases) {
    for (TPaper paper : {pCallOption, pPutOption, pFutures}) {
      Option o = c.o;
      if (o.paper != pOption) o.paper = paper;
      o.current = 1000;
      const Greeks g = Value(o);
      const bool futures = o.paper == pFutures && c.futuresPriced;
      EXPECT_EQ(g.price, futures ? o.f : 0) << o;
      EXPECT_EQ(g.delta, futures ? 1 : 0) << o;
      for (double v : {g.gamma, g.vega, g.theta}) EXPECT_EQ(v, 0) << o;
    }
  }
}

TEST(OptionPricing, FuturesIsItsPriceWithDeltaOne) {
  const Greeks g = Value({115000, 100000, 30, 30, 7, 365, pFutures, 5000});
  EXPECT_EQ(g.price, 115000);
  EXPECT_EQ(g.delta, 1);
  EXPECT_EQ(g.gamma, 0);
  EXPECT_EQ(g.vega, 0);
  EXPECT_EQ(g.theta, 0);
}

// F sigma beyond the fixed point breaks gamma and theta only; the rest never uses it.
TEST(OptionPricing, FSigmaOverflowSparesPriceDeltaAndVega) {
  const Greeks g = Value({9e14, 9e14, 200, 30, 0, 365, pCallOption, 1e14});
  const Greeks want = Reference({9e14, 9e14, 200, 30, 0, 365, pCallOption, 1e14});
  EXPECT_NEAR(g.price, want.price, 1e-12 * want.price);
  EXPECT_NEAR(g.delta, want.delta, 1e-15);
  EXPECT_NEAR(g.vega, want.vega, 1e-12 * want.vega);
  EXPECT_EQ(g.gamma, 0);
  EXPECT_EQ(g.theta, 0);
}

// Theta never falls below the time value spread over the days left, or the whole time value
// on the last day.
TEST(OptionPricing, ThetaIsFlooredByTheTimeValue) {
  const struct {
    Option o;
    double theta;
  } cases[] = {
      {{100000, 110000, 30, 10, 0, 365, pCallOption, 20}, -2},      // model: about -16.6
      {{100000, 110000, 30, 10, 7, 365, pPutOption, 10020}, -2},    // intrinsic 10000
      {{100000, 100000, 30, 0.5, 0, 365, pCallOption, 100}, -100},  // model: about -440
      {{100000, 100000, 30, 1, 7, 365, pPutOption, 100}, -100},
      {{100000, 99000, 30, 2, 7, 365, pCallOption, 1100}, -50},  // intrinsic 1000
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.o).theta, c.theta) << c.o;
}

TEST(OptionPricing, MatchesAnExtendedPrecisionReference) {
  const struct {
    Option o;
    double tol;  // relative, against the larger of the value and the scale of its kind
  } cases[] = {
      {{115000, 115000, 25.55, 30, 7, 365, pCallOption, 3500}, 1e-14},
      {{115000, 85000, 40.37, 30, 7, 365, pCallOption, 30100}, 3e-14},  // deep in
      {{115000, 85000, 40.37, 30, 7, 365, pPutOption, 5}, 3e-14},       // deep out
      {{115000, 145000, 44.125, 30, 7, 365, pCallOption, 20}, 3e-14},   // sigma's half to even
      {{115000, 145000, 44.125, 30, 7, 365, pPutOption, 30500}, 3e-14},
      {{100000.5, 99750, 20.01, 0.5, 0, 365, pCallOption, 600}, 1e-14},  // F sigma's half
      {{100000.5, 99750, 20.01, 0.5, 0, 365, pPutOption, 400}, 1e-14},
      {{115000, 115250, 18.05, 1, 7, 365, pPutOption, 1000}, 1e-14},
      {{115000, 100000, 150, 2, 7, 252, pCallOption, 16000}, 1e-14},  // theta floored
      {{57.37, 60, 33.335, 700, 7, 252, pPutOption, 10}, 1e-14},
      {{57.37, 50, 33.325, 700, 0, 252, pCallOption, 15}, 1e-14},
      {{57.37, 5, 33.325, 700, 7, 365, pPutOption, 0.0001}, 3e-14},   // far out
      {{9e13, 9.45e13, 20, 90, 7, 365, pCallOption, 2.5e12}, 3e-14},  // F sigma past 64 bits
  };
  for (const auto& c : cases) {
    const Greeks got = Value(c.o), want = Reference(c.o);
    const double money = c.o.f;  // prices lose digits next to F, deltas next to 1
    EXPECT_NEAR(got.price, want.price, c.tol * std::max(std::abs(want.price), money)) << c.o;
    EXPECT_NEAR(got.delta, want.delta, c.tol) << c.o;
    EXPECT_NEAR(got.gamma, want.gamma, c.tol * want.gamma) << c.o;
    EXPECT_NEAR(got.vega, want.vega, c.tol * want.vega) << c.o;
    EXPECT_NEAR(got.theta, want.theta, c.tol * std::abs(want.theta)) << c.o;
  }
}

// Worked examples of the Black model for options on futures as the textbooks print them,
// each to the digits printed; the times are whole months, given as days of a 360-day year.
// The figures were also checked apart from the program, with the error function of Python.
//   Hull, "Options, Futures, and Other Derivatives", the crude-oil futures put: F = K = 20,
//     4 months, rate 9 %, volatility 25 %: 1.12 (1.11664).
//   Haug, "The Complete Guide to Option Pricing Formulas", the Black-76 example: F = K = 19,
//     9 months, rate 10 %, volatility 28 %: call and put 1.7011 (1.701051).
//   Haug, the same book's delta of a futures option: F = 105, K = 100, 6 months, rate 10 %,
//     volatility 36 %: call delta 0.5946 (0.594629). The book's put delta, e^-rT (N(d1) - 1),
//     is not the program's D N(d1) - 1, so only the call's is compared.
TEST(OptionPricing, AgreesWithPublishedBlack76Examples) {
  enum Figure { kPrice, kDelta };
  const struct {
    const char* source;
    Option o;
    Figure figure;
    double published, tol;
  } cases[] = {
      {"Hull, futures put", {20, 20, 25, 120, 9, 360, pPutOption}, kPrice, 1.12, 0.005},
      {"Haug, Black-76 call", {19, 19, 28, 270, 10, 360, pCallOption}, kPrice, 1.7011, 0.00005},
      {"Haug, Black-76 put", {19, 19, 28, 270, 10, 360, pPutOption}, kPrice, 1.7011, 0.00005},
      {"Haug, futures delta", {105, 100, 36, 180, 10, 360, pCallOption}, kDelta, 0.5946, 0.00005},
  };
  for (const auto& c : cases) {
    const Greeks got = Value(c.o);
    EXPECT_NEAR(c.figure == kPrice ? got.price : got.delta, c.published, c.tol) << c.source;
  }
}

TEST(OptionPricing, CallLessPutIsTheDiscountedForward) {
  const Option cases[] = {
      {115000, 85000, 40.37, 30, 7, 365, pCallOption},
      {115000, 145000, 44.125, 700, 7, 252, pCallOption},
      {57.37, 60, 33.335, 0.5, 0, 365, pCallOption},
  };
  for (const Option& call : cases) {
    Option put = call;
    put.paper = pPutOption;
    const double discount = std::exp(-call.rate / 100 * call.days / call.daysPerYear);
    EXPECT_NEAR(Value(call).price - Value(put).price, discount * (call.f - call.k), 1e-12 * call.f)
        << call;
  }
}

// Central difference with Richardson's correction from twice the step: error of order h^4.
template <class Shifted>
double Slope(const Shifted& at, double h) {
  const double narrow = (at(h) - at(-h)) / (2 * h), wide = (at(2 * h) - at(-2 * h)) / (4 * h);
  return (4 * narrow - wide) / 3;
}

TEST(OptionPricing, GreeksAreTheSlopesOfThePrice) {
  const struct {
    Option o;
    double tol;  // relative
  } cases[] = {
      {{115000, 115000, 25, 30, 7, 365, pCallOption}, 1e-6},
      {{115000, 113000, 31, 30, 0, 365, pPutOption}, 1e-6},
      {{115000, 130000, 38, 90, 7, 252, pCallOption}, 1e-6},
      {{115000, 100000, 38, 90, 7, 252, pPutOption}, 1e-6},
      {{57.37, 60, 33, 700, 7, 365, pCallOption}, 1e-6},
  };
  for (const auto& c : cases) {
    const Option& o = c.o;
    const auto with = [&](double df, double dvol, double ddays) {
      Option shifted = o;
      shifted.f += df, shifted.vol += dvol, shifted.days += ddays;
      return shifted;
    };
    const double hF = C(o.f / 1000).ToDouble(), t = o.days / o.daysPerYear;
    const double dPdF = Slope([&](double h) { return Value(with(h, 0, 0)).price; }, hF);
    // A put's delta is D N(d1) - 1, the slope's D (N(d1) - 1) moved by D - 1.
    const double offset = o.paper == pPutOption ? std::exp(-o.rate / 100 * t) - 1 : 0;
    const double dDeltadF = Slope([&](double h) { return Value(with(h, 0, 0)).delta; }, hF);
    // Whole vol points keep sigma^2 exact, so the slope sees no rounding.
    const double dPdVol = Slope([&](double h) { return Value(with(0, h, 0)).price; }, 1);
    Option priced = o;
    priced.current = Value(o).price;
    const double dPdDays = Slope([&](double h) { return Value(with(0, 0, h)).price; }, 0.25);
    const Greeks g = Value(priced);
    EXPECT_NEAR(g.delta, dPdF + offset, c.tol) << o;
    EXPECT_NEAR(g.gamma, 1000 * dDeltadF, c.tol * g.gamma) << o;
    EXPECT_NEAR(g.vega, dPdVol, c.tol * g.vega) << o;
    // The current price theta takes is rounded to four decimals.
    const double rounding = o.rate / 100 * 0.5e-4 / o.daysPerYear;
    EXPECT_NEAR(g.theta, -dPdDays, c.tol * std::abs(g.theta) + rounding) << o;
  }
}

std::uint64_t Bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

TEST(OptionPricing, BoardColumnMatchesTheSingleFunctionsBitForBit) {
  std::vector<Currency> strikes, vols, callPrices, putPrices;
  for (int i = 0; i < 37; ++i) {  // two full blocks of strikes and a part
    strikes.push_back(C(i == 3 ? 0 : i == 4 ? -1000 : 85000 + 1700.5 * i));
    vols.push_back(C(i == 5 ? 0 : 22.37 + 0.615 * std::abs(i - 18)));
    callPrices.push_back(C(std::max(0.0, 115000 - 1700.5 * i) + 300));
    putPrices.push_back(C(40.0 * i));
  }
  const struct {
    double f, days, rate;
    int daysPerYear;
  } expiries[] = {{115000, 30, 7, 365}, {114999.5, 0.5, 0, 252}, {115000, 700, 7, 365},
                  {0, 30, 7, 365},      {115000, 0, 7, 365},     {115000, 30, 7, 0}};
  const std::size_t n = strikes.size();
  for (const auto& e : expiries) {
    std::vector<double> out(10 * n, -7);
    const GreekColumn calls{&out[0],     &out[n],     &out[2 * n],
                            &out[3 * n], &out[4 * n], callPrices.data()};
    const GreekColumn puts{&out[5 * n], &out[6 * n], &out[7 * n],
                           &out[8 * n], &out[9 * n], putPrices.data()};
    const BlackExpiry expiry(C(e.f), C(e.days), C(e.rate), e.daysPerYear);
    ValueBoardColumn(expiry, strikes.data(), vols.data(), n, calls, puts);
    for (std::size_t i = 0; i < n; ++i) {
      const Currency F = C(e.f), K = strikes[i], V = vols[i], D = C(e.days), R = C(e.rate);
      const int Y = e.daysPerYear;
      std::vector<double> want;
      for (TPaper paper : {pCallOption, pPutOption}) {
        const Currency current = paper == pCallOption ? callPrices[i] : putPrices[i];
        want.insert(want.end(),
                    {OptionPrice(F, K, V, D, R, Y, paper), OptionDelta(F, K, V, D, R, Y, paper),
                     OptionGamma(F, K, V, D, R, Y, paper), OptionVega(F, K, V, D, R, Y, paper),
                     OptionTheta(F, current, K, V, D, R, Y, paper)});
      }
      for (std::size_t g = 0; g < want.size(); ++g)
        EXPECT_EQ(Bits(out[g * n + i]), Bits(want[g])) << "greek " << g << " strike " << i;
    }
  }
  // Theta without the current prices is left alone rather than guessed.
  std::vector<double> theta(n, -7);
  const GreekColumn thetaOnly{nullptr, nullptr, nullptr, nullptr, theta.data(), nullptr};
  const BlackExpiry expiry(C(115000), C(30), C(7), 365);
  ValueBoardColumn(expiry, strikes.data(), vols.data(), n, thetaOnly, thetaOnly);
  EXPECT_EQ(theta, std::vector<double>(n, -7));
}

}  // namespace
}  // namespace varnelle
