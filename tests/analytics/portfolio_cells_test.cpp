/*
 * Tests the portfolio cell helpers. ToFixed must round exactly as Currency::FromDouble does, and
 * it must give a raw 0 wherever FromDouble throws overflow_error. The cell parsers drop digit
 * grouping and read a dash or an empty cell as 0. PositionRemainder is planned minus executed, and
 * RemainderSide picks the order side from the remainder's sign, or from the plan's sign when the
 * remainder is 0.
 */
#include "PortfolioCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

#include "Errors.h"

namespace varnelle {
namespace {

void ExpectSameFixedPoint(double value) {
  // Raw values are compared bit for bit, and hexfloat prints the exact double that failed.
  ASSERT_EQ(ToFixed(value).Raw(), Currency::FromDouble(value).Raw()) << std::hexfloat << value;
}

TEST(ToFixed, RoundsLikeTheFixedPointItself) {
  std::mt19937_64 random(65);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-6, 13);
  std::uniform_int_distribution<long long> halves(-4'000'000'000, 4'000'000'000);
  for (int i = 0; i < 100000; ++i) {
    // Magnitudes run from 1e-6 to just under 1e14, and the sign alternates with i.
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    ExpectSameFixedPoint(i % 2 ? value : -value);
    // Values meant to end in a half of the fourth decimal, just off it in binary.
    ExpectSameFixedPoint((2.0 * halves(random) + 1) / 20000);
  }
  // Exact halves at the fifth decimal, and 9.2e14, the largest magnitude these tests show still
  // fitting.
  for (double value : {0.0, 0.00005, 0.00015, -0.00025, 2.5e-5, 1e14, 9.2e14, -9.2e14})
    ExpectSameFixedPoint(value);
}

TEST(ToFixed, WhatTheFixedPointCannotHoldCountsAsNone) {
  for (double value : {1e300, -1e300, 9.3e14, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Currency::FromDouble(value), std::overflow_error);
    // Anything FromDouble rejects (out of range, NaN, infinity) comes out of ToFixed as raw 0
    // instead of throwing.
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
  // A comma is the decimal separator.
  EXPECT_EQ(CellNumber("20,46"), 20.46);
  // A lone dash means zero, but a double dash is no number and throws.
  EXPECT_THROW(CellNumber("--"), ConvertError);
}

// One remainder for every reader: planned minus executed, never the balance cell.
TEST(PositionRemainder, PlannedMinusExecutedAndTheSideThatExecutesIt) {
  struct Case {
    const char* plan;
    const char* executed;
    std::optional<int> remainder;
    int planValue;  // the side of a remainder of 0 is the plan's
    TOrderSide side;
  };
  for (const Case& c : {Case{"5", "7", -2, 5, TOrderSide::osSell},  // over-filled long: sell
                        {"5", "3", 2, 5, TOrderSide::osBuy},
                        {"-5", "-2", -3, -5, TOrderSide::osSell},
                        {"-5", "-7", 2, -5, TOrderSide::osBuy},
                        {"-1", "-1", 0, -1, TOrderSide::osSell},
                        {"4", "4", 0, 4, TOrderSide::osBuy},
                        {"0", "0", 0, 0, TOrderSide::osBuy},
                        {"", "", 0, 0, TOrderSide::osBuy},
                        {"1 000",
                         "1\xC2\xA0"
                         "000",
                         0, 1000, TOrderSide::osBuy},
                        {"2,5", "0", std::nullopt, 0, TOrderSide::osBuy},
                        {"x", "0", std::nullopt, 0, TOrderSide::osBuy}}) {
    // nullopt comes back when a cell holds no whole number, as with "2,5" or "x".
    EXPECT_EQ(PositionRemainder(c.plan, c.executed), c.remainder) << c.plan << " / " << c.executed;
    if (c.remainder) {
      // Zero remainders take the plan's side: plan -1 gives sell, while plans 4, 0 and empty give
      // buy.
      EXPECT_EQ(RemainderSide(*c.remainder, c.planValue), c.side) << c.plan;
    }
  }
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  portfel.SetCell(pcQtty, 1, "5");
  portfel.SetCell(pcQttyFact, 1, "7");
  portfel.SetCell(pcBalance, 1, "0");  // a stale balance cell is not read
  // The grid overload reads only the planned and executed cells of the given row.
  EXPECT_EQ(PositionRemainder(portfel, 1), -2);
  EXPECT_STREQ(OperationCode(TOrderSide::osBuy), "B");
  EXPECT_STREQ(OperationCode(TOrderSide::osSell), "S");
}

}  // namespace
}  // namespace varnelle
