/*
 * Holds the board's volatility per minute in a map ordered by the fixed-width key yyyymmddThhnn00,
 * so its first entry is the oldest minute and its last is the newest. Add inserts or replaces a
 * minute, then evicts the oldest beyond kLimit. DayText writes one day's minutes as file lines,
 * and TakeDayText reads such lines back through Add.
 */
#include "IVBuffer.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "NumberFormat.h"
#include "StringUtils.h"
#include "TextFile.h"

namespace varnelle {

namespace {

std::string KeyOf(const TIVBufferRec& rec) {
  return rec.DateString + "T" + rec.TimeString;
}

bool IsDigits(std::string_view text, std::size_t count) {
  return text.size() == count && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A line of `day`'s file, or nothing when it does not read as one.
std::optional<TIVBufferRec> ReadLine(const std::string& line, const std::string& day) {
  const std::vector<std::string> items = ParseString(",", line);
  // A line needs exactly four fields, the given day first and a six-digit time. Numbers that do
  // not convert drop the line too.
  if (items.size() != 4 || items[0] != day || !IsDigits(items[1], 6)) return {};
  try {
    return TIVBufferRec{items[0], items[1], Currency::FromDouble(StringToFloat(items[2])),
                        Currency::FromDouble(StringToFloat(items[3]))};
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void TIVBuffer::Add(TIVBufferRec rec) {
  std::string key = KeyOf(rec);
  entries_.insert_or_assign(std::move(key), std::move(rec));
  // When the map is full, the smallest key goes; that is the added minute itself if it is older
  // than all the held ones.
  if (entries_.size() > kLimit) entries_.erase(entries_.begin());
}

double TIVBuffer::ValueByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return 0;
  // When more than one minute is held, the oldest cannot be reached by index.
  const auto it = index == 0 ? std::prev(entries_.end()) : std::next(entries_.begin(), index);
  return it->second.IVolatyValue.ToDouble();
}

double TIVBuffer::ValueByKey(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? 0 : it->second.IVolatyValue.ToDouble();
}

std::string TIVBuffer::DayText(const std::string& day) const {
  std::string text;
  for (const auto& [key, rec] : entries_) {
    if (rec.DateString != day) continue;
    text += rec.DateString + "," + rec.TimeString + "," +
            FormatArchiveNumber(rec.BaseActivePrice.ToDouble()) + "," +
            FormatArchiveNumber(rec.IVolatyValue.ToDouble()) + "\r\n";
  }
  return text;
}

std::size_t TIVBuffer::TakeDayText(std::string_view text, const std::string& day) {
  std::size_t lines = 0;
  std::vector<std::string> taken;
  for (const std::string& line : SplitLines(text)) {
    if (line.empty()) continue;
    ++lines;
    std::optional<TIVBufferRec> rec = ReadLine(line, day);
    if (!rec) continue;
    taken.push_back(KeyOf(*rec));
    Add(std::move(*rec));
  }
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  const auto kept = std::count_if(taken.begin(), taken.end(), [this](const std::string& key) {
    return entries_.contains(key);
  });
  // Example: five lines, one of them damaged and two for the same minute, leave three distinct
  // keys, so 2 is returned. Keys evicted by the limit are not counted as kept.
  return lines - static_cast<std::size_t>(kept);
}

}  // namespace varnelle
