#pragma once

#include <string>

#include "Clock.h"
#include "MarketSession.h"
#include "Prompt.h"

namespace varnelle {

class TTableManager;

// What a strategy card needs from the main window that holds its tab. The gateway, the
// transaction counter and the terminal options join it with the transaction manager.
class CardOwner {
 public:
  virtual ~CardOwner() = default;

  // The time, and the card's and its feeds' timers wait on it; it outlives the cards.
  virtual Clock& GetClock() const = 0;
  virtual Prompt& GetPrompt() = 0;
  virtual TTableManager& GetTableManager() = 0;

  // Status bar panel `index` (0-3) of the main window.
  virtual void SetStatusPanel(int index, const std::string& text) = 0;
  // Name of the tab the main window shows; a card writes panel 3 only on its own page.
  virtual std::string ActivePageName() const = 0;
  // The tool bar follows the card's selected strategy.
  virtual void SetSelectedStrategyId(int id) = 0;

  // Global settings "Рабочий выходной" and the trading session.
  virtual bool WorkingWeekend() const = 0;
  virtual TMarketSession GetMarketSession() const = 0;
};

}  // namespace varnelle
