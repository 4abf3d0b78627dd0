#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "OrderSink.h"

namespace varnelle {

// One order of the terminal's order table (or of the virtual exchange).
struct TOrderListDdeItem {
  std::string SecCode;
  std::string ClassCode;
  std::string Account;
  std::int64_t OrderNumber = 0;
  std::int64_t VirtualTranNumber = 0;
  std::string DateString;
  std::string TimeOnString;
  std::string TimeOffString;
  std::string Operation;  // "Купля" or "Продажа"
  double Price = 0;
  int Qtty = 0;
  int PerformedQtty = 0;
  int RestQtty = 0;
  int RestQttyBefore = 0;
  double Volume = 0;
  std::string Comment;
  std::string Status;  // "Активна", "Исполнена", "Снята"
  int TransId = 0;
  int StrategyId = 0;
  bool IsValid = false;
};

// One trade of the terminal's trade table (or of the virtual exchange).
struct TTransanctionListDdeItem {
  std::string SecCode;
  std::string ClassCode;
  std::string Account;
  std::int64_t TransanctionNumber = 0;
  std::int64_t OrderNumber = 0;
  std::string DateString;
  std::string TimeString;
  std::string Operation;
  double Price = 0;
  int Qtty = 0;
  double Volume = 0;
  std::string Comment;
  int StrategyId = 0;
  bool IsValid = false;
};

// The draws of the virtual exchange. A replay seeds it once at its start, so the same
// seed over the same archive fills the same orders at the same steps.
class VirtualExchangeRandom {
 public:
  virtual ~VirtualExchangeRandom() = default;
  // An integer from lo to hi, both included.
  virtual int Draw(int lo, int hi) = 0;
};

class SeededExchangeRandom : public VirtualExchangeRandom {
 public:
  explicit SeededExchangeRandom(std::uint32_t seed = 0) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Spread over the range by the engine's own output alone, so the sequence is the same
  // whatever the standard library.
  int Draw(int lo, int hi) override {
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>((static_cast<std::uint64_t>(engine_()) * span) >> 32);
  }

 private:
  std::mt19937 engine_;
};

}  // namespace varnelle
