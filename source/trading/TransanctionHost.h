#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Clock.h"
#include "ContractCodes.h"
#include "RiskGate.h"
#include "TerminalGateway.h"

namespace varnelle {

// The main window's three terminal status texts; a field left empty keeps its text.
struct TerminalStatusTexts {
  std::optional<std::string> QuikConnectionStatus;
  std::optional<std::string> ExternalTransanctionStatus;
  std::optional<std::string> QuikMarketStatus;
};

// The card's book as the risk gate reads it at an order's moment.
struct TRiskBook {
  int ContractPosition = 0;  // executed, summed over the card's strategies
  int StrategyPosition = 0;  // executed, the order's strategy alone
  double DayPnl = 0;         // rubles since the day's first reading
};

// What a card's transaction manager needs of the card and of the main window.
class TransanctionHost {
 public:
  virtual ~TransanctionHost() = default;

  // The time of the log lines and of the journal; the send timer waits on it.
  virtual Clock& GetClock() const = 0;
  // A line of the card's event log.
  virtual void LogMsg(const std::string& source, const std::string& text) = 0;
  // The card's contract record of the code (board quotes for options, the underlying
  // price and ticks around it for futures).
  virtual TContractInfo ContractInfo(std::string_view SecCode) const = 0;
  // Card setting "Стоимость шага цены": rubles per price point.
  virtual double PriceStep() const = 0;
  // The card replays archived history: the terminal's tables are not taken.
  virtual bool SimulationMode() const = 0;
  // The process's gateway, created and connected on first need; null when the
  // transaction library could not be loaded.
  virtual TerminalGateway* CreateQuik() = 0;
  // The terminal folder of the global settings, which the gateway connects to.
  virtual std::string QuikPath() const = 0;
  virtual void SetTerminalStatus(const TerminalStatusTexts& texts) = 0;
  // Folder of the order journal's day files.
  virtual std::string JournalFolder() const = 0;
  // The limits of the card's instrument (its settings' "Риск-контроль").
  virtual TRiskLimits RiskLimits() const = 0;
  // The positions of contract SecCode (the card's and strategy StrategyId's) and the day's
  // P/L, read when an order is about to be built.
  virtual TRiskBook RiskBook(int StrategyId, std::string_view SecCode) = 0;
  // Orders or trades changed: the market maker looks at its list, the card redraws.
  virtual void OrdersChanged() = 0;
};

}  // namespace varnelle
