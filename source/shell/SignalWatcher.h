#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace varnelle {

// Turns termination signals (SIGTERM at shutdown, SIGHUP at logout) into a call on the
// event loop's thread. A signal handler may do almost nothing safely, so it only writes the
// signal's number into a socket pair; the event loop reads it there and calls `handler`,
// where the program may save its files. One watcher at a time; the signals get their
// default action back when it goes.
class TSignalWatcher : public QObject {
 public:
  TSignalWatcher(std::initializer_list<int> stopSignals, std::function<void(int)> handler,
                 QObject* parent = nullptr);
  ~TSignalWatcher() override;
  TSignalWatcher(const TSignalWatcher&) = delete;
  TSignalWatcher& operator=(const TSignalWatcher&) = delete;

 private:
  void Read();

  std::vector<int> signals_;
  std::function<void(int)> handler_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace varnelle
