#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "StrategyListHost.h"
#include "Trader.h"

namespace varnelle {

// Fills a trader's list fields from the parts of one line (blanks already removed), cut at
// every "|" by SplitFields: a trailing bar gives one more, empty, part. Older,
// shorter lines leave the newer fields at their defaults, some of them taken from the
// card's controls; a field whose part the line lacks counts as such a shorter line. Both
// robots start off. Throws ConvertError naming the field (counted from 1).
void ReadTraderLine(const std::vector<std::string>& parts, const StrategyListHost& card,
                    TTrader& trader);

// The 24 fields of the trader, each followed by "|"; a what-if date of zero is written as
// `whatIfDefault`. Bars and line breaks are dropped from texts, which would shift fields.
std::string TraderLine(const TTrader& trader, Date whatIfDefault);

}  // namespace varnelle
