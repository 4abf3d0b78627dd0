/*
 * Derives the profile-chart settings from the portfolio grid: the nearest expiration as days and
 * as a moment, the mean strike, and whether the position is a calendar. Rows are scanned once from
 * row 1. Minima and sums build up across the loop, and the calendar moment and the one-day
 * fallback are applied after it.
 */
#include "OptChartParam.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "ExpDays.h"
#include "PortfolioCells.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Starting values for the minima; 8760 hours is the same 365 days, counted from the card's now
// rather than from midnight.
constexpr int kNoExpirationDays = 365;
constexpr std::chrono::hours kNoExpiration{8760};
constexpr int kCalendarMinutesBeforeEnd = 5;

// The kind a type text names; any other text says nothing.
std::optional<TPaper> KindOf(const std::string& type) {
  if (type == kCallType || type == kPutType) return pOption;
  if (type == kNoStrike) return pFutures;
  return std::nullopt;
}

}  // namespace

TOptChartParam GetOptChartParam(const PortfolioHost& card, const StringGrid& Sg, TPaper TypePaper) {
  TOptChartParam param;
  param.NearestExpDay = Currency::FromInt(kNoExpirationDays);
  param.NearestExpDate = CardNow(card) + kNoExpiration;
  std::optional<TPaper> kind;
  std::string lastDays;  // days text of the previous counted row
  int count = 0;
  double strikes = 0;
  for (int row = 1; row < Sg.RowCount(); ++row) {
    // A type text that names no kind leaves `kind` as it was, so continuation rows inherit the
    // kind of the rows above them.
    if (const std::optional<TPaper> named = KindOf(Sg.Cell(pcOptType, row))) kind = named;
    if (kind != TypePaper || Sg.Cell(pcActive, row) != "1" || Sg.Cell(pcGroup, row) == "-1")
      continue;
    const std::string& days = Sg.Cell(pcDays, row);
    // lastDays advances on every counted row, including rows that the empty strike or date test
    // below skips, so those rows still serve as the previous row in the calendar comparison.
    const std::string previousDays = std::exchange(lastDays, days);
    const std::string strike = WithoutSpaces(Sg.Cell(pcStrike, row));
    ++count;
    // Count and sum include rows skipped below, so MiddleStrike averages every counted row.
    strikes += CellNumber(strike);
    const std::string& date = Sg.Cell(pcExpDate, row);
    if (strike.empty() || date.empty()) continue;
    param.NearestExpDay = std::min(param.NearestExpDay, ToFixed(StringToFloat(days)));
    // The date converts to midnight of that day, so any listed expiry within 365 days replaces the
    // now-plus-a-year start.
    param.NearestExpDate = std::min(param.NearestExpDate, DateTime{StringToDate(date)});
    if (!previousDays.empty() && previousDays != days) param.IsCalendar = true;
  }
  // Set once at the end, so the moment holds whatever the order of the rows.
  if (param.IsCalendar) {
    const TMarketSession session = card.Session();
    // A session ending at 18:45 gives 1125 − 5 = 1120 minutes, that is, 18:40 on the earliest
    // expiration date.
    const int minute = MinuteOfDay(session.EndMainSessionHour, session.EndMainSessionMin) -
                       kCalendarMinutesBeforeEnd;
    param.NearestExpDate = DateTime{DateOf(param.NearestExpDate)} + std::chrono::minutes{minute};
  }
  // A minimum still at the starting 365 days is reported as one day.
  if (param.NearestExpDay == Currency::FromInt(kNoExpirationDays))
    param.NearestExpDay = Currency::FromInt(1);
  if (count > 0) param.MiddleStrike = strikes / count;
  return param;
}

}  // namespace varnelle
