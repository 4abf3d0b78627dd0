/*
 * Checks the number-to-text functions, which write ',' as the decimal mark and 'E' before an
 * exponent. FormatGeneral writes the shortest text of at most fifteen significant digits.
 * FormatFixed and FormatGrouped write a fixed number of decimals, and the grouped form splits
 * thousands with spaces. Precision caps the significant digits before the decimals are padded.
 * RoundHalfEven and RoundToInt64 are checked on exact halves and on overflow.
 */
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnelle {
namespace {

struct GeneralCase {
  double value;
  const char* text;
};

TEST(FormatGeneral, WritesShortestTextOfFifteenDigits) {
  // Fifteen digits hide the binary error, so 0.1 + 0.2 shows as "0,3". 0.0001 stays plain while
  // 0.00001 switches to the exponent form. A fifteen-digit integer stays plain but 1e15 does not.
  // -0.0 shows no sign.
  const GeneralCase cases[] = {
      {0.1 + 0.2, "0,3"},
      {1234.5, "1234,5"},
      {-1234.5678, "-1234,5678"},
      {100, "100"},
      {0, "0"},
      {-0.0, "0"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {-1.5e-7, "-1,5E-7"},
      {123456789012345, "123456789012345"},
      {1e15, "1E15"},
      {1.25e20, "1,25E20"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

struct FixedCase {
  double value;
  // Decimals to show.
  int digits;
  // Significant digits allowed.
  int precision;
  bool grouped;
  const char* text;
};

TEST(FormatFixed, RoundsAtDigitsOrPrecisionWhicheverComesFirst) {
  // Worked example for 123456.78 at precision 7: six integer digits leave one decimal, giving
  // 123456.8, which is then padded to "123 456,80". 9999999.6 rounds to seven digits as 10000000,
  // which is eight digits long, so it falls to the general form "1E7".
  const FixedCase cases[] = {
      {1234.5, 2, 15, true, "1 234,50"},
      {1000000, 2, 15, true, "1 000 000,00"},
      {999, 2, 15, true, "999,00"},
      {1234.5, 2, 15, false, "1234,50"},
      {3, 2, 7, true, "3,00"},
      // Exact binary halves round away from zero.
      {0.125, 2, 15, false, "0,13"},
      {-0.125, 2, 15, false, "-0,13"},
      {0.375, 2, 15, false, "0,38"},
      {2.5, 0, 15, false, "3"},
      {-1234567.5, 0, 15, true, "-1 234 568"},
      // Decimal halves that are not halves in binary round by their true value.
      {2.675, 2, 15, false, "2,67"},
      {1.005, 2, 15, false, "1,00"},
      {1.015, 2, 15, false, "1,01"},
      // Precision 7 takes decimals away first and pads them with zeros.
      {123456.78, 2, 7, true, "123 456,80"},
      {1234567.891, 2, 7, true, "1 234 568,00"},
      {0.000123456789, 4, 7, false, "0,0001"},
      // More integer digits than the precision: the general form at that precision.
      {12345678.9, 2, 7, true, "1,234568E7"},
      {-12345678.9, 2, 7, true, "-1,234568E7"},
      {9999999.6, 2, 7, true, "1E7"},
      // A negative value that rounds to zero shows no minus sign.
      {-0.004, 2, 7, true, "0,00"},
      {-0.4, 0, 15, false, "0"},
      {0.0000123456789, 2, 15, true, "0,00"},
  };
  for (const auto& c : cases) {
    // The grouped flag picks FormatGrouped, which differs from FormatFixed only by the spaces.
    const std::string text = c.grouped ? FormatGrouped(c.value, c.digits, c.precision)
                                       : FormatFixed(c.value, c.digits, c.precision);
    EXPECT_EQ(text, c.text) << c.value << " digits " << c.digits << " precision " << c.precision;
  }
}

TEST(RoundHalfEven, SendsHalvesToTheEvenNeighbour) {
  const struct {
    double value;
    double rounded;
  } cases[] = {{0.5, 0},       {1.5, 2},   {2.5, 2},   {3.5, 4},
               {-0.5, 0},      {-1.5, -2}, {-2.5, -2}, {2.4999999, 2},
               {2.5000001, 3}, {52.5, 52}, {53.5, 54}, {4503599627370497.0, 4503599627370497.0}};
  // The last case is already whole at a size where doubles carry no fraction, so it must come back
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  // 96.5 is an exact half, so it goes to the even 96.
  EXPECT_EQ(RoundToInt64(96.5), 96);
  // Values outside the 64-bit range and NaN both throw std::overflow_error.
  EXPECT_THROW(RoundToInt64(1e300), std::overflow_error);
  EXPECT_THROW(RoundToInt64(std::nan("")), std::overflow_error);
}

}  // namespace
}  // namespace varnelle
