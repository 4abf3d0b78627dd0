/*
 * Tests a four-decimal fixed-point Currency: doubles are rounded to the nearest ten-thousandth,
 * sums are exact, products and quotients round ties to even, and overflow or division by zero
 * raises an exception.
 */
#include "Currency.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace varnelle {
namespace {

// 2.675 is not exact as a double yet becomes raw 26750, so the conversion rounds instead of
// truncating; 0.00004 rounds down to 0 and 0.00006 up to 1.
TEST(Currency, TakesDoublesToFourDecimals) {
  const struct {
    double value;
    std::int64_t raw;
  } cases[] = {{2.675, 26750}, {0.1, 1000},  {-0.1, -1000},       {1234.56789, 12345679},
               {0.00004, 0},   {0.00006, 1}, {122500, 1225000000}};
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Raw(), c.raw) << c.value;
}

TEST(Currency, ProductRoundsTiesToEven) {
  const struct {
    double a, b;
    std::int64_t raw;
  } cases[] = {
      {1.5, 0.0001, 2},                             // 0.00015 -> 0.0002
      {2.5, 0.0001, 2},                             // 0.00025 -> 0.0002
      {3.5, 0.0001, 4},                             // 0.00035 -> 0.0004
      {-2.5, 0.0001, -2},                           // -0.00025 -> -0.0002
      {1.2345, 1.0001, 12346},                      // 1.23462345
      {0.3, 0.3, 900},         {-0.0003, 0.5, -2},  // -0.00015 -> -0.0002
  };
  for (const auto& c : cases)
    EXPECT_EQ((Currency::FromDouble(c.a) * Currency::FromDouble(c.b)).Raw(), c.raw)
        << c.a << " x " << c.b;
}

TEST(Currency, SumsAreExactAndQuotientsRoundToEven) {
  Currency sum;
  for (int i = 0; i < 10; ++i) sum += Currency::FromDouble(0.1);
  EXPECT_EQ(sum, Currency::FromInt(1));
  EXPECT_EQ((Currency::FromInt(1) / Currency::FromInt(3)).Raw(), 3333);
  EXPECT_EQ((Currency::FromInt(2) / Currency::FromInt(3)).Raw(), 6667);
  EXPECT_EQ((Currency::FromRaw(1) / Currency::FromInt(2)).Raw(), 0);  // 0.00005 -> 0
  EXPECT_EQ((Currency::FromRaw(3) / Currency::FromInt(2)).Raw(), 2);  // 0.00015 -> 0.0002
  EXPECT_DOUBLE_EQ(Currency::FromRaw(-12345).ToDouble(), -1.2345);
}

TEST(Currency, RefusesWhatItCannotHold) {
  // 922337203685477 as raw is just under the int64 maximum, so multiplying it by 10 cannot be
  // held.
  EXPECT_THROW(Currency::FromInt(922337203685477) * Currency::FromInt(10), std::overflow_error);
  EXPECT_THROW(Currency::FromDouble(1e300), std::overflow_error);
  EXPECT_THROW(Currency::FromInt(1) / Currency(), std::domain_error);
}

}  // namespace
}  // namespace varnelle
