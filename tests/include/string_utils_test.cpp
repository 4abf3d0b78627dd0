/*
 * Checks the text conversions and splitters. The number parsers accept comma or point decimals and
 * grouping separators, and raise ConvertError on anything else. The date parser reads
 * day.month.year. The three splitters differ in how they treat quotes, blanks and a trailing empty
 * item. Each table row streams its input into the failure message, so a broken case names itself.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include "CommonLibUnt.h"
#include "Errors.h"

namespace varnelle {
namespace {

using Items = std::vector<std::string>;
const std::string kNbsp = "\xC2\xA0";

// Empty text and "NAN" both read as 0 instead of failing, and a leading comma starts a fraction,
// so ",5" gives 0.5.
TEST(StringToFloat, AcceptsBothDecimalMarksAndThousandsBlanks) {
  const struct {
    std::string text;
    double value;
  } cases[] = {{"1 234,5", 1234.5}, {"1" + kNbsp + "234,5", 1234.5},
               {"1234.5", 1234.5},  {"", 0},
               {"NAN", 0},          {"-0,25", -0.25},
               {" 7 ", 7},          {"+3", 3},
               {"1,5E-6", 1.5e-6},  {"122 500", 122500},
               {",5", 0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StringToFloat(c.text), c.value) << c.text;
}

// A point and a comma together, as in "1.234,5", are refused rather than read as grouping. So are
// infinities, hex, doubled signs and values beyond double range such as "1e999".
TEST(StringToFloat, RaisesConversionErrorOnGarbage) {
  for (const char* text : {"abc", "1,2,3", "1.234,5", "-", "inf", "12abc", "1e999", "--1", "0x10"})
    EXPECT_THROW(StringToFloat(text), ConvertError) << text;
}

TEST(StringToInt, DropsCommasAndNoBreakSpacesOnly) {
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"1,000", 1000}, {"1" + kNbsp + "000", 1000}, {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"", 0},
      {"NAN", 0}};
  for (const auto& c : cases) EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
  // Unlike StringToFloat, a plain space between the digits is refused here. "99999999999" exceeds
  // the int range and throws, but StringToInt64 accepts it.
  for (const char* text : {"1 000", "1.5", "abc", "99999999999", "-", "7-"})
    EXPECT_THROW(StringToInt(text), ConvertError) << text;
  EXPECT_EQ(StringToInt64("99999999999"), 99999999999LL);
  EXPECT_THROW(StringToInt64("99999999999999999999"), ConvertError);
}

TEST(StringToDate, ReadsDayMonthYear) {
  EXPECT_EQ(StringToDate("05.03.2024"), MakeDate(2024, 3, 5));
  EXPECT_EQ(StringToDate("5.3.2024"), MakeDate(2024, 3, 5));
  EXPECT_EQ(StringToDate("29.02.2024"), MakeDate(2024, 2, 29));
  EXPECT_EQ(StringToDate(""), kZeroDate);
  // A date that does not exist, such as 31 February, throws; 29.02.2024 passes because 2024 is a
  // leap year. A two-digit year and a month of 13 also throw.
  for (const char* text : {"31.02.2024", "2024-03-05", "05.03.24", "ab.cd.efgh", "05.13.2024"})
    EXPECT_THROW(StringToDate(text), ConvertError) << text;
}

TEST(Split, SeparatesAtDelimiterAndBlanksWithQuotesGrouping) {
  const struct {
    std::string input;
    Items items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b,c", {"a", "b", "c"}},
      {"\"a b\",c", {"a b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b", ""}},
      {"", {}},
      {"  a , b  ", {"a", "b"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"20240305,101500,95.5", {"20240305", "101500", "95.5"}},
  };
  // Blanks split like commas unless quoted, and blanks around items are dropped. A doubled quote
  // inside quotes yields one quote, and an empty input gives no items at all.
  for (const auto& c : cases) EXPECT_EQ(Split(',', c.input), c.items) << c.input;
}

TEST(SplitFields, CutsAtEveryDelimiterAndNothingElse) {
  const struct {
    std::string input;
    Items fields;
  } cases[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"a b|\"c|d\"", {"a b", "\"c", "d\""}},
      {"a||b", {"a", "", "b"}},
      {"a|b|", {"a", "b", ""}},
      {"", {""}},
      {"|", {"", ""}},
  };
  // Quotes carry no meaning here, and empty input gives one empty field where Split gives none.
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.input, '|'), c.fields) << c.input;
}

TEST(ParseString, KeepsEmptyItemsButNotAFinalOne) {
  const struct {
    std::string delimiter, input;
    Items items;
  } cases[] = {{"|", "64|120|35|", {"64", "120", "35"}},
               {"|", "a||b", {"a", "", "b"}},
               {"|", "a b|c", {"a b", "c"}},
               {"|", "", {}},
               {";;", "a;;b", {"a", "b"}}};
  // The delimiter is a whole string, so ";;" splits only at the pair.
  for (const auto& c : cases) EXPECT_EQ(ParseString(c.delimiter, c.input), c.items) << c.input;
}

TEST(FormatOptionPrice, GroupsWithTwoDecimals) {
  EXPECT_EQ(FormatOptionPrice(""), "");
  EXPECT_EQ(FormatOptionPrice("1234.5"), "1 234,50");
  // "0,125" becomes "0,13", so a half in the third decimal rounds up.
  EXPECT_EQ(FormatOptionPrice("0,125"), "0,13");
  EXPECT_THROW(FormatOptionPrice("x"), ConvertError);
}

TEST(GetDtFromOptDescFileName, TurnsArchiveNameIntoDateTime) {
  EXPECT_EQ(GetDtFromOptDescFileName("05.03.2024_101500_RI.txt"), "05.03.2024 10:15:00");
  // Without the time part, the three time fields come out empty around the colons.
  EXPECT_EQ(GetDtFromOptDescFileName("05.03.2024"), "05.03.2024 ::");
}

}  // namespace
}  // namespace varnelle
