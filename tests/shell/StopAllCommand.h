#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtTest/QTest>
#include <chrono>
#include <future>
#include <sstream>
#include <string>

#include "DeskCommandSocket.h"

namespace varnelle::test_support {

struct CommandOutcome {
  int code = -1;
  std::string out, err;
};

// `Varnelle --stop-all` on a thread of its own (it waits as the shell command does) while
// this thread's event loop serves the workstation's socket.
inline CommandOutcome RunStopAll(const QString& name, int timeoutMs = 5000) {
  auto future = std::async(std::launch::async, [name, timeoutMs] {
    std::ostringstream out, err;
    const int code = RunStopAllCommand(name, out, err, timeoutMs);
    return CommandOutcome{code, out.str(), err.str()};
  });
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      20000));
  return future.get();
}

}  // namespace varnelle::test_support
