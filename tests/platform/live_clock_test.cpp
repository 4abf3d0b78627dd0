#include "LiveClock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <vector>

namespace varnelle {
namespace {

using std::chrono::milliseconds;

// Only a hung event loop reaches it; the waits end as soon as their condition holds.
constexpr int kHangGuardMs = 10000;

TEST(LiveClock, TellsTheMachinesLocalTime) {
  const LiveClock clock;
  const QDateTime local = QDateTime::currentDateTime();
  const DateTime now = clock.Now();
  const QDate day = local.date();
  EXPECT_EQ(DateOf(now), MakeDate(day.year(), day.month(), day.day()));
  const auto seconds = [](int h, int m, int s) { return h * 3600 + m * 60 + s; };
  const TimeOfDay t = TimeOf(now);
  const QTime q = local.time();
  // Read one after the other, so a second may tick between them.
  EXPECT_LE(std::abs(seconds(t.hour, t.minute, t.second) - seconds(q.hour(), q.minute(), q.second())),
            1);
}

// The event loop runs the callbacks; one that is cancelled, by itself or by another, never
// runs again, even while the callbacks scheduled after it go on.
TEST(LiveClock, RunsRepeatingAndOneShotCallbacksUntilCancelled) {
  LiveClock clock;
  std::vector<char> calls;
  int repeats = 0;
  TimerHandle selfCancelling = 0;
  selfCancelling = clock.Every(milliseconds(5), [&] {
    calls.push_back('s');
    clock.Cancel(selfCancelling);
  });
  const TimerHandle repeating = clock.Every(milliseconds(10), [&] {
    if (++repeats == 3) calls.push_back('r');
  });
  clock.After(milliseconds(1), [&] {
    calls.push_back('o');
    clock.After(milliseconds(1), [&] { calls.push_back('n'); });
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return repeats >= 3; }, kHangGuardMs));
  clock.Cancel(repeating);
  const int repeatsAtCancel = repeats;
  bool later = false;
  clock.After(milliseconds(50), [&] { later = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, kHangGuardMs));
  EXPECT_EQ(repeats, repeatsAtCancel);
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<char>{'n', 'o', 'r', 's'}));
}

TEST(LiveClock, RefusesARepeatWithoutAnInterval) {
  LiveClock clock;
  EXPECT_THROW(clock.Every(milliseconds(0), [] {}), std::invalid_argument);
  EXPECT_THROW(clock.After(milliseconds(-1), [] {}), std::invalid_argument);
}

}  // namespace
}  // namespace varnelle
