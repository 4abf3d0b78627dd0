#pragma once

#include "DateTime.h"

namespace varnelle {

// Every "now" of the workstation comes from a clock, so that tests and the replay can set
// the time: the same code runs live and in replay.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  Date Today() const { return DateOf(Now()); }
};

// The machine's local time, which on a trading desk is the exchange's time.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// Stands still until moved.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start = DateTime{kZeroDate}) : now_(start) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime moment) { now_ = moment; }
  void Advance(std::chrono::milliseconds step) { now_ += step; }

 private:
  DateTime now_;
};

}  // namespace varnelle
