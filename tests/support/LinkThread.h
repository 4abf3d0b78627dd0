#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "TransactionLink.h"

namespace varnelle::test_support {

// A thread with its own event loop for the terminal's side of a test: the library's calls
// block the test's main thread while the terminal answers.
class WorkerThread {
 public:
  WorkerThread() {
    thread_.start();
    context_.moveToThread(&thread_);
  }
  ~WorkerThread() {
    thread_.quit();
    thread_.wait();
  }
  // Runs `work` on the thread and waits for it.
  void Run(const std::function<void()>& work) {
    QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
  }

 private:
  QThread thread_;
  QObject context_;
};

// The terminal's end of the library link running on a thread of its own, so that the
// test's main thread can hold back its event loop while the library reports.
class LinkThread {
 public:
  using Handler = emulator::TransactionLink::Handler;

  explicit LinkThread(Handler handler) {
    thread_.start();
    context_.moveToThread(&thread_);
    Run([this, handler] {
      link_ = std::make_unique<emulator::TransactionLink>(handler, [](const std::string&) {});
      link_->Listen(0);
    });
  }
  ~LinkThread() {
    Run([this] { link_.reset(); });
    thread_.quit();
    thread_.wait();
  }

  // Runs `work` on the link's thread and waits for it.
  void Run(const std::function<void()>& work) {
    QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
  }
  quint16 Port() {
    quint16 port = 0;
    Run([&] { port = link_->Port(); });
    return port;
  }
  std::size_t Libraries() {
    std::size_t n = 0;
    Run([&] { n = link_->Libraries(); });
    return n;
  }
  void Exchange(bool up) {
    Run([&] { link_->SetExchangeLink(up); });
  }
  void Terminal(bool up) {
    Run([&] { link_->SetTerminalLink(up); });
  }
  // For work already running on the link's thread (a handler).
  emulator::TransactionLink& OnItsThread() { return *link_; }

 private:
  QThread thread_;
  QObject context_;
  std::unique_ptr<emulator::TransactionLink> link_;
};

}  // namespace varnelle::test_support
