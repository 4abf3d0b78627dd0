#include "ShownNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {
namespace {

// The cell forms the analytics write: prices, two-decimal figures, the strike table's
// three- and four-decimal greeks, and the extremes of the clamps.
struct Form {
  int digits, precision;
};
constexpr Form kForms[] = {{0, 7},  {1, 7},  {2, 7}, {3, 7},  {2, 15},
                           {3, 15}, {4, 15}, {0, 1}, {6, 17}, {18, 15}};

double ViaText(double value, const Form& f) {
  return StringToFloat(FormatFixed(value, f.digits, f.precision));
}

void ExpectSameAsText(double value) {
  for (const Form& f : kForms) {
    const double text = ViaText(value, f);
    const double shown = ShownFixed(value, f.digits, f.precision);
    // Bit for bit: the model must see the very number the cell holds.
    ASSERT_EQ(text, shown) << std::hexfloat << value << " at " << f.digits << "/" << f.precision;
  }
  ASSERT_EQ(StringToFloat(FormatGeneral(value)), ShownGeneral(value)) << std::hexfloat << value;
}

std::vector<double> Edges() {
  std::vector<double> values = {0.125,
                                2.5,
                                1234567.5,
                                0.0625,
                                2.675,
                                1.005,
                                0.5,
                                0.05,
                                999999.95,
                                9999999.5,
                                99999.995,
                                0.0005,
                                0.00049999999999999,
                                123456.78,
                                12345678.9,
                                1e15,
                                1e22,
                                1e23,
                                1e-7};
  // Exact binary halves of every decimal the forms round at, and their neighbours.
  for (int d = 0; d <= 6; ++d)
    for (int k = 0; k < 200; ++k) {
      const double tie = (k + 0.5) / std::pow(10.0, d);
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
    }
  // Around each power of ten, where the exponent changes.
  for (int e = -8; e <= 22; ++e) {
    const double p = std::pow(10.0, e);
    double v = p;
    for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
    for (int i = 0; i < 9; ++i, v = std::nextafter(v, 1e300)) values.push_back(v);
  }
  return values;
}

TEST(ShownNumber, EdgesReadBackAsTheirText) {
  for (double value : Edges()) {
    ExpectSameAsText(value);
    ExpectSameAsText(-value);
  }
}

TEST(ShownNumber, RandomValuesOfEveryMagnitudeReadBackAsTheirText) {
  std::mt19937_64 random(20340615);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-9, 18);
  for (int i = 0; i < 40000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    ExpectSameAsText(i % 2 ? value : -value);
  }
}

TEST(ShownNumber, DecimalLikeValuesOfPricesReadBackAsTheirText) {
  // Prices and greeks that come from sums of cents: the decimal ties are near, not exact.
  std::mt19937_64 random(122500);
  std::uniform_int_distribution<long long> cents(0, 2'000'000'000);
  for (int i = 0; i < 40000; ++i) ExpectSameAsText(static_cast<double>(cents(random)) / 2000);
}

TEST(ShownNumber, WhatIsNotFiniteShowsAsZero) {
  for (double value :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ShownFixed(value, 2, 7), 0);
    EXPECT_EQ(ShownGeneral(value), 0);
  }
}

}  // namespace
}  // namespace varnelle
