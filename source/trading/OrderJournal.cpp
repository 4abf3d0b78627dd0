/*
 * Appends one timestamped line per event to a file for the event's day. Each line opens, writes,
 * flushes and closes the file. failing_ remembers whether the last write failed, so the callback
 * hears only the first failure after a success.
 */
#include "OrderJournal.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace varnelle {

OrderJournal::OrderJournal(std::string folder, ReportFailure report)
    : folder_(std::move(folder)), report_(std::move(report)) {}

std::string OrderJournal::FileOf(Date day) const {
  return (std::filesystem::path(folder_) / ("orders_" + FormatDayFolder(day) + ".txt")).string();
}

namespace {

bool AppendLine(const std::string& path, const std::string& line) {
  std::error_code ignored;
  // The folder is created before each write, so a missing or removed folder does not lose the
  // line; its error is dropped because fopen then decides the outcome.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  const bool flushed = std::fflush(file) == 0;
  // The file is closed even when writing or flushing failed, so no handle is kept open.
  return std::fclose(file) == 0 && written && flushed;
}

std::string Millis(DateTime moment) {
  // Three digits with leading zeros: 7 ms gives ".007" and 245 ms gives ".245".
  const int ms = TimeOf(moment).millisecond;
  return {'.', static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
          static_cast<char>('0' + ms % 10)};
}

}  // namespace

void OrderJournal::Write(DateTime moment, const std::string& text) {
  const std::string path = FileOf(DateOf(moment));
  const std::string line = FormatDateTime(moment) + Millis(moment) + " " + text + "\n";
  if (AppendLine(path, line)) {
    failing_ = false;
    return;
  }
  if (!failing_ && report_) report_("Журнал заявок не записан: " + path);
  failing_ = true;
}

}  // namespace varnelle
