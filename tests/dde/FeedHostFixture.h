#pragma once

#include <string>
#include <vector>

#include "Clock.h"
#include "FeedHost.h"

namespace varnelle {

// The part of a test card that every feed asks for: a clock the test moves, the switches
// the card and the global settings hold, and the card's log as lines "source: text".
template <typename Host>
struct TestFeedHost : Host {
  explicit TestFeedHost(DateTime start) : clock(start) {}

  // The feeds keep their timers on it through the host's const interface.
  mutable ManualClock clock;
  bool simulation = false, chartsLoading = false, initFlag = true, saveArchive = true;
  bool workingWeekend = false;
  TMarketSession session;  // 10:00-23:50
  std::string archive;
  std::vector<std::string> log;

  Clock& GetClock() const override { return clock; }
  bool SimulationMode() const override { return simulation; }
  bool IsChartsLoading() const override { return chartsLoading; }
  bool InitFlag() const override { return initFlag; }
  bool SaveOptionBoardArchive() const override { return saveArchive; }
  bool WorkingWeekend() const override { return workingWeekend; }
  TMarketSession Session() const override { return session; }
  std::string DirectoryArchive() const override { return archive; }
  void LogMsg(const std::string& source, const std::string& text) override {
    log.push_back(source + ": " + text);
  }
};

}  // namespace varnelle
