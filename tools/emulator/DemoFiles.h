#pragma once

#include <string>
#include <vector>

#include "MarketModel.h"
#include "TerminalTables.h"

namespace varnelle::emulator {

// The demo strategies' positions over a started model: a call spread on the second
// expiration (long at the money, short two strikes higher), a short futures hedge and a
// short mini futures hedge.
std::vector<ClientPosition> DemoPortfolio(const MarketModel& model);
// What the terminal's position table lists: the strategies' positions and a futures of
// another market ("Si"), which a card of this underlying does not show.
std::vector<ClientPosition> DemoClientPositions(const MarketModel& model);

// The portfolio grid's row of a position, executed as planned.
std::vector<std::string> PortfelRow(const ClientPosition& p);

// Names of the demo strategies, in the order of the strategy list after the combined one.
inline const std::vector<std::string> kDemoStrategies = {"Спред", "Хедж"};

// Creates in `folder` what a card needs to open on the model's instrument: "<base>.ini",
// the strategy folder "settings/data/" with "PortfelList.txt" and one portfolio per demo
// strategy. Files that exist are kept, so the trader's edits survive the next start.
// Returns the settings file's path.
std::string WriteDemoFolder(const std::string& folder, const MarketModel& model);

}  // namespace varnelle::emulator
