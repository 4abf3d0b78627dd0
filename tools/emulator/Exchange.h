#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DateTime.h"

namespace varnelle::emulator {

// What the emulated market shows for one security: its best prices, the size standing at
// each, and the price step orders must keep to.
struct Quote {
  double bid = 0;
  double ask = 0;
  int bidSize = 0;
  int askSize = 0;
  double tick = 1;
};

// One row of the terminal's order table.
struct ExchangeOrder {
  std::string secCode, classCode, account;
  std::int64_t number = 0;
  std::string date, timeOn, timeOff;
  bool buy = true;
  double price = 0;
  int qtty = 0;
  int rest = 0;
  double volume = 0;
  std::string comment;
  std::string state;  // "Активна", "Исполнена", "Снята"
  std::int64_t transId = 0;
};

// One row of the terminal's trade table.
struct ExchangeTrade {
  std::string secCode, classCode, account;
  std::int64_t number = 0;
  std::int64_t order = 0;
  std::string date, time;
  bool buy = true;
  double price = 0;
  int qtty = 0;
  double volume = 0;
  std::string comment;
};

// How the terminal answered one transaction text.
struct TransactionAnswer {
  bool handled = false;  // a transaction it understood; refusals of its content included
  bool refused = false;  // understood but refused: the reason is in `message`
  std::int64_t transId = 0;
  std::int64_t order = 0;
  std::string message;
};

// "KEY=value; KEY=value;" as the terminal reads it: keys upper-cased, blanks around
// keys and values dropped. Items without "=" are skipped.
std::map<std::string, std::string> ParseTransaction(const std::string& text);

// The terminal's side of trading: takes NEW_ORDER and KILL_ORDER texts, keeps the order
// and trade tables, and fills limit orders against the market's own quotes. A refused
// order becomes a removed row with the quantity untouched, so whoever placed it sees it end.
class Exchange {
 public:
  using QuoteOf = std::function<std::optional<Quote>(const std::string& secCode)>;

  // `firstNumber` starts the order and trade numbers (a restarted terminal picks a new one).
  Exchange(std::set<std::string> accounts, QuoteOf quotes, std::int64_t firstNumber);

  TransactionAnswer Apply(const std::string& text, DateTime now);
  // One pass over the active orders against the quotes of now; true when anything filled.
  bool Match(DateTime now);

  const std::vector<ExchangeOrder>& Orders() const { return orders_; }
  const std::vector<ExchangeTrade>& Trades() const { return trades_; }
  // Rows changed since the last call, by index, for the pokes.
  std::set<std::size_t> TakeChangedOrders();
  std::set<std::size_t> TakeChangedTrades();

 private:
  TransactionAnswer NewOrder(const std::map<std::string, std::string>& keys, DateTime now);
  TransactionAnswer KillOrder(const std::map<std::string, std::string>& keys, DateTime now);
  std::string Refusal(const std::map<std::string, std::string>& keys,
                      const std::optional<Quote>& quote, double price, int qtty) const;
  bool Fill(ExchangeOrder& order, std::size_t index, Quote& quote, DateTime now);

  std::set<std::string> accounts_;
  QuoteOf quotes_;
  std::int64_t nextNumber_;
  std::vector<ExchangeOrder> orders_;
  std::vector<ExchangeTrade> trades_;
  std::set<std::size_t> changedOrders_;
  std::set<std::size_t> changedTrades_;
};

}  // namespace varnelle::emulator
