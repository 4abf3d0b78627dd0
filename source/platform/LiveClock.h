#pragma once

#include <QObject>
#include <unordered_map>

#include "Clock.h"

class QTimer;

namespace varnelle {

// The program's clock: the machine's local time, which on a trading desk is the
// exchange's, and callbacks run by the Qt event loop of the thread that made the clock.
// A repeating callback that the loop could not serve in time (a modal dialog, a sleeping
// machine) runs once when the loop is back, not once for every interval missed.
class LiveClock : public Clock {
 public:
  LiveClock() = default;
  LiveClock(const LiveClock&) = delete;
  LiveClock& operator=(const LiveClock&) = delete;

  DateTime Now() const override;
  void Cancel(TimerHandle handle) override;

 protected:
  TimerHandle Schedule(std::chrono::milliseconds interval, bool repeat,
                       std::function<void()> callback) override;

 private:
  void Drop(TimerHandle handle);

  QObject owner_;  // parent of every waiting callback's timer
  TimerHandle lastHandle_ = 0;
  std::unordered_map<TimerHandle, QTimer*> timers_;
};

}  // namespace varnelle
