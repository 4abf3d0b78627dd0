#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MarketModel.h"
#include "Terminal.h"
#include "TerminalClient.h"

namespace varnelle::emulator {

struct EmulatorOptions {
  std::vector<InstrumentConfig> instruments;
  std::uint64_t seed = 1;
  double speed = 1;
  ClientOptions client;
  int stepMs = 500;
  std::size_t flood = 0;   // pokes in flight; 0: the ordinary pace
  double duration = 0;     // seconds; 0: until stopped
  std::string demoFolder;  // write the demo files there and stop
  TradingOptions trading;  // its folder empty: no trading side
};

// "RI:Книга1:100000:2500:10" -> base code, workbook, start price, strike step, tick; the
// later fields may be left out.
std::optional<InstrumentConfig> ParseInstrument(const std::string& text);

// Throws std::invalid_argument with the reason for a bad option; --help exits.
EmulatorOptions ParseOptions(const QStringList& arguments);

}  // namespace varnelle::emulator
