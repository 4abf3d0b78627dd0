#pragma once

#include <string>
#include <vector>

#include "DateTime.h"

namespace varnelle {

class TStrategyItem;

// What "Стоп всё" did on the whole desk.
struct TDeskStopReport {
  std::string Reason;  // "Стоп всё hh:mm:ss", as every refused order tells it
  int Cards = 0;
  int Orders = 0;
  int Robots = 0;
  int Refused = 0;
  // One line for the message log and for `Varnelle --stop-all`.
  std::string Text() const;
};

// "Стоп всё": the desk's halt first, so nothing new leaves any card from then on, then every
// card stopped (robots off, every live order removed once). Stopping a halted desk again
// removes what is still live and keeps the first reason.
TDeskStopReport StopDesk(const std::vector<TStrategyItem*>& cards, DateTime moment);

// "Возобновить торговлю": new orders may leave again. The robots stay off: the trader turns
// on those he wants. The line for the message log.
std::string RearmDesk(DateTime moment);

}  // namespace varnelle
