#pragma once

#include <functional>
#include <string>

#include "DateTime.h"

namespace varnelle {

// What left the desk and what the terminal said of it, one line per event, in a file per
// day: "orders_yyyy.mm.dd.txt" in the given folder, UTF-8, each line flushed to the file
// as it is written so a crash loses none. A write that fails never stops trading: it is
// reported once, and again only after a write succeeded in between.
class OrderJournal {
 public:
  using ReportFailure = std::function<void(const std::string& text)>;
  OrderJournal(std::string folder, ReportFailure report);

  // "dd.mm.yyyy hh:mm:ss.zzz " + text, into the file of the moment's day.
  void Write(DateTime moment, const std::string& text);
  std::string FileOf(Date day) const;

 private:
  std::string folder_;
  ReportFailure report_;
  bool failing_ = false;
};

}  // namespace varnelle
