#pragma once

#include <string>

#include "Clock.h"
#include "Prompt.h"
#include "StringGrid.h"

namespace varnelle {

// The card's delta-hedger controls as the strategies read them. Spin edits are kept as
// doubles: the readers round them, a half going to the even neighbour.
struct DeltaHedgerControls {
  bool active = false;   // DeltaHedgerActive
  double delta = 0;      // DeltaHedgerDelta
  double deviation = 0;  // DeltaHedgerDeltaDev
  double step = 0;       // DeltaHedgerDeltaStep
  std::string expDate;   // DeltaHedgerExpDate
  double qtty = 0;       // DeltaHedgerQtty
  int algo = 0;          // item index of DeltaHedgerAlgo
  bool mini = false;     // DeltaMiniFutures
};

// What the strategy list needs from the strategy card that owns it.
class StrategyListHost {
 public:
  virtual ~StrategyListHost() = default;

  // Instrument settings: deWorkingDir, txtDataFolder, chkLoadFromFile, txtWhatIfDay and the
  // text of cmbSecurityCode.
  virtual std::string GetWorkingDirectory() const = 0;
  virtual std::string GetDataFolder() const = 0;
  virtual bool GetLoadFromFile() const = 0;
  virtual double GetWhatIfDay() const = 0;
  virtual std::string GetBaseSecurity() const = 0;

  virtual DeltaHedgerControls GetDeltaHedgerControls() const = 0;
  // A limit changed a value: the control shows the new one.
  virtual void SetDeltaMiniFutures(bool ticked) = 0;
  virtual void SetDeltaHedgerDeltaDev(double value) = 0;
  virtual void SetDeltaHedgerQtty(int value) = 0;
  virtual double GetZigZagVolaty() const = 0;
  virtual double GetZigZagTime() const = 0;

  virtual StringGrid& GridPortfel() = 0;
  virtual const StringGrid& GridPivotPosition() const = 0;
  // IsPortfelListLoaded: the list is loaded and strategy 0 is in GridPortfel.
  virtual void SetPortfelListLoaded() = 0;
  // A strategy was added, renamed or removed in the strategy manager window: indexes past
  // the changed one may have moved, and the strategy tree must be rebuilt.
  virtual void StrategyListChanged() = 0;

  virtual const Clock& GetClock() const = 0;
  virtual Prompt& GetPrompt() = 0;
  virtual void LogMsg(const std::string& type, const std::string& text) = 0;
};

}  // namespace varnelle
