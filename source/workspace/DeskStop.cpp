/*
 * Runs the desk-wide stop and its undo over the process's one halt object, summing what each
 * card's stop did into one report.
 */
#include "DeskStop.h"

#include <cstdint>
#include <set>

#include "DeskHalt.h"
#include "StrategyItem.h"

namespace varnelle {

std::string TDeskStopReport::Text() const {
  std::string text = Reason + ": торговля остановлена, снято заявок " + std::to_string(Orders) +
                     ", остановлено роботов " + std::to_string(Robots) + ", инструментов " +
                     std::to_string(Cards);
  if (Refused > 0) text += "; не сняты (нет связи с терминалом): " + std::to_string(Refused);
  return text;
}

TDeskStopReport StopDesk(const std::vector<TStrategyItem*>& cards, DateTime moment) {
  TDeskHalt& halt = ProcessDeskHalt();
  // Only the first stop sets the reason; a repeat keeps the first time.
  if (!halt.Halted()) halt.Halt("Стоп всё " + FormatLongTime(moment));
  TDeskStopReport report{.Reason = halt.Reason()};
  // The same set goes to every card's StopAll in turn, so what one card records in it is seen by
  // the cards after it.
  std::set<std::int64_t> removed;
  for (TStrategyItem* card : cards) {
    // Null entries are skipped and are not counted in Cards.
    if (card == nullptr) continue;
    const TCardStopReport done = card->StopAll(report.Reason, removed);
    ++report.Cards;
    report.Orders += done.Orders;
    report.Robots += done.Robots;
    report.Refused += done.Refused;
  }
  return report;
}

std::string RearmDesk(DateTime moment) {
  // Read before Rearm so the message still names the stop it ends.
  const std::string reason = ProcessDeskHalt().Reason();
  ProcessDeskHalt().Rearm();
  return "Торговля возобновлена " + FormatLongTime(moment) + " (была остановлена: " + reason +
         "); роботы выключены, включите нужные";
}

}  // namespace varnelle
