#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "StrategyListHost.h"
#include "Trader.h"

namespace varnelle {

// A strategy name the list can hold: not empty, no "|" (it would shift the fields), no "/"
// or "\\" (the name is a file name in the strategy folder) and no control characters.
bool IsAllowedStrategyName(std::string_view name);

// Refuses, with a ConvertError naming what is wrong, a line that is neither the full form
// (24 fields) nor one of the older forms, each known by its exact count of parts, and a
// line whose name is not allowed. Every form ends with "|" after its last field, so the
// last part is empty: a line cut short, two lines run together or random bytes fit none.
void CheckListLine(const std::vector<std::string>& parts);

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
