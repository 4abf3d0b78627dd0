/*
 * Tests date and time formatting, conversion to and from fractional days counted from a zero date,
 * and refusal of dates the calendar lacks.
 */
#include "DateTime.h"

#include <gtest/gtest.h>

#include "Clock.h"
#include "Errors.h"

namespace varnelle {
namespace {

TEST(DateTime, FormatsInTheProgramsOwnWay) {
  const DateTime moment = MakeDateTime(MakeDate(2024, 3, 5), 9, 5, 7, 250);
  EXPECT_EQ(FormatDate(DateOf(moment)), "05.03.2024");
  EXPECT_EQ(FormatShortTime(moment), "09:05");
  EXPECT_EQ(FormatLongTime(moment), "09:05:07");
  EXPECT_EQ(FormatDateTime(moment), "05.03.2024 09:05:07");
  EXPECT_EQ(TimeOf(moment).millisecond, 250);
  EXPECT_EQ(FormatDateKey(DateOf(moment)), "20240305");
  EXPECT_EQ(FormatDayFolder(DateOf(moment)), "2024.03.05");
}

TEST(DateTime, CountsDaysFromTheZeroDate) {
  // Whole days count from the zero date and the fraction is the time of day, so 18:00 adds 0.75.
  EXPECT_DOUBLE_EQ(ToDays(DateTime{MakeDate(2024, 3, 5)}), 45356);
  EXPECT_DOUBLE_EQ(ToDays(MakeDateTime(MakeDate(2024, 3, 5), 18, 0)), 45356.75);
  EXPECT_EQ(FromDays(45356.75), MakeDateTime(MakeDate(2024, 3, 5), 18, 0));
  EXPECT_EQ(FormatDate(kZeroDate), "30.12.1899");
}

TEST(DateTime, RefusesDatesTheCalendarLacks) {
  EXPECT_THROW(MakeDate(2023, 2, 29), ConvertError);
  EXPECT_THROW(MakeDate(2024, 0, 1), ConvertError);
}

}  // namespace
}  // namespace varnelle
