/*
 * Implements the interval checks, ClockTimer over Every and Cancel, and ManualClock. ManualClock
 * keeps callbacks by handle in entries_ and in order of due moment, then handle, in queue_. Set
 * runs due callbacks one at a time from the head of queue_, or shifts every wait when the clock
 * goes back.
 */
#include "Clock.h"

#include <stdexcept>

namespace varnelle {

void Clock::CheckInterval(std::chrono::milliseconds interval, bool repeat) {
  if (repeat && interval < std::chrono::milliseconds(1))
    throw std::invalid_argument("a repeating callback needs an interval of at least 1 ms");
  if (interval < std::chrono::milliseconds(0))
    throw std::invalid_argument("a callback cannot be due in the past");
}

void ClockTimer::Start(Clock& clock, std::chrono::milliseconds interval,
                       std::function<void()> callback) {
  // Any running callback is cancelled before it is replaced.
  Stop();
  handle_ = clock.Every(interval, std::move(callback));
  // clock_ is set only after Every returns, so a rejected interval leaves the timer stopped.
  clock_ = &clock;
}

void ClockTimer::Stop() {
  if (clock_ != nullptr) clock_->Cancel(handle_);
  clock_ = nullptr;
  handle_ = 0;
}

TimerHandle ManualClock::Schedule(std::chrono::milliseconds interval, bool repeat,
                                  std::function<void()> callback) {
  CheckInterval(interval, repeat);
  // Handles count up from 1, so 0 never names a callback, and equal due moments run in scheduling
  // order.
  const TimerHandle handle = ++lastHandle_;
  const DateTime due = now_ + interval;
  entries_.emplace(handle, Entry{due, interval, repeat,
                                 std::make_shared<std::function<void()>>(std::move(callback))});
  queue_.emplace(due, handle);
  return handle;
}

void ManualClock::Cancel(TimerHandle handle) {
  const auto it = entries_.find(handle);
  if (it == entries_.end()) return;
  queue_.erase({it->second.due, handle});
  entries_.erase(it);
}

void ManualClock::Set(DateTime moment) {
  if (moving_) throw std::logic_error("the clock cannot be moved from one of its callbacks");
  if (moment < now_) {
    // The waits keep what they had left. For example, at 10:00 a callback due 10:05 becomes due
    // 9:05 after Set(9:00).
    ShiftWaiting(moment - now_);
    now_ = moment;
    return;
  }
  moving_ = true;
  try {
    while (RunNextDue(moment)) {
    }
  } catch (...) {
    // moving_ is cleared so the clock can be moved again; now_ stays at the failing callback's
    // moment.
    moving_ = false;
    throw;
  }
  moving_ = false;
  now_ = moment;
}

// Runs the earliest callback due by `until`, with the clock at its moment; false when none
// is due. The callback's next turn (or its removal) is settled before it runs, so that it
// can cancel or reschedule itself.
bool ManualClock::RunNextDue(DateTime until) {
  if (queue_.empty() || queue_.begin()->first > until) return false;
  const auto [due, handle] = *queue_.begin();
  queue_.erase(queue_.begin());
  Entry& entry = entries_.at(handle);
  // This copy keeps the callback alive even if it cancels itself while running.
  const std::shared_ptr<std::function<void()>> callback = entry.callback;
  if (entry.repeat) {
    // The next turn counts from the last due moment, not from now, so repeats don't drift. For
    // example, an interval of 100 ms and a move of 350 ms run it at 100, 200 and 300.
    entry.due = due + entry.interval;
    queue_.emplace(entry.due, handle);
  } else {
    entries_.erase(handle);
  }
  now_ = due;
  (*callback)();
  return true;
}

void ManualClock::ShiftWaiting(DateTime::duration by) {
  // Every key changes, so the queue is rebuilt.
  queue_.clear();
  for (auto& [handle, entry] : entries_) {
    entry.due += by;
    queue_.emplace(entry.due, handle);
  }
}

}  // namespace varnelle
