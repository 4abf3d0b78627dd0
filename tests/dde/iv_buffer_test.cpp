/*
 * Tests TIVBuffer, the per-minute store of price and volatility keyed as "yyyymmddThhmmss". Add
 * keeps at most 1440 entries and drops the oldest key first. ValueByKey and ValueByIndex read the
 * stored entries back. DayText writes one day's entries as "date,time,price,volatility" lines, and
 * TakeDayText reads such text back for a given day and returns the number of lines it did not
 * keep.
 */
#include "IVBuffer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "DateTime.h"

namespace varnelle {
namespace {

// The minute's entry as the board feed records it, volatility `vol`, price 125000.
TIVBufferRec Minute(DateTime minute, double vol) {
  // The dd.mm.yyyy layout is split into yyyymmdd and hhmm00: "15.01.2024 10:01:00" gives
  // "20240115" and "100100".
  const std::string s = FormatDateTime(minute);  // dd.mm.yyyy hh:mm:ss
  return {s.substr(6, 4) + s.substr(3, 2) + s.substr(0, 2),
          s.substr(11, 2) + s.substr(14, 2) + "00", Currency::FromInt(125000),
          Currency::FromDouble(vol)};
}

// A day and a minute of entries: Monday 15.01.2024 00:00-23:59, then Tuesday 00:00; the
// i-th minute carries the volatility (i + 1) / 100.
TEST(IVBuffer, KeepsTheNewestDayOfMinutes) {
  TIVBuffer buffer;
  EXPECT_EQ(buffer.ValueByIndex(0), 0);
  const DateTime monday = MakeDateTime(MakeDate(2024, 1, 15), 0, 0);
  // 1441 minutes, from i = 0 to 1440. The last one, Tuesday 00:00, carries 1441 / 100 = 14.41.
  for (int i = 0; i <= 1440; ++i)
    buffer.Add(Minute(monday + std::chrono::minutes(i), static_cast<double>(i + 1) / 100));
  EXPECT_EQ(buffer.Entries().size(), 1440u);
  EXPECT_EQ(buffer.ValueByKey("20240115T000000"), 0);  // the oldest gave way
  EXPECT_EQ(buffer.ValueByKey("20240115T000100"), 0.02);
  EXPECT_EQ(buffer.ValueByKey("20240116T000000"), 14.41);
  // Index 0 returns the newest entry, 14.41, not the oldest key's 0.02. Indexes 1 to 1439 follow
  // key order: 1 is 00:02's 0.03, and 1439 is the newest again. Anything outside that range gives
  // 0.
  EXPECT_EQ(buffer.ValueByIndex(0), 14.41);
  EXPECT_EQ(buffer.ValueByIndex(1), 0.03);
  EXPECT_EQ(buffer.ValueByIndex(1438), 14.4);
  EXPECT_EQ(buffer.ValueByIndex(1439), 14.41);
  EXPECT_EQ(buffer.ValueByIndex(1440), 0);
  EXPECT_EQ(buffer.ValueByIndex(-1), 0);
}

TEST(IVBuffer, DayTextHoldsOnlyThatDayAndReadsBack) {
  TIVBuffer buffer;
  buffer.Add(Minute(MakeDateTime(MakeDate(2024, 1, 15), 10, 1), 27.5));
  buffer.Add(Minute(MakeDateTime(MakeDate(2024, 1, 12), 23, 49), 26));
  buffer.Add(Minute(MakeDateTime(MakeDate(2024, 1, 15), 10, 0), 27.35));
  const std::string text = buffer.DayText("20240115");
  // Only the 15th's entries are written, in key order and not in the order they were added, each
  // ending in CR LF; Friday's entry is left out.
  EXPECT_EQ(text, "20240115,100000,125000,27.35\r\n20240115,100100,125000,27.5\r\n");

  TIVBuffer restarted;
  // Text written by DayText reads back with no line lost and writes out the same text again.
  EXPECT_EQ(restarted.TakeDayText(text, "20240115"), 0u);
  EXPECT_EQ(restarted.DayText("20240115"), text);
}

TEST(IVBuffer, LinesNotKeptAreCounted) {
  const struct {
    const char* why;
    std::string text;
    std::size_t lost;
  } cases[] = {{"clean, blank line between", "20240115,100000,1,2\n\n20240115,100100,1,2\n", 0},
               {"three items", "20240115,100000,1\n", 1},
               {"five-digit time", "20240115,10000,1,2\n", 1},
               {"not a number", "20240115,100000,1,x\n", 1},
               {"another day", "20240116,100000,1,2\n", 1},
               {"minute twice", "20240115,100000,1,2\n20240115,100000,1,2\n", 1}};
  for (const auto& c : cases) {
    TIVBuffer buffer;
    EXPECT_EQ(buffer.TakeDayText(c.text, "20240115"), c.lost) << c.why;
  }
}

TEST(IVBuffer, ADayFileBeyondTheLimitKeepsItsNewestMinutes) {
  // Minutes with seconds of their own, as no recording writes them: 1441 distinct keys.
  std::string text;
  const DateTime start = MakeDateTime(MakeDate(2024, 1, 15), 0, 0);
  for (int i = 0; i <= 1440; ++i) {
    const std::string s = FormatDateTime(start + std::chrono::seconds(i));
    text += "20240115," + s.substr(11, 2) + s.substr(14, 2) + s.substr(17, 2) + ",1,2\n";
  }
  TIVBuffer buffer;
  // There are 1441 distinct keys, from 00:00:00 to 00:24:00. The limit keeps 1440 of them, so one
  // line is counted lost and the oldest, 00:00:00, is the one dropped.
  EXPECT_EQ(buffer.TakeDayText(text, "20240115"), 1u);
  EXPECT_EQ(buffer.Entries().begin()->first, "20240115T000001");
}

}  // namespace
}  // namespace varnelle
