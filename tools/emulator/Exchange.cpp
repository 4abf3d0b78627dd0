/*
 * Emulates an exchange for the terminal's transactions. Apply parses "KEY=VALUE;" text and
 * dispatches by ACTION. NewOrder either records a removed order with the reason Refusal gives, or
 * records an active one and runs Match. KillOrder removes an active order found by number and
 * account. Match fills active orders against quotes from the QuoteOf callback, and the indices of
 * orders and trades that changed are collected until TakeChangedOrders or TakeChangedTrades hands
 * them out. Order and trade numbers share one counter that starts at firstNumber.
 */
#include "Exchange.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace varnelle::emulator {
namespace {

// The state texts stored in each order.
constexpr char kActive[] = "Активна";
constexpr char kExecuted[] = "Исполнена";
constexpr char kRemoved[] = "Снята";

// Text made only of whitespace gives an empty string.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A missing key reads as an empty string, which the number parsers below turn into nullopt.
std::string Value(const std::map<std::string, std::string>& keys, const char* key) {
  const auto found = keys.find(key);
  return found == keys.end() ? std::string() : found->second;
}

// A price as the transaction writes it, with a decimal comma or point.
std::optional<double> PriceOf(std::string text) {
  // "12,5" becomes 12.5. The whole text must be consumed ("12.5x" is refused), and infinities and
  // NaN are refused too.
  std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const double value = std::stod(text, &used);
    if (used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The whole text must be an integer; a value out of range makes stoll throw and gives nullopt.
std::optional<std::int64_t> IntegerOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const long long value = std::stoll(text, &used);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A tick of 0 or less accepts any price. The tolerance is 1e-6 of a step: 100005 with tick 10 is
// 10000.5 steps and is refused.
bool OnTick(double price, double tick) {
  if (tick <= 0) return true;
  const double steps = price / tick;
  return std::fabs(steps - std::round(steps)) < 1e-6;
}

}  // namespace

// Items without '=' are skipped. Keys are trimmed and uppercased, values are only trimmed, and a
// repeated key keeps its last value. " action = new_order ;" gives ACTION mapped to "new_order";
// Apply uppercases the action itself.
std::map<std::string, std::string> ParseTransaction(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const std::size_t equals = item.find('=');
    if (equals != std::string::npos)
      keys[Upper(Trim(item.substr(0, equals)))] = Trim(item.substr(equals + 1));
    start = end + 1;
  }
  return keys;
}

Exchange::Exchange(std::set<std::string> accounts, QuoteOf quotes, std::int64_t firstNumber)
    : accounts_(std::move(accounts)), quotes_(std::move(quotes)), nextNumber_(firstNumber) {}

TransactionAnswer Exchange::Apply(const std::string& text, DateTime now) {
  const auto keys = ParseTransaction(text);
  const std::string action = Upper(Value(keys, "ACTION"));
  if (action == "NEW_ORDER") return NewOrder(keys, now);
  if (action == "KILL_ORDER") return KillOrder(keys, now);
  // The only answer whose first field is false. The transaction id is echoed when it parses, else
  // 0.
  return {false, true, IntegerOf(Value(keys, "TRANS_ID")).value_or(0), 0,
          action.empty() ? "Не указано действие транзакции (ACTION)"
                         : "Неизвестное действие транзакции: " + action};
}

std::string Exchange::Refusal(const std::map<std::string, std::string>& keys,
                              const std::optional<Quote>& quote, double price, int qtty) const {
  // Checks run in this order and the first failure is the reason; an empty string means the order
  // is accepted.
  if (accounts_.count(Value(keys, "ACCOUNT")) == 0)
    return "Неизвестный счет: " + Value(keys, "ACCOUNT");
  if (!quote) return "Инструмент не торгуется: " + Value(keys, "SECCODE");
  if (qtty <= 0) return "Неверное количество: " + Value(keys, "QUANTITY");
  if (price <= 0) return "Неверная цена: " + Value(keys, "PRICE");
  if (!OnTick(price, quote->tick)) return "Цена не кратна шагу цены: " + Value(keys, "PRICE");
  const std::string operation = Upper(Value(keys, "OPERATION"));
  if (operation != "B" && operation != "S") return "Неверная операция: " + operation;
  return "";
}

TransactionAnswer Exchange::NewOrder(const std::map<std::string, std::string>& keys, DateTime now) {
  ExchangeOrder o;
  o.secCode = Value(keys, "SECCODE");
  o.classCode = Value(keys, "CLASSCODE");
  o.account = Value(keys, "ACCOUNT");
  // The number is used up even when the order is then refused.
  o.number = nextNumber_++;
  o.date = FormatDate(DateOf(now));
  o.timeOn = FormatLongTime(now);
  o.buy = Upper(Value(keys, "OPERATION")) == "B";
  o.price = PriceOf(Value(keys, "PRICE")).value_or(0);
  o.qtty = static_cast<int>(IntegerOf(Value(keys, "QUANTITY")).value_or(0));
  // A negative quantity leaves a rest of 0, and the volume is figured on the rest.
  o.rest = std::max(0, o.qtty);
  o.volume = o.price * o.rest;
  // The order's comment holds the transaction's CLIENT_CODE.
  o.comment = Value(keys, "CLIENT_CODE");
  o.transId = IntegerOf(Value(keys, "TRANS_ID")).value_or(0);
  const std::optional<Quote> quote = quotes_(o.secCode);
  const std::string refusal = Refusal(keys, quote, o.price, o.qtty);
  // A refused order is still kept, as removed, with its off time equal to its on time, and is
  // reported as changed.
  o.state = refusal.empty() ? kActive : kRemoved;
  if (!refusal.empty()) o.timeOff = o.timeOn;
  orders_.push_back(o);
  changedOrders_.insert(orders_.size() - 1);
  if (!refusal.empty()) return {true, true, o.transId, o.number, refusal};
  // Matches every active order, not just this one, so the new order can fill at once.
  Match(now);
  return {true, false, o.transId, o.number, "Заявка № " + std::to_string(o.number) + " принята"};
}

TransactionAnswer Exchange::KillOrder(const std::map<std::string, std::string>& keys,
                                      DateTime now) {
  const std::int64_t transId = IntegerOf(Value(keys, "TRANS_ID")).value_or(0);
  const auto number = IntegerOf(Value(keys, "ORDER_KEY"));
  const std::string account = Value(keys, "ACCOUNT");
  // Searches from the newest order back. A missing or unparsable ORDER_KEY matches nothing and
  // ends in "not found".
  for (std::size_t i = orders_.size(); i-- > 0;) {
    ExchangeOrder& o = orders_[i];
    if (!number || o.number != *number || o.account != account) continue;
    // An order that is already executed or removed is answered with an error, and nothing changes.
    if (o.state != kActive)
      return {true, true, transId, o.number,
              "Заявка № " + std::to_string(o.number) + " не активна"};
    o.state = kRemoved;
    o.timeOff = FormatLongTime(now);
    changedOrders_.insert(i);
    return {true, false, transId, o.number, "Заявка № " + std::to_string(o.number) + " снята"};
  }
  return {true, true, transId, 0, "Заявка не найдена: " + Value(keys, "ORDER_KEY")};
}

// A limit order crossing the quote takes what stands at it, at the quote's price; the rest
// waits for the next pass, when the market shows its size again.
bool Exchange::Match(DateTime now) {
  // One quote per security per pass: Fill lowers the size in this copy, so later orders on the
  // same security in the same pass see only what is left.
  std::map<std::string, Quote> shown;
  bool filled = false;
  for (std::size_t i = 0; i < orders_.size(); ++i) {
    ExchangeOrder& o = orders_[i];
    if (o.state != kActive) continue;
    auto found = shown.find(o.secCode);
    if (found == shown.end()) {
      const std::optional<Quote> quote = quotes_(o.secCode);
      if (!quote) continue;
      found = shown.emplace(o.secCode, *quote).first;
    }
    // Fill is written first so that it runs for every order, whatever filled holds.
    filled = Fill(o, i, found->second, now) || filled;
  }
  return filled;
}

bool Exchange::Fill(ExchangeOrder& o, std::size_t index, Quote& quote, DateTime now) {
  // A buy crosses at or above a positive ask and a sell at or below a positive bid, each with a
  // 1e-9 tolerance.
  const bool crosses = o.buy ? quote.ask > 0 && o.price >= quote.ask - 1e-9
                             : quote.bid > 0 && o.price <= quote.bid + 1e-9;
  int& size = o.buy ? quote.askSize : quote.bidSize;
  if (!crosses || size <= 0) return false;
  // For example, rest 7 against an ask size of 5 fills 5 at the ask, leaves a rest of 2, and sets
  // this pass's ask size to 0.
  const int qtty = std::min(o.rest, size);
  size -= qtty;
  ExchangeTrade t;
  t.secCode = o.secCode;
  t.classCode = o.classCode;
  t.account = o.account;
  t.number = nextNumber_++;
  t.order = o.number;
  t.date = FormatDate(DateOf(now));
  t.time = FormatLongTime(now);
  t.buy = o.buy;
  // The trade takes the quote's price, not the order's limit.
  t.price = o.buy ? quote.ask : quote.bid;
  t.qtty = qtty;
  t.volume = t.price * qtty;
  t.comment = o.comment;
  trades_.push_back(t);
  changedTrades_.insert(trades_.size() - 1);
  o.rest -= qtty;
  // An order becomes executed only when its rest reaches 0; a partial fill stays active.
  if (o.rest == 0) o.state = kExecuted;
  changedOrders_.insert(index);
  return true;
}

std::set<std::size_t> Exchange::TakeChangedOrders() {
  // Hands out the collected indices and leaves the set empty, so a second call gives nothing until
  // something changes.
  return std::exchange(changedOrders_, {});
}
std::set<std::size_t> Exchange::TakeChangedTrades() {
  return std::exchange(changedTrades_, {});
}

}  // namespace varnelle::emulator
