#pragma once

#include <memory>
#include <vector>

#include "MarketModel.h"
#include "TerminalClient.h"
#include "TerminalTables.h"

namespace varnelle::emulator {

// The emulated terminal: one market per instrument, all poked over one link.
class Terminal {
 public:
  Terminal(const std::vector<InstrumentConfig>& instruments, std::uint64_t seed, double speed,
           ClientOptions options, TerminalClient::LogEvent log);

  // Starts the markets at `now` and connects; the whole tables go out after each HELLO.
  void Start(DateTime now);
  // Moves every market by `seconds` and pokes what changed.
  void Step(DateTime now, double seconds);
  // Keeps `window` board lines in flight, the next one sent as each reply comes in.
  void Flood(std::size_t window);

  TerminalClient& Client() { return client_; }
  const MarketModel& Model(std::size_t i) const { return *markets_.at(i).model; }

 private:
  struct Market {
    std::unique_ptr<MarketModel> model;
    std::unique_ptr<TerminalTables> tables;
  };
  void SendAll();
  void SendWhole(const std::string& topic);
  void FloodMore();

  std::vector<Market> markets_;
  TerminalClient client_;
  DateTime now_{};
  std::size_t floodWindow_ = 0;
  std::size_t floodNext_ = 0;
};

}  // namespace varnelle::emulator
