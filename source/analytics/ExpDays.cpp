/*
 * Computes how long remains until an option expires, both as a duration and in fractional days,
 * measured from a given moment or from the card's clock. CardNow picks the clock and
 * ExpirationMoment fixes the expiry minute. TimeToExpiration subtracts the minute-floored now from
 * that minute, and both GetExpDays overloads convert the result through SpanDays.
 */
#include "ExpDays.h"

#include <chrono>

#include "StringUtils.h"

namespace varnelle {

namespace {

constexpr double kMillisecondsPerDay = 24.0 * 60 * 60 * 1000;

}  // namespace

DateTime CardNow(const PortfolioHost& card) {
  return card.SimulationMode() ? card.SimulationCurrentTime() : card.CurrentDate();
}

DateTime ExpirationMoment(Date date, const TMarketSession& session) {
  // A session ending at 18:45 gives 1125 − 1 = 1124 minutes, so expiry falls at 18:44 on that
  // date.
  const int minute = MinuteOfDay(session.EndMainSessionHour, session.EndMainSessionMin) - 1;
  return DateTime{date} + std::chrono::minutes{minute};
}

DateTime::duration TimeToExpiration(std::string_view ExpirationDate, const TMarketSession& session,
                                    DateTime now) {
  // An empty text yields a zero span, so GetExpDays reports 0 days.
  if (ExpirationDate.empty()) return {};
  const DateTime expiration = ExpirationMoment(StringToDate(ExpirationDate), session);
  // Flooring makes a now of 10:30:45 count as 10:30, so the span is always a whole number of
  // minutes.
  return expiration - std::chrono::floor<std::chrono::minutes>(now);
}

double GetExpDays(std::string_view ExpirationDate, const TMarketSession& session, DateTime now) {
  return SpanDays(TimeToExpiration(ExpirationDate, session, now));
}

double GetExpDays(const PortfolioHost& card, std::string_view ExpirationDate) {
  return GetExpDays(ExpirationDate, card.Session(), CardNow(card));
}

double SpanDays(DateTime::duration span) {
  // The count is read as milliseconds, so a 36-hour span gives 1.5.
  return static_cast<double>(span.count()) / kMillisecondsPerDay;
}

}  // namespace varnelle
