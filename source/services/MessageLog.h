#pragma once

#include <deque>
#include <string>

#include "DateTime.h"

namespace varnelle {

// The program-wide message log's text: recent lines, newest first, kept in memory only.
class MessageLog {
 public:
  static constexpr std::size_t kAddMessageBound = 50;

  // stamp + ": " + message on top; one line goes first when more than 50 are held.
  void AddMessage(const std::string& message, DateTime now);
  // For writers with their own form and bound (the main window's terminal messages).
  void InsertLine(std::string line) { lines_.push_front(std::move(line)); }
  void DeleteLastLine() {
    if (!lines_.empty()) lines_.pop_back();
  }

  const std::deque<std::string>& Lines() const { return lines_; }
  std::string Text() const;  // lines joined by "\n"

 private:
  std::deque<std::string> lines_;
};

// "dd.mm.yyyy hh:mm:ss", the hour always with two digits.
std::string LogStamp(DateTime now);

}  // namespace varnelle
