#pragma once

#include <string_view>

#include "DateTime.h"
#include "MarketSession.h"
#include "PortfolioHost.h"

namespace varnelle {

// The card's "now" for the analytics: the simulator's moment during a replay, else the
// card's CurrentDate.
DateTime CardNow(const PortfolioHost& card);

// Options expire one minute before the end of the main session. The minute is taken from
// the whole time of day, so a session ending at 19:00 gives 18:59.
DateTime ExpirationMoment(Date date, const TMarketSession& session);

// Time from `now` (seconds dropped) to the expiration moment of the date dd.mm.yyyy;
// negative once past it, none for an empty text. Throws ConvertError for a text that is not
// a date.
DateTime::duration TimeToExpiration(std::string_view ExpirationDate, const TMarketSession& session,
                                    DateTime now);
// The same in days, with the fraction.
double GetExpDays(std::string_view ExpirationDate, const TMarketSession& session, DateTime now);
double GetExpDays(const PortfolioHost& card, std::string_view ExpirationDate);

// A span of time in days, exact to the millisecond.
double SpanDays(DateTime::duration span);

}  // namespace varnelle
