/*
 * Checks the text checks for price and quantity entry fields and the tick-grid helpers.
 * CheckPriceText and CheckQuantityText sort text into Acceptable, Intermediate (still being typed)
 * or Invalid. ReadPriceText and ReadQuantityText return a value only for text the check would
 * accept. IsOnTickGrid and TickDecimals relate a price and a field's decimals to the instrument's
 * tick.
 */
#include "NumberEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace varnelle {
namespace {

struct PriceCase {
  std::string text;
  int decimals;
  EntryState state;
  // Only compared when the state is Acceptable, since other states must give no value.
  double value;  // read back when acceptable
};

TEST(PriceEntryText, BothDecimalMarksAndNothingElse) {
  // 1e7 is the upper bound, so an eight-digit "99999999" is refused.
  const double kMax = 1e7;
  // Both ',' and '.' act as the decimal mark, and a leading or trailing mark is allowed. Thousands
  // separators, signs and exponents are all refused, as are more decimals than the field has.
  for (const PriceCase& c : {
           PriceCase{"75.45", 2, EntryState::Acceptable, 75.45},
           {"75,45", 2, EntryState::Acceptable, 75.45},
           {"11,125", 3, EntryState::Acceptable, 11.125},
           {"122500", 0, EntryState::Acceptable, 122500},
           {"0,5", 1, EntryState::Acceptable, 0.5},
           {",5", 1, EntryState::Acceptable, 0.5},
           {"75.", 2, EntryState::Acceptable, 75},  // the decimals still to come
           {"", 2, EntryState::Intermediate, 0},
           {".", 2, EntryState::Intermediate, 0},
           {"0", 2, EntryState::Intermediate, 0},  // below the minimum of a price
           {"75.456", 2, EntryState::Invalid, 0},  // finer than the field
           {"75.4", 0, EntryState::Invalid, 0},    // whole points only
           {"75,", 0, EntryState::Invalid, 0},
           {"1 234,5", 2, EntryState::Invalid, 0},
           {"1.234,5", 2, EntryState::Invalid, 0},
           {"-5", 2, EntryState::Invalid, 0},
           {"+5", 2, EntryState::Invalid, 0},
           {"1e3", 2, EntryState::Invalid, 0},
           {"99999999", 0, EntryState::Invalid, 0},  // above the maximum
       }) {
    // Every case shares the same lower and upper bounds, and only the field's decimals vary.
    const PriceEntry entry{c.decimals, 0.001, kMax};
    EXPECT_EQ(CheckPriceText(c.text, entry), c.state) << c.text;
    const std::optional<double> value = ReadPriceText(c.text, entry);
    // The comparison is exact, so "75,45" must read as the same double as the literal 75.45.
    if (c.state == EntryState::Acceptable)
      EXPECT_EQ(value, c.value) << c.text;
    else
      EXPECT_FALSE(value) << c.text;
  }
}

struct QuantityCase {
  std::string text;
  int min;
  int max;
  EntryState state;
};

TEST(QuantityEntryText, WholeLotsInAnExplicitRange) {
  // A lone "-" is Intermediate only when the range admits negatives. "0" below a minimum of 1 is
  // Intermediate, but "-3" below a minimum of 0 is Invalid. "1234567890" is refused even though it
  // lies inside the range.
  for (const QuantityCase& c : {
           QuantityCase{"2350", 1, 100000, EntryState::Acceptable},
           {"-3", -100000, 100000, EntryState::Acceptable},
           {"0", -5, 5, EntryState::Acceptable},
           {"-", -5, 5, EntryState::Intermediate},
           {"", 1, 5, EntryState::Intermediate},
           {"0", 1, 5, EntryState::Intermediate},  // on the way to nothing, refused on OK
           {"-", 1, 5, EntryState::Invalid},       // a side is chosen, not signed
           {"-3", 0, 5, EntryState::Invalid},
           {"6", 1, 5, EntryState::Invalid},
           {"-6", -5, 5, EntryState::Invalid},
           {"1,5", 1, 100, EntryState::Invalid},
           {"1.5", 1, 100, EntryState::Invalid},
           {"2 350", 1, 100000, EntryState::Invalid},
           {"1234567890", -2000000000, 2000000000, EntryState::Invalid},
       }) {
    const QuantityEntry entry{c.min, c.max};
    EXPECT_EQ(CheckQuantityText(c.text, entry), c.state) << c.text;
  }
  // The braces build the QuantityEntry as {min, max}, and out-of-format text such as "1,5" gives
  // an empty result.
  EXPECT_EQ(ReadQuantityText("2350", {1, 100000}), 2350);
  EXPECT_EQ(ReadQuantityText("-3", {-10, 10}), -3);
  EXPECT_FALSE(ReadQuantityText("1,5", {1, 100}));
}

TEST(TickGrid, WholeTicksOnly) {
  struct Case {
    double price;
    double tick;
    bool on;
  };
  // A price must be a whole number of ticks: 122505 is half a tick of 10 off the grid. 0.3 on a
  // 0.1 tick passes despite binary rounding, and a zero tick is never on the grid.
  for (const Case& c : {Case{122500, 10, true},
                        {122505, 10, false},
                        {75.45, 0.01, true},
                        {75.455, 0.01, false},
                        {11.125, 0.005, true},
                        {11.5, 0.5, true},
                        {11.25, 0.5, false},
                        {0.3, 0.1, true},
                        {100, 0, false},
                        {100, 1, true}})
    EXPECT_EQ(IsOnTickGrid(c.price, c.tick), c.on) << c.price << " / " << c.tick;
}

TEST(TickGrid, DecimalsOfAPriceField) {
  struct Case {
    double tick;
    int decimals;
  };
  // The decimals are those of the tick itself, so 0.05 gives 2 and 0.005 gives 3, while ticks of 1
  // or more give 0.
  for (const Case& c :
       {Case{0.01, 2}, {0.001, 3}, {0.05, 2}, {0.5, 1}, {0.005, 3}, {1, 0}, {10, 0}})
    EXPECT_EQ(TickDecimals(c.tick), c.decimals) << c.tick;
}

}  // namespace
}  // namespace varnelle
