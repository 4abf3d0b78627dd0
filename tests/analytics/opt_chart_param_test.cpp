/*
 * Tests GetOptChartParam, which scans a portfolio grid for the nearest expiration's days and date,
 * the middle strike and whether the positions form a calendar. Each case builds rows through
 * FillPortfel and then writes the days column by hand. Test cases cover rows left out (futures,
 * inactive, group -1), strikes written with spaces, unknown option types, rows without a date, and
 * the session end that sets the calendar moment.
 */
#include "OptChartParam.h"

#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "Errors.h"

namespace varnelle {
namespace {

using namespace analytics_test;

// A portfolio row with the days FillOptTable wrote into column 11.
struct Row {
  Position position;
  std::string days;
};

// Quantity and price are fixed at "1" and "100"; only type, strike, expiration and days vary.
Row Opt(std::string type, std::string strike, std::string exp, std::string days) {
  Position p = Option(std::move(type), std::move(strike), "1", "100");
  p.exp = std::move(exp);
  return {p, std::move(days)};
}

// active and group decide whether the scan counts the row.
Row With(Row row, std::string active, std::string group) {
  row.position.active = std::move(active);
  row.position.group = std::move(group);
  return row;
}

struct ParamCase {
  const char* name;
  std::vector<Row> rows;
  TPaper paper;
  double nearestDay;
  DateTime nearestDate;
  double middle;
  bool calendar;
};

DateTime At(int day, int month, int hour = 0, int minute = 0) {
  return MakeDateTime(MakeDate(2034, month, day), hour, minute);
}

// When no row counts, the expected date is this point a year after kNow and the expected days are
// 1.
const DateTime kFarAway = kNow + std::chrono::hours{8760};

TEST(GetOptChartParam, FindsTheNearestExpirationTheMiddleStrikeAndCalendars) {
  const ParamCase cases[] = {
      {"every row in group -1",
       {With(Opt("Call", "100 000", "15.06.2034", "31,25"), "1", "-1")},
       pOption,
       1,
       kFarAway,
       0,
       false},
      {"days 10,50 and 38,50: a calendar at the earlier date, 5 minutes before the end",
       {Opt("Call", "100 000", "12.07.2034", "38,50"), Opt("Put", "90 000", "15.06.2034", "10,50")},
       pOption,
       10.5,
       At(15, 6, 18, 40),
       95000,
       true},
      {"one expiration: its date at midnight, strikes with spaces averaged",
       {Opt("Call", "122 500", "15.06.2034", "31,25"), Opt("Put", "97 500", "15.06.2034", "31,25")},
       pOption,
       31.25,
       At(15, 6),
       110000,
       false},
      {"futures, inactive rows and group -1 are left out",
       {Opt("Call", "100 000", "15.06.2034", "31,25"),
        {Futures("RIM4", "1", "1"), "31,25"},
        With(Opt("Put", "60 000", "12.07.2034", "3,5"), "0", "0"),
        With(Opt("Put", "70 000", "12.07.2034", "2,5"), "1", "-1")},
       pOption,
       31.25,
       At(15, 6),
       100000,
       false},
      {"a type the scan does not know keeps the kind of the row above",
       {Opt("Call", "100 000", "15.06.2034", "31,25"), Opt("?", "80 000", "12.07.2034", "58,25")},
       pOption,
       31.25,
       At(15, 6, 18, 40),
       90000,
       true},
      {"a row without a date counts for the middle strike and the next row's comparison",
       {Opt("Call", "100 000", "", "0,5"), Opt("Call", "110 000", "15.06.2034", "31,25")},
       pOption,
       31.25,
       At(15, 6, 18, 40),
       105000,
       true},
      {"futures asked for: a strike \"-\" counts as 0",
       {Opt("Call", "100 000", "15.06.2034", "31,25"), {Futures("RIM4", "1", "1"), "31,25"}},
       pFutures,
       31.25,
       At(15, 6),
       0,
       false},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyticsCard card;
    // Data rows start at 1; the loop below writes row r from case row r − 1.
    StringGrid grid(kPortfelColumnCount, 2, 0, 1);
    std::vector<Position> positions;
    for (const Row& r : c.rows) positions.push_back(r.position);
    FillPortfel(grid, positions);
    for (int row = 1; row <= static_cast<int>(c.rows.size()); ++row)
      grid.SetCell(pcDays, row, c.rows[row - 1].days);
    const TOptChartParam p = GetOptChartParam(card, grid, c.paper);
    // Days are compared after conversion through C.
    EXPECT_EQ(p.NearestExpDay, C(c.nearestDay));
    EXPECT_EQ(p.NearestExpDate, c.nearestDate);
    EXPECT_DOUBLE_EQ(p.MiddleStrike, c.middle);
    EXPECT_EQ(p.IsCalendar, c.calendar);
  }
}

// With the session ending at 19:00, the calendar moment is 18:55. The later date stands first, so
// the scan does not depend on order.
TEST(GetOptChartParam, CalendarMomentFollowsTheSessionAndTheRowOrderDoesNotMatter) {
  AnalyticsCard card;
  card.session.EndMainSessionHour = 19;
  card.session.EndMainSessionMin = 0;
  StringGrid grid(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(grid, {Option("Call", "100 000", "1", "1"), Option("Call", "100 000", "1", "1"),
                     Option("Call", "100 000", "1", "1")});
  const char* dates[] = {"12.07.2034", "15.06.2034", "15.06.2034"};
  const char* days[] = {"58,25", "31,25", "31,25"};
  for (int row = 1; row <= 3; ++row) {
    grid.SetCell(pcExpDate, row, dates[row - 1]);
    grid.SetCell(pcDays, row, days[row - 1]);
  }
  const TOptChartParam p = GetOptChartParam(card, grid, pOption);
  EXPECT_TRUE(p.IsCalendar);
  EXPECT_EQ(p.NearestExpDate, At(15, 6, 18, 55));
}

TEST(GetOptChartParam, ANonNumberDaysCellIsAConversionError) {
  AnalyticsCard card;
  StringGrid grid(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(grid, {Option("Call", "100 000", "1", "1")});
  // A word in the days cell throws instead of counting as 0.
  grid.SetCell(pcDays, 1, "скоро");
  EXPECT_THROW(GetOptChartParam(card, grid, pOption), ConvertError);
}

}  // namespace
}  // namespace varnelle
