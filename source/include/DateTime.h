#pragma once

#include <chrono>
#include <string>

namespace varnelle {

// Exchange wall-clock time, without a time zone: what the terminal's tables and the
// program's files write.
using Date = std::chrono::local_days;
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

// The date that a zero or empty date text stands for.
inline constexpr Date kZeroDate{std::chrono::year{1899} / 12 / 30};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Throws ConvertError for a date the calendar does not have.
Date MakeDate(int year, int month, int day);
DateTime MakeDateTime(Date date, int hour, int minute, int second = 0, int millisecond = 0);
Date DateOf(DateTime moment);
TimeOfDay TimeOf(DateTime moment);
std::chrono::year_month_day YearMonthDay(Date date);

// Days since 30.12.1899 with the time of day as the fraction: the day arithmetic of
// expirations and the terminal's date-time numbers.
double ToDays(DateTime moment);
DateTime FromDays(double days);

std::string FormatDate(Date date);             // 05.03.2024
std::string FormatShortTime(DateTime moment);  // 09:15
std::string FormatLongTime(DateTime moment);   // 09:15:00
std::string FormatDateTime(DateTime moment);   // 05.03.2024 09:15:00
// The minute archive's names of a day: the date of its lines and its folder.
std::string FormatDateKey(Date date);    // 20240305
std::string FormatDayFolder(Date date);  // 2024.03.05

}  // namespace varnelle
