#include "PortfolioCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "Errors.h"

namespace varnelle {
namespace {

void ExpectSameFixedPoint(double value) {
  ASSERT_EQ(ToFixed(value).Raw(), Currency::FromDouble(value).Raw()) << std::hexfloat << value;
}

TEST(ToFixed, RoundsLikeTheFixedPointItself) {
  std::mt19937_64 random(65);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-6, 13);
  std::uniform_int_distribution<long long> halves(-4'000'000'000, 4'000'000'000);
  for (int i = 0; i < 100000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    ExpectSameFixedPoint(i % 2 ? value : -value);
    // Values meant to end in a half of the fourth decimal, just off it in binary.
    ExpectSameFixedPoint((2.0 * halves(random) + 1) / 20000);
  }
  for (double value : {0.0, 0.00005, 0.00015, -0.00025, 2.5e-5, 1e14, 9.2e14, -9.2e14})
    ExpectSameFixedPoint(value);
}

TEST(ToFixed, WhatTheFixedPointCannotHoldCountsAsNone) {
  for (double value : {1e300, -1e300, 9.3e14, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Currency::FromDouble(value), std::overflow_error);
    EXPECT_EQ(ToFixed(value).Raw(), 0);
  }
}

TEST(PortfolioCells, StrikesLoseTheirGroupingAndADashIsZero) {
  EXPECT_EQ(WithoutSpaces("122 500"), "122500");
  EXPECT_EQ(WithoutSpaces("1\xC2\xA0"
                          "234 567"),
            "1234567");
  EXPECT_EQ(CellNumber("-"), 0);
  EXPECT_EQ(CellNumber(""), 0);
  EXPECT_EQ(CellNumber("20,46"), 20.46);
  EXPECT_THROW(CellNumber("--"), ConvertError);
}

}  // namespace
}  // namespace varnelle
