/*
 * Answers whether the exchange trades now by turning the clock's time into a minute of the day and
 * comparing it with the session's start and end minutes. A session whose start minute is after its
 * end minute runs over midnight. Weekends are ISO weekdays 6 and 7, and workingWeekend skips that
 * test.
 */
#include "MarketSession.h"

namespace varnelle {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kSettlingMinutes = 15;

int NowMinute(DateTime moment) {
  const TimeOfDay t = TimeOf(moment);
  return MinuteOfDay(t.hour, t.minute);
}

bool IsWeekend(Date day) {
  return std::chrono::weekday{day}.iso_encoding() >= 6;
}

}  // namespace

bool IsWeekendSessionDay(DateTime moment, int startMinute, int endMinute) {
  Date day = DateOf(moment);
  // Session 19:00 to 02:00, Saturday 01:30: minute 90 is not after 120, so the day taken is Friday
  // and the moment is not a weekend.
  if (startMinute > endMinute && NowMinute(moment) <= endMinute) day -= std::chrono::days{1};
  return IsWeekend(day);
}

bool TMarketSession::CrossesMidnight() const {
  return MinuteOfDay(StartSessionHour, StartSessionMin) >
         MinuteOfDay(EndSessionHour, EndSessionMin);
}

bool TMarketSession::IsSessionTime(const Clock& clock, bool workingWeekend) const {
  const int start = MinuteOfDay(StartSessionHour, StartSessionMin);
  const int end = MinuteOfDay(EndSessionHour, EndSessionMin);
  if (start == end) return true;
  const DateTime now = clock.Now();
  if (!workingWeekend && IsWeekendSessionDay(now, start, end)) return false;
  const int t = NowMinute(now);
  return CrossesMidnight() ? t >= start || t <= end : t >= start && t <= end;
}

bool TMarketSession::IsSessionSettled(const Clock& clock, bool workingWeekend) const {
  const DateTime now = clock.Now();
  if (CrossesMidnight()) {
    const int start = MinuteOfDay(StartSessionHour, StartSessionMin);
    // Minutes since the start, wrapped over midnight: a start of 23:50 (1430) at 00:03 gives (3 −
    // 1430 + 1440) % 1440 = 13, still settling.
    const int sinceStart = (NowMinute(now) - start + kMinutesPerDay) % kMinutesPerDay;
    return IsSessionTime(clock, workingWeekend) && sinceStart >= kSettlingMinutes;
  }
  if (!workingWeekend && IsWeekend(DateOf(now))) return false;
  const TimeOfDay t = TimeOf(now);
  // The end hour is trading to its last minute, and hour 0 only meets the start test.
  if (t.hour > 0 && (t.hour > EndSessionHour || t.hour < StartSessionHour)) return false;
  // With the default start of 10:00, 10:14 is refused and 10:15 is settled.
  return !(t.hour == StartSessionHour && t.minute < StartSessionMin + kSettlingMinutes);
}

bool TMarketSession::IsPreSessionHour(const Clock& clock, bool workingWeekend) const {
  const DateTime now = clock.Now();
  if (!workingWeekend && IsWeekend(DateOf(now))) return false;
  // With start hour 10 this holds from 09:00 to 09:59; a start hour of 0 never matches.
  return TimeOf(now).hour + 1 == StartSessionHour;
}

bool InArchiveWindow(DateTime minute, int startMinute, int endMinute) {
  const TimeOfDay t = TimeOf(minute);
  const int now = MinuteOfDay(t.hour, t.minute);
  // Equal start and end minutes make this window empty; a window from 19:00 to 02:00 takes 01:59
  // but not 02:00.
  if (startMinute <= endMinute) return now >= startMinute && now < endMinute;
  return now >= startMinute || now < endMinute;
}

}  // namespace varnelle
