#pragma once

#include <QTimer>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Exchange.h"
#include "TransactionLink.h"

#include "MarketModel.h"
#include "TerminalClient.h"
#include "TerminalTables.h"

namespace varnelle::emulator {

// The terminal's trading side: its folder, the accounts it trades for, the port of the
// transaction library's link (0: any free one) and the size standing at every quote.
struct TradingOptions {
  std::string folder;  // empty: no trading side
  std::set<std::string> accounts{"SPBFUT00CAS"};
  quint16 port = 0;
  int quoteSize = 5;
};

// The emulated terminal: one market per instrument, all poked over one link.
class Terminal {
 public:
  Terminal(const std::vector<InstrumentConfig>& instruments, std::uint64_t seed, double speed,
           ClientOptions options, TerminalClient::LogEvent log);

  // Starts the markets at `now` and connects; the whole tables go out after each HELLO.
  void Start(DateTime now);
  // Opens the terminal folder and the library's link; throws std::runtime_error when it
  // cannot. Transactions then come from the link and from lines appended to "trans.tri".
  void StartTrading(const TradingOptions& options);
  // A console command: "exchange on|off", "terminal on|off"; the answer to print.
  std::string Command(const std::string& line);
  void SetExchangeLink(bool up);
  void SetTerminalLink(bool up);
  // Applies one transaction text (UTF-8) as the terminal would and pokes the tables.
  TransactionAnswer Transaction(const std::string& text);
  const Exchange* TheExchange() const { return exchange_.get(); }
  TransactionLink* Link() const { return link_.get(); }
  // Reads the lines appended to "trans.tri" since the last look.
  void ReadTransFile();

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
  std::optional<Quote> QuoteOf(const std::string& secCode) const;
  quiklink::Reply LibraryTransaction(const std::string& text);
  void PokeTrading();
  void SendAll();
  void SendWhole(const std::string& topic);
  void FloodMore();

  std::vector<Market> markets_;
  TerminalClient client_;
  DateTime now_{};
  std::size_t floodWindow_ = 0;
  std::size_t floodNext_ = 0;
  TerminalClient::LogEvent log_;
  TradingOptions trading_;
  std::unique_ptr<Exchange> exchange_;
  std::unique_ptr<TransactionLink> link_;
  std::string transFile_;
  long long transOffset_ = 0;
  QTimer transWatch_;
};

}  // namespace varnelle::emulator
