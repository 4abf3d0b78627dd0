/*
 * Builds, splits and formats chrono-based Date and DateTime values, with DateTime measured in
 * milliseconds, as hh_mm_ss and the day conversions rely on. Conversions to and from fractional
 * days count from kZeroDate, and the text forms are produced with snprintf into fixed buffers.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

#include "Errors.h"

namespace varnelle {

using namespace std::chrono;

namespace {
constexpr double kMillisecondsPerDay = 86'400'000.0;

std::string TwoDigits(int value) {
  char buf[16];
  // %02d pads 5 to "05"; larger values keep all their digits.
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

// The year, month and day in that order, as `format` lays them out.
std::string YearFirst(Date date, const char* format) {
  const year_month_day ymd{date};
  char buf[32];
  std::snprintf(buf, sizeof buf, format, static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}
}  // namespace

Date MakeDate(int year, int month, int day) {
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month(month),
                           std::chrono::day(day)};
  // chrono's month and day take unsigned values, so negative ints are rejected explicitly. ok()
  // catches the rest, such as 29 February of a non-leap year.
  if (month < 1 || day < 1 || !ymd.ok())
    throw ConvertError("Неверная дата: " + TwoDigits(day) + "." + TwoDigits(month) + "." +
                       std::to_string(year));
  return Date{ymd};
}

DateTime MakeDateTime(Date date, int hour, int minute, int second, int millisecond) {
  // Fields are not range-checked: hour 25 carries into the next day.
  return DateTime{date} + hours(hour) + minutes(minute) + seconds(second) +
         milliseconds(millisecond);
}

Date DateOf(DateTime moment) {
  // Uses floor rather than truncation, so a moment before the clock's epoch still maps to the
  // start of its own day, and TimeOf stays non-negative.
  return floor<days>(moment);
}

TimeOfDay TimeOf(DateTime moment) {
  const hh_mm_ss<milliseconds> t{moment - DateOf(moment)};
  return {static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
          static_cast<int>(t.seconds().count()), static_cast<int>(t.subseconds().count())};
}

year_month_day YearMonthDay(Date date) {
  return year_month_day{date};
}

double ToDays(DateTime moment) {
  // A moment 36 hours after kZeroDate gives 1.5.
  return static_cast<double>((moment - DateTime{kZeroDate}).count()) / kMillisecondsPerDay;
}

DateTime FromDays(double days) {
  // Rounds to the nearest millisecond: 0.25 becomes 21,600,000 ms, which is 06:00.
  return DateTime{kZeroDate} + milliseconds(std::llround(days * kMillisecondsPerDay));
}

std::string FormatDate(Date date) {
  const year_month_day ymd{date};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
  return buf;
}

std::string FormatDateKey(Date date) {
  // 5 March 2024 gives "20240305" here and "2024.03.05" in FormatDayFolder.
  return YearFirst(date, "%04d%02u%02u");
}

std::string FormatDayFolder(Date date) {
  return YearFirst(date, "%04d.%02u.%02u");
}

std::string FormatShortTime(DateTime moment) {
  const TimeOfDay t = TimeOf(moment);
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string FormatLongTime(DateTime moment) {
  // Milliseconds are not shown.
  return FormatShortTime(moment) + ":" + TwoDigits(TimeOf(moment).second);
}

std::string FormatDateTime(DateTime moment) {
  return FormatDate(DateOf(moment)) + " " + FormatLongTime(moment);
}

}  // namespace varnelle
