#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DateTime.h"

namespace varnelle::emulator {

// One underlying futures as the terminal's tables show it.
struct InstrumentConfig {
  std::string baseCode = "RI";
  std::string workbook = "Книга1";
  double startPrice = 100000;
  double strikeStep = 2500;
  double tick = 10;
  double volatility = 30;  // percent a year, at the money
  int strikesEachSide = 8;
  int expirations = 3;
};

struct Candle {
  std::string date;  // yyyymmdd
  std::string time;  // hhmmss, the minute's start
  double open = 0, high = 0, low = 0, close = 0;
};

struct BoardLine {
  double strike = 0;
  Date expiry;
  std::string expDate;  // dd.mm.yyyy
  int restDays = 0;
  double volatility = 0;  // percent
  double callTeor = 0, callBid = 0, callAsk = 0, callLast = 0;
  double putTeor = 0, putBid = 0, putAsk = 0, putLast = 0;
  int callOpenInt = 0, callTrades = 0, putOpenInt = 0, putTrades = 0;
  std::string callCode, putCode;  // as the board writes them
  bool operator==(const BoardLine&) const = default;
};

// The nearest `count` 15ths of a month that lie after `today`.
std::vector<Date> NextExpirations(Date today, int count);
std::string ExchangeOptionCode(const std::string& base, double strike, const std::string& exp,
                               bool call);
// The futures of the nearest quarter month whose 15th is still ahead, and its expiration.
Date FuturesExpiry(Date today);
std::string FuturesCode(const std::string& base, Date today);
double RoundToTick(double price, double tick);

// A random walk of the futures price with the candles and the option board it produces.
// Time stamps are the caller's; `speed` scales how much market time passes per real second.
class MarketModel {
 public:
  MarketModel(InstrumentConfig config, std::uint64_t seed, double speed);

  // Starts at `now` with `historyMinutes` finished candles behind the current one.
  void Start(DateTime now, int historyMinutes);
  // Moves the price by `seconds` of real time and books it into the candle of `now`.
  // True when `now` opened a new candle.
  bool Step(DateTime now, double seconds);

  double Price() const { return price_; }
  const InstrumentConfig& Config() const { return config_; }
  // Newest first.
  const std::vector<Candle>& Candles() const { return candles_; }
  // By expiration, then strike; the strikes stay those chosen at Start.
  const std::vector<BoardLine>& Board() const { return board_; }
  const std::vector<Date>& Expirations() const { return expirations_; }
  const std::string& Futures() const { return futures_; }
  Date FuturesExpiration() const { return futuresExpiry_; }

 private:
  void Walk(double seconds);
  void Book(DateTime now);
  void PriceBoard(Date today);
  double Smile(double strike, int days) const;
  void Quote(BoardLine& line, double theo, bool call);

  InstrumentConfig config_;
  std::mt19937_64 random_;
  double speed_;
  double price_;
  std::size_t historyLimit_ = 0;
  std::vector<Candle> candles_;
  std::vector<Date> expirations_;
  std::string futures_;
  Date futuresExpiry_;
  std::vector<BoardLine> board_;
};

}  // namespace varnelle::emulator
