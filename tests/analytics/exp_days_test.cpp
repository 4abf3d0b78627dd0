/*
 * Tests GetExpDays, which turns an expiration date text into fractional days. The count runs from
 * the card's current moment, or the simulator's moment during a replay, to one minute before the
 * main session ends on that date. Bad date text throws ConvertError.
 */
#include "ExpDays.h"

#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "Errors.h"

namespace varnelle {
namespace {

using analytics_test::AnalyticsCard;

struct ExpDaysCase {
  const char* name;
  // The end of the main session is set on the card; the target is one minute before it.
  int endHour, endMinute;  // end of the main session
  DateTime now;
  const char* date;
  double days;
};

// Worked numbers: now is 15.05 12:44, with the seconds dropped, and the target is 18:44 on 15.06,
// which gives 31 days + 6 h = 31.25. A session ending at 0:00 targets 23:59 the day before, 12
// hours after 11:59, which gives 0.5. An empty date gives 0.
const ExpDaysCase kCases[] = {
    {"a month ahead, the seconds of now dropped", 18, 45,
     MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 59, 999), "15.06.2034", 31.25},
    {"expiration day, an hour before the session ends", 18, 45,
     MakeDateTime(MakeDate(2034, 6, 15), 17, 45), "15.06.2034", 59.0 / 1440},
    {"a session ending on the hour borrows from it: 18:59", 19, 0,
     MakeDateTime(MakeDate(2034, 6, 15), 18, 0), "15.06.2034", 59.0 / 1440},
    {"the minute of expiration itself", 19, 0, MakeDateTime(MakeDate(2034, 6, 15), 18, 59),
     "15.06.2034", 0},
    {"a day past expiration", 18, 45, MakeDateTime(MakeDate(2034, 6, 16), 18, 44), "15.06.2034",
     -1},
    {"midnight end: the last minute of the day before", 0, 0,
     MakeDateTime(MakeDate(2034, 6, 14), 11, 59), "15.06.2034", 0.5},
    {"no date", 18, 45, MakeDateTime(MakeDate(2034, 6, 16), 18, 44), "", 0},
};

TEST(GetExpDays, CountsDaysToOneMinuteBeforeTheEndOfTheMainSession) {
  for (const ExpDaysCase& c : kCases) {
    SCOPED_TRACE(c.name);
    AnalyticsCard card;
    card.session.EndMainSessionHour = c.endHour;
    card.session.EndMainSessionMin = c.endMinute;
    card.currentDate = c.now;
    EXPECT_DOUBLE_EQ(GetExpDays(card, c.date), c.days);
  }
}

TEST(GetExpDays, ReplayCountsFromTheSimulatorsMoment) {
  AnalyticsCard card;
  card.currentDate = MakeDateTime(MakeDate(2034, 1, 1), 10, 0);
  card.simulationTime = MakeDateTime(MakeDate(2034, 6, 14), 18, 44);
  EXPECT_DOUBLE_EQ(GetExpDays(card, "15.06.2034"), 165 + 8.0 / 24 + 44.0 / 1440);
  card.simulation = true;
  EXPECT_DOUBLE_EQ(GetExpDays(card, "15.06.2034"), 1);
}

TEST(GetExpDays, ATextThatIsNotADateIsAConversionError) {
  AnalyticsCard card;
  // Month 13 and a word that is not a date both fail the conversion.
  EXPECT_THROW(GetExpDays(card, "15.13.2034"), ConvertError);
  EXPECT_THROW(GetExpDays(card, "завтра"), ConvertError);
}

}  // namespace
}  // namespace varnelle
