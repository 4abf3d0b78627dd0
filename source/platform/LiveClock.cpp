#include "LiveClock.h"

#include <QTimer>
#include <ctime>
#include <memory>

namespace varnelle {

DateTime LiveClock::Now() const {
  using namespace std::chrono;
  const auto now = time_point_cast<milliseconds>(system_clock::now());
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return DateTime{now.time_since_epoch()} + std::chrono::seconds(local.tm_gmtoff);
}

TimerHandle LiveClock::Schedule(std::chrono::milliseconds interval, bool repeat,
                                std::function<void()> callback) {
  CheckInterval(interval, repeat);
  const TimerHandle handle = ++lastHandle_;
  auto* timer = new QTimer(&owner_);
  // The feeds archive by the minute: a coarse timer could drift by seconds across it.
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(!repeat);
  timer->setInterval(interval);
  auto shared = std::make_shared<std::function<void()>>(std::move(callback));
  QObject::connect(timer, &QTimer::timeout, timer, [this, handle, repeat, shared] {
    if (!repeat) Drop(handle);
    (*shared)();
  });
  timers_.emplace(handle, timer);
  timer->start();
  return handle;
}

void LiveClock::Cancel(TimerHandle handle) {
  Drop(handle);
}

// The timer may be the one whose callback runs now, so it goes once the loop is back.
void LiveClock::Drop(TimerHandle handle) {
  const auto it = timers_.find(handle);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace varnelle
