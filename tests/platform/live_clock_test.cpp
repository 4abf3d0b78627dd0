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
  const QDate d = local.date();
  const QTime t = local.time();
  const DateTime expected = MakeDateTime(MakeDate(d.year(), d.month(), d.day()), t.hour(),
                                         t.minute(), t.second(), t.msec());
  // Read one after the other, so a little time passes between them.
  EXPECT_LE(std::chrono::abs(now - expected), std::chrono::seconds(1));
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
