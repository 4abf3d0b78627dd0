#pragma once

#include <optional>
#include <string>

#include "FeedHost.h"

namespace varnelle {

// Picks the minutes a feed archives: each session minute once, on working days, while the
// card allows it. The session is the one of the card's start.
class ArchiveMinuteGate {
 public:
  explicit ArchiveMinuteGate(std::string readyText) : readyText_(std::move(readyText)) {}

  void Init(const TMarketSession& session);
  // The minute to archive now, or nothing. The first time the card allows archiving, the
  // feed's readiness goes to the card's log.
  std::optional<DateTime> Due(FeedHost& host);

 private:
  std::string readyText_;
  int startMinute_ = 0;
  int endMinute_ = 0;
  int ExportArchiveMinute = -1;  // minute of the hour archived last
  bool readyLogged_ = false;
};

}  // namespace varnelle
