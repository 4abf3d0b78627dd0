/*
 * Lets the feed archive once per session minute. Init must run first to set the session's start
 * and end minutes, then Due is polled.
 */
#include "ArchiveMinuteGate.h"

namespace varnelle {

void ArchiveMinuteGate::Init(const TMarketSession& session) {
  startMinute_ = MinuteOfDay(session.StartSessionHour, session.StartSessionMin);
  endMinute_ = MinuteOfDay(session.EndSessionHour, session.EndSessionMin);
}

std::optional<DateTime> ArchiveMinuteGate::Due(FeedHost& host) {
  const DateTime now = host.GetClock().Now();
  if (!host.WorkingWeekend() && IsWeekendSessionDay(now, startMinute_, endMinute_)) return {};
  if (!host.SaveOptionBoardArchive() || !host.InitFlag() || host.SimulationMode()) return {};
  if (!readyLogged_) {
    readyLogged_ = true;
    host.LogMsg("Загрузчик данных", readyText_);
  }
  const DateTime minute = std::chrono::floor<std::chrono::minutes>(now);
  const int minuteOfHour = TimeOf(minute).minute;
  // Only the minute of the hour is compared, so a minute repeating the last one archived is
  // skipped.
  if (!InArchiveWindow(minute, startMinute_, endMinute_) || minuteOfHour == ExportArchiveMinute)
    return {};
  // Recording the minute before returning it stops the next poll in the same minute from archiving
  // it again.
  ExportArchiveMinute = minuteOfHour;
  return minute;
}

}  // namespace varnelle
