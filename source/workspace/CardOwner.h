#pragma once

#include <string>

#include "Clock.h"
#include "MarketSession.h"
#include "Prompt.h"

namespace varnelle {

class TTableManager;
class TerminalGateway;

// The main window's last known state of the terminal's links: "OK", "ОШИБКА" or "?????"
// (undetermined), empty until something is known.
struct TQuikStatusTexts {
  std::string QuikConnectionStatus;        // the gateway
  std::string ExternalTransanctionStatus;  // the library's link to the terminal
  std::string QuikMarketStatus;            // the terminal's link to the exchange
  bool operator==(const TQuikStatusTexts&) const = default;
};

// The global settings a card's transaction manager starts with.
struct TTerminalOptions {
  bool TerminalConnect = false;  // "Авто-подключение": cards connect at Init
  int ConnectionType = 0;  // "Способ подключения": 0 the library, 1 the transaction file
  bool SendTransantion = false;  // "Отправка транзанкций"
  std::string TerminalPath;      // the terminal folder
  std::string AccountForts;
};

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

  // The process's one terminal gateway, created and connected on the first call with the
  // terminal folder of the global settings; the same one afterwards. Null where no
  // terminal can be reached (an owner without a main window).
  virtual TerminalGateway* CreateQuik() { return nullptr; }
  // The terminal folder the gateway was created with; empty before.
  virtual std::string QuikTerminalPath() const { return {}; }
  virtual TQuikStatusTexts GetQuikStatus() const { return {}; }
  virtual void SetQuikStatus(const TQuikStatusTexts&) {}
  // Without a main window a card does not connect.
  virtual TTerminalOptions GetTerminalOptions() const { return {}; }
};

}  // namespace varnelle
