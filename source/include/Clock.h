#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "DateTime.h"

namespace varnelle {

// Names one callback waiting on a clock; 0 names none.
using TimerHandle = std::uint64_t;

// Every "now" of the workstation comes from a clock, and so does every "later": the card's
// and the feeds' timers wait on it. Live, the event loop calls them back; in tests and in
// a replay the clock is moved by hand and calls back each one at its own moment, so the
// same code runs live, in tests and faster than real time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  Date Today() const { return DateOf(Now()); }

  // `callback` every `interval` from now until cancelled. Throws std::invalid_argument
  // for an interval below 1 ms.
  TimerHandle Every(std::chrono::milliseconds interval, std::function<void()> callback) {
    return Schedule(interval, true, std::move(callback));
  }
  // `callback` once, `delay` from now. Throws std::invalid_argument for a negative delay.
  TimerHandle After(std::chrono::milliseconds delay, std::function<void()> callback) {
    return Schedule(delay, false, std::move(callback));
  }
  // Nothing more comes from the callback, even when it is due at this very moment. A
  // handle already spent or cancelled, or 0, is ignored. A callback may cancel itself.
  virtual void Cancel(TimerHandle handle) = 0;

 protected:
  virtual TimerHandle Schedule(std::chrono::milliseconds interval, bool repeat,
                               std::function<void()> callback) = 0;
  // The checks every clock makes before it takes a callback.
  static void CheckInterval(std::chrono::milliseconds interval, bool repeat);
};

// A repeating callback that stops with its owner: the card's and the feeds' timers. Start
// again replaces the running callback. The clock must outlive it.
class ClockTimer {
 public:
  ClockTimer() = default;
  ~ClockTimer() { Stop(); }
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  void Start(Clock& clock, std::chrono::milliseconds interval, std::function<void()> callback);
  void Stop();
  bool IsActive() const { return clock_ != nullptr; }

 private:
  Clock* clock_ = nullptr;
  TimerHandle handle_ = 0;
};

// Stands still until moved. Moving it forward runs every callback due on the way in the
// order of their moments (callbacks due together in the order they were scheduled), each
// with Now() at its own due moment; a repeating one runs once for every interval passed.
// Callbacks may schedule and cancel others, themselves included: one scheduled for a
// moment still on the way runs in the same move. An exception from a callback leaves the
// clock at that callback's moment, with the callbacks after it still waiting.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start = DateTime{kZeroDate}) : now_(start) {}
  // Its callbacks belong to the objects that scheduled them on this clock.
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  DateTime Now() const override { return now_; }
  // Back in time, every waiting callback keeps the wait it had left. Throws
  // std::logic_error when called from one of the clock's own callbacks.
  void Set(DateTime moment);
  void Advance(std::chrono::milliseconds step) { Set(now_ + step); }
  void Cancel(TimerHandle handle) override;
  // Callbacks still to come.
  std::size_t Waiting() const { return entries_.size(); }

 protected:
  TimerHandle Schedule(std::chrono::milliseconds interval, bool repeat,
                       std::function<void()> callback) override;

 private:
  struct Entry {
    DateTime due;
    std::chrono::milliseconds interval;
    bool repeat;
    // Shared so that a callback that cancels itself is not destroyed while it runs.
    std::shared_ptr<std::function<void()>> callback;
  };
  bool RunNextDue(DateTime until);
  void ShiftWaiting(DateTime::duration by);

  DateTime now_;
  bool moving_ = false;
  TimerHandle lastHandle_ = 0;
  std::map<TimerHandle, Entry> entries_;
  std::set<std::pair<DateTime, TimerHandle>> queue_;  // due moment, then scheduling order
};

}  // namespace varnelle
