/*
 * Checks TMarketSession's time tests against a ManualClock set to chosen minutes of one January
 * 2024 week. Each case gives a day, an hour, a minute and the working-weekend flag, and At,
 * Session and Label turn it into a clock, a schedule and a failure message. The tests cover the
 * default timetable, session time that includes both of its ends, and a zero-length session that
 * always trades. They also cover settling fifteen minutes after the start, the hour before the
 * start, weekends, and sessions that run past midnight.
 */
#include "MarketSession.h"

#include <gtest/gtest.h>

#include <string>

namespace varnelle {
namespace {

// 15.01.2024 is a Monday; the 20th a Saturday, the 21st a Sunday.
DateTime At(int day, int hour, int minute) {
  return MakeDateTime(MakeDate(2024, 1, day), hour, minute);
}

// Only the start and end are set, and every other field keeps its default.
TMarketSession Session(int startHour, int startMin, int endHour, int endMin) {
  TMarketSession s;
  s.StartSessionHour = startHour, s.StartSessionMin = startMin;
  s.EndSessionHour = endHour, s.EndSessionMin = endMin;
  return s;
}

struct Case {
  int day, hour, minute;
  bool workingWeekend;
  bool expected;
};

// The failure message shows the formatted moment, plus "working" when the weekend flag is on.
std::string Label(const Case& c) {
  return FormatDateTime(At(c.day, c.hour, c.minute)) + (c.workingWeekend ? " working" : "");
}

TEST(MarketSession, DefaultsAreTheExchangesDay) {
  const TMarketSession s;
  EXPECT_EQ(s.GetStartSessionHour(), 10);
  // Hour and minute pairs are compared as minutes of the day, so one assertion checks both parts.
  EXPECT_EQ(MinuteOfDay(s.EndSessionHour, s.EndSessionMin), MinuteOfDay(23, 50));
  EXPECT_EQ(MinuteOfDay(s.EndDayClearingHour, s.EndDayClearingMin), MinuteOfDay(14, 3));
  // The default schedule ends the main session at the hour the evening clearing starts, and opens
  // the evening session at the minute that clearing ends.
  EXPECT_EQ(s.EndMainSessionHour, s.StartEveningClearingHour);
  EXPECT_EQ(s.StartEveningSessionMin, s.EndEveningClearingMin);
  EXPECT_FALSE(s.CrossesMidnight());
}

TEST(MarketSession, SessionTimeIncludesBothEnds) {
  const TMarketSession s;
  // 10:00 and 23:50 both count, while 9:59 and 23:51 do not. 0:30 is outside because this session
  // does not cross midnight. A weekend day trades only with the flag, and even then not after the
  // end.
  const Case cases[] = {
      {15, 9, 59, false, false}, {15, 10, 0, false, true},   {15, 14, 1, false, true},
      {15, 23, 50, false, true}, {15, 23, 51, false, false}, {15, 0, 30, false, false},
      {20, 12, 0, false, false}, {21, 12, 0, false, false},  {20, 12, 0, true, true},
      {21, 23, 51, true, false},
  };
  for (const Case& c : cases) {
    ManualClock clock(At(c.day, c.hour, c.minute));
    EXPECT_EQ(s.IsSessionTime(clock, c.workingWeekend), c.expected) << Label(c);
  }
}

// When start equals end, every tested minute counts as session time, including a Sunday without
// the working-weekend flag, whether the session is set at 0:00 or at 10:00.
TEST(MarketSession, ZeroLengthSessionTradesAtAllTimes) {
  const Case cases[] = {
      {21, 0, 0, false, true}, {20, 13, 7, false, true}, {15, 23, 59, false, true}};
  for (const int at : {0, 10}) {
    const TMarketSession s = Session(at, 0, at, 0);
    for (const Case& c : cases) {
      ManualClock clock(At(c.day, c.hour, c.minute));
      EXPECT_EQ(s.IsSessionTime(clock, c.workingWeekend), c.expected) << Label(c) << " " << at;
    }
  }
}

TEST(MarketSession, SettledAfterFifteenMinutesUntilTheEndHourIsOver) {
  const TMarketSession s;
  // Settling begins at 10:15, fifteen minutes after the 10:00 start.
  const Case cases[] = {
      {15, 10, 14, false, false}, {15, 10, 15, false, true}, {15, 23, 55, false, true},
      {15, 9, 59, false, false},  {15, 0, 30, false, true},  // hour 0 only meets the start test
      {20, 12, 0, false, false},  {20, 12, 0, true, true},
  };
  for (const Case& c : cases) {
    ManualClock clock(At(c.day, c.hour, c.minute));
    EXPECT_EQ(s.IsSessionSettled(clock, c.workingWeekend), c.expected) << Label(c);
  }
  ManualClock midnight(At(15, 0, 10));
  // A session that starts at 0:00 is not yet settled at 0:10, because fewer than fifteen minutes
  // have passed.
  EXPECT_FALSE(Session(0, 0, 23, 50).IsSessionSettled(midnight, false));
}

TEST(MarketSession, PreSessionHourIsTheHourBeforeTheStart) {
  const TMarketSession s;
  // The pre-session window runs from 9:00 to 9:59. Saturday is excluded without the flag, and
  // Sunday counts when the flag is set.
  const Case cases[] = {
      {15, 9, 0, false, true},   {15, 9, 59, false, true},  {15, 8, 59, false, false},
      {15, 10, 0, false, false}, {20, 9, 30, false, false}, {21, 9, 30, true, true},
  };
  for (const Case& c : cases) {
    ManualClock clock(At(c.day, c.hour, c.minute));
    EXPECT_EQ(s.IsPreSessionHour(clock, c.workingWeekend), c.expected) << Label(c);
  }
}

TEST(MarketSession, SaturdayWithoutWorkingWeekendIsNeverTrading) {
  const TMarketSession s;
  // Every hour of Saturday, sampled at half past, must fail all three checks.
  for (int hour = 0; hour < 24; ++hour) {
    ManualClock clock(At(20, hour, 30));
    EXPECT_FALSE(s.IsSessionTime(clock, false)) << hour;
    EXPECT_FALSE(s.IsSessionSettled(clock, false)) << hour;
    EXPECT_FALSE(s.IsPreSessionHour(clock, false)) << hour;
  }
}

TEST(MarketSession, SessionCrossingMidnightTradesThroughIt) {
  // This session runs from 19:00 to 2:30 the next day, so it counts as session time from 19:00 and
  // as settled from 19:15.
  const TMarketSession s = Session(19, 0, 2, 30);
  ASSERT_TRUE(s.CrossesMidnight());
  struct CrossingCase {
    Case at;
    bool settled;
  };
  // Sunday's 19:00 start happens only on a working weekend, so Monday at 1:00 trades only with the
  // flag.
  const CrossingCase cases[] = {
      {{15, 18, 59, false, false}, false},
      {{15, 19, 0, false, true}, false},
      {{15, 19, 14, false, true}, false},
      {{15, 19, 15, false, true}, true},
      {{16, 0, 0, false, true}, true},
      {{16, 2, 30, false, true}, true},
      {{16, 2, 31, false, false}, false},
      {{16, 12, 0, false, false}, false},
      // Friday's session runs into Saturday; Saturday's starts only on a working weekend.
      {{20, 1, 0, false, true}, true},
      {{20, 19, 30, false, false}, false},
      {{21, 1, 0, false, false}, false},
      {{22, 1, 0, false, false}, false},
      {{22, 1, 0, true, true}, true},
      {{20, 19, 30, true, true}, true},
  };
  for (const CrossingCase& c : cases) {
    ManualClock clock(At(c.at.day, c.at.hour, c.at.minute));
    EXPECT_EQ(s.IsSessionTime(clock, c.at.workingWeekend), c.at.expected) << Label(c.at);
    EXPECT_EQ(s.IsSessionSettled(clock, c.at.workingWeekend), c.settled) << Label(c.at);
  }
  ManualClock firstMinutes(At(16, 0, 9));
  // With a 23:55 start, 0:09 is fourteen minutes in and not yet settled. 0:10 is fifteen minutes
  // in and settled, so the count runs across midnight.
  EXPECT_FALSE(Session(23, 55, 3, 0).IsSessionSettled(firstMinutes, false));
  // Set moves the same clock on, so the session is checked again a minute later.
  firstMinutes.Set(At(16, 0, 10));
  EXPECT_TRUE(Session(23, 55, 3, 0).IsSessionSettled(firstMinutes, false));
}

}  // namespace
}  // namespace varnelle
