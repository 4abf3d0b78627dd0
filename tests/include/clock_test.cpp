/*
 * Tests a manual clock that moves only when the test advances or sets it, and that runs one-shot
 * and repeating callbacks at the exact moment each falls due during a move. Journal records each
 * callback's name with the clock's time as the callback saw it, so the expected lists check both
 * the order and the moment of every run. The cases cover cancellation, callbacks scheduled from
 * inside a callback, setting the clock backwards, refusing a move made from inside a callback, and
 * a timer object that stops with its owner.
 */
#include "Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnelle {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The start is ten minutes before midnight, so the 15-minute advance below crosses into the next
// day.
const DateTime kStart = MakeDateTime(MakeDate(2024, 3, 9), 23, 50);

// What ran, and the clock's time as each callback saw it, "name hh:mm:ss.zzz".
struct Journal {
  explicit Journal(const Clock& c) : clock(c) {}
  const Clock& clock;
  std::vector<std::string> lines;
  // The returned callback reads the clock through the stored reference when it runs, not when it
  // is made, so each line shows the moment of that run.
  std::function<void()> Note(std::string name) {
    return [this, name] {
      const TimeOfDay t = TimeOf(clock.Now());
      char text[16];
      // %03d keeps milliseconds at three digits, so 1.5 s shows as 01.500; the 16-byte buffer
      // holds the 12 characters and the terminator.
      std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                    t.millisecond);
      lines.push_back(name + " " + text);
    };
  }
};

TEST(ManualClock, MovesOnlyWhenTold) {
  ManualClock clock(kStart);
  EXPECT_EQ(FormatDateTime(clock.Now()), "09.03.2024 23:50:00");
  clock.Advance(std::chrono::minutes(15));
  EXPECT_EQ(clock.Today(), MakeDate(2024, 3, 10));
}

TEST(ManualClock, RunsEveryDueCallbackInTimeOrderAtItsOwnMoment) {
  ManualClock clock(kStart);
  Journal journal(clock);
  clock.Every(milliseconds(1500), journal.Note("every1.5s"));
  clock.After(milliseconds(2000), journal.Note("once2s"));
  clock.Every(milliseconds(1000), journal.Note("every1s"));
  // Over 3200 ms the 1000 ms repeat runs at 1, 2 and 3 s, the 1500 ms one at 1.5 and 3 s, and the
  // one-shot at 2 s; in both ties the callback scheduled earlier runs first.
  clock.Advance(milliseconds(3200));
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"every1s 23:50:01.000", "every1.5s 23:50:01.500",
                                      "once2s 23:50:02.000", "every1s 23:50:02.000",
                                      "every1.5s 23:50:03.000", "every1s 23:50:03.000"}));
  EXPECT_EQ(clock.Now(), kStart + milliseconds(3200));
  journal.lines.clear();
  // The clock is at 3200 ms and the next due moment is 4000 ms, so 799 ms stops 1 ms short.
  clock.Advance(milliseconds(799));
  EXPECT_TRUE(journal.lines.empty());
  // Setting the time forward runs what falls due on the way; the 1.5 s repeat is next due at 4.5
  // s, so only the 1 s repeat logs.
  clock.Set(kStart + seconds(4));
  EXPECT_EQ(journal.lines, std::vector<std::string>{"every1s 23:50:04.000"});
}

TEST(ManualClock, CancelledCallbacksNeverRunAgain) {
  ManualClock clock(kStart);
  Journal journal(clock);
  const TimerHandle once = clock.After(seconds(1), journal.Note("once"));
  const TimerHandle every = clock.Every(seconds(1), journal.Note("every"));
  TimerHandle self = 0;
  // The handle is assigned after Every returns, and the lambda reads it by reference when it runs,
  // so it cancels itself after its first run.
  self = clock.Every(seconds(1), [&] {
    journal.Note("self")();
    clock.Cancel(self);
  });
  // Due at the same moment as the callback that cancels it.
  TimerHandle victim = 0;
  // The canceller is scheduled before victim, so at 500 ms it runs first and victim never logs a
  // line.
  clock.Every(milliseconds(500), [&] { clock.Cancel(victim); });
  victim = clock.Every(milliseconds(500), journal.Note("victim"));
  // Cancelled before any move, the one-shot never runs.
  clock.Cancel(once);
  clock.Advance(seconds(2));
  // every has run at 1 s and 2 s; cancelling it after the move stops all later runs.
  clock.Cancel(every);
  clock.Cancel(every);  // spent handles and 0 are ignored
  clock.Cancel(0);
  clock.Advance(seconds(5));
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"every 23:50:01.000", "self 23:50:01.000",
                                                     "every 23:50:02.000"}));
  EXPECT_EQ(clock.Waiting(), 1u);  // the canceller alone
}

TEST(ManualClock, CallbacksScheduledOnTheWayRunInTheSameMove) {
  ManualClock clock(kStart);
  Journal journal(clock);
  clock.After(seconds(1), [&] {
    journal.Note("first")();
    // A zero delay from inside a callback still runs within the current move, at the same moment;
    // the 10 s one lies beyond the 3 s move and stays waiting.
    clock.After(milliseconds(0), journal.Note("right after"));
    clock.After(seconds(1), journal.Note("a second later"));
    clock.After(seconds(10), journal.Note("beyond the move"));
  });
  clock.Advance(seconds(3));
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"first 23:50:01.000", "right after 23:50:01.000",
                                      "a second later 23:50:02.000"}));
  EXPECT_EQ(clock.Waiting(), 1u);
}

TEST(ManualClock, SetBackKeepsTheWaitLeftAndAMoveFromACallbackIsRefused) {
  ManualClock clock(kStart);
  Journal journal(clock);
  clock.Every(seconds(10), journal.Note("every10s"));
  clock.Advance(seconds(4));
  // Setting the clock back does not drag the due moment along with it: the repeat keeps the 6 s it
  // still had to wait, counted from the new time.
  clock.Set(kStart - std::chrono::hours(1));  // 6 s left to wait
  clock.Advance(seconds(5));
  EXPECT_TRUE(journal.lines.empty());
  clock.Advance(seconds(1));
  EXPECT_EQ(journal.lines, std::vector<std::string>{"every10s 22:50:06.000"});

  // This callback tries to move the clock while the clock is running it.
  clock.After(seconds(1), [&] { clock.Advance(seconds(1)); });
  EXPECT_THROW(clock.Advance(seconds(1)), std::logic_error);
  // The refused inner move does not undo the outer one: the clock stands 1 s past its previous
  // time.
  EXPECT_EQ(clock.Now(), kStart - std::chrono::hours(1) + seconds(7));
  // A repeat of zero and a negative delay are refused, while a zero one-shot delay is accepted as
  // shown above.
  EXPECT_THROW(clock.Every(milliseconds(0), [] {}), std::invalid_argument);
  EXPECT_THROW(clock.After(milliseconds(-1), [] {}), std::invalid_argument);
}

TEST(ClockTimer, StopsWithItsOwnerAndRestartsFromNow) {
  ManualClock clock(kStart);
  Journal journal(clock);
  {
    ClockTimer timer;
    timer.Start(clock, seconds(2), journal.Note("a"));
    clock.Advance(seconds(3));
    // Restarting drops the pending callback and counts 2 s from the current time, 3 s after the
    // start, so b falls due at 5 s.
    timer.Start(clock, seconds(2), journal.Note("b"));
    EXPECT_TRUE(timer.IsActive());
    clock.Advance(seconds(2));
  }
  // The timer was destroyed with its block, which cancelled its callback: the 10 s move adds no
  // line and nothing is left waiting.
  clock.Advance(seconds(10));
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a 23:50:02.000", "b 23:50:05.000"}));
  EXPECT_EQ(clock.Waiting(), 0u);
}

}  // namespace
}  // namespace varnelle
