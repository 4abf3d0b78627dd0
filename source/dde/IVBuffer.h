#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "Currency.h"

namespace varnelle {

// At-the-money volatility of one minute.
struct TIVBufferRec {
  std::string DateString;  // yyyymmdd
  std::string TimeString;  // hhnn00
  Currency BaseActivePrice;
  Currency IVolatyValue;
};

// The board's recorded volatility by minute, key yyyymmddThhnn00 in ascending order: a day
// of minutes at most, the oldest giving way to the newest. Its day files hold one line
// per minute, "yyyymmdd,hhnn00,price,volatility", numbers in their shortest form with ".".
class TIVBuffer {
 public:
  static constexpr std::size_t kLimit = 1440;

  // Adds the minute, or replaces it when it is already held.
  void Add(TIVBufferRec rec);

  // 0 gives the newest value, 0 < index < count the index-th from the oldest; else 0.
  double ValueByIndex(int index) const;
  double ValueByKey(const std::string& key) const;  // 0 when the minute is not held
  const std::map<std::string, TIVBufferRec>& Entries() const { return entries_; }

  // The day file's text for the held minutes of `day` (yyyymmdd), lines ended by CR LF.
  std::string DayText(const std::string& day) const;
  // Takes the minutes of a day file of `day` in, up to the limit. Returns how many of its
  // lines were not kept: damaged, of another day, a minute given twice, or beyond the limit.
  std::size_t TakeDayText(std::string_view text, const std::string& day);

 private:
  std::map<std::string, TIVBufferRec> entries_;
};

}  // namespace varnelle
