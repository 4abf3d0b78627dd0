/*
 * Keeps the message lines newest first in a deque and joins them for display. AddMessage stamps a
 * line and trims the oldest line; Text rebuilds the whole text.
 */
#include "MessageLog.h"

namespace varnelle {

std::string LogStamp(DateTime now) {
  return FormatDateTime(now);
}

void MessageLog::AddMessage(const std::string& message, DateTime now) {
  // The check runs before the insert: with 51 lines held, the oldest is dropped and the new line
  // brings the count back to 51.
  if (lines_.size() > kAddMessageBound) DeleteLastLine();
  InsertLine(LogStamp(now) + ": " + message);
}

std::string MessageLog::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    // A separator goes only between lines, so an empty log gives an empty string and there is no
    // trailing newline.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace varnelle
