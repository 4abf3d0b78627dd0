#pragma once

#include "Clock.h"
#include "DateTime.h"

namespace varnelle {

constexpr int MinuteOfDay(int hour, int minute) {
  return hour * 60 + minute;
}

// Saturday or Sunday, judged by the day the session running at `moment` began: when the
// session crosses midnight (start after end), the minutes up to its end belong to the
// session that started the day before.
bool IsWeekendSessionDay(DateTime moment, int startMinute, int endMinute);

// The feeds archive from the start minute up to, not including, the end minute; a session
// crossing midnight runs through it.
bool InArchiveWindow(DateTime minute, int startMinute, int endMinute);

// The exchange's trading day as the settings give it. The clearing breaks are kept for the
// cards that show them; no predicate here looks at them.
struct TMarketSession {
  int StartSessionHour = 10;
  int StartSessionMin = 0;
  int EndSessionHour = 23;
  int EndSessionMin = 50;
  int StartDayClearingHour = 14;
  int StartDayClearingMin = 0;
  int EndDayClearingHour = 14;
  int EndDayClearingMin = 3;
  int StartEveningClearingHour = 18;
  int StartEveningClearingMin = 45;
  int EndEveningClearingHour = 19;
  int EndEveningClearingMin = 0;
  int EndMainSessionHour = 18;
  int EndMainSessionMin = 45;
  int StartEveningSessionHour = 19;
  int StartEveningSessionMin = 0;

  int GetStartSessionHour() const { return StartSessionHour; }
  bool CrossesMidnight() const;

  // Start and end minutes both trade; a session whose start equals its end trades at all
  // times, weekends included.
  bool IsSessionTime(const Clock& clock, bool workingWeekend) const;
  // Trading time past the first 15 minutes, when the opening prices have settled.
  bool IsSessionSettled(const Clock& clock, bool workingWeekend) const;
  // The hour before the start hour.
  bool IsPreSessionHour(const Clock& clock, bool workingWeekend) const;
};

}  // namespace varnelle
