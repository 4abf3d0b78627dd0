/*
 * Plays the exchange in simulation. VirtualTransanction turns a transaction text into a new order
 * in orders_ or removes an active one. ProcessVirtualOrderList lets active orders fill against the
 * host's quotes, each fill added as a trade through AddTrade. Order numbers are built from the
 * virtual clock and the counter virtualTransId_. Whether an order fills depends on its price
 * against the quotes, how long it has rested and draws from random_.
 */
#include <map>

#include "StringUtils.h"
#include "TransanctionManager.h"

namespace varnelle {

namespace {

// How long a virtual order rests before it may fill inside the spread.
constexpr std::chrono::seconds kVirtualRestingTime{300};

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// KEY=value pairs of a transaction text. Keys lose their blanks; values only those
// around them, so a trader id with a blank inside stays the id it is.
std::map<std::string, std::string> ParseTransanction(std::string_view text) {
  std::map<std::string, std::string> items;
  for (const std::string& item : SplitFields(text, ';')) {
    const auto equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::string key;
    for (char c : item.substr(0, equals))
      if (c != ' ') key += c;
    // CLIENT_CODE is stored as COMMENT, so the strategy is read from it as from a terminal order's
    // comment. A key given twice keeps its last value.
    if (key == "CLIENT_CODE") key = "COMMENT";
    items[key] = Trim(std::string_view(item).substr(equals + 1));
  }
  return items;
}

std::string TwoDigits(int value) {
  // Keeps the last two digits with a leading zero: 7 gives "07", 123 gives "23".
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

DateTime PlacedAt(const TOrderListDdeItem& order) {
  const std::vector<std::string> parts = SplitFields(order.TimeOnString, ':');
  // A missing part reads as 0, so "10:15" gives 10:15:00.
  const auto part = [&](std::size_t i) { return i < parts.size() ? StringToInt(parts[i]) : 0; };
  return MakeDateTime(StringToDate(order.DateString), part(0), part(1), part(2));
}

}  // namespace

DateTime TTransanctionManager::VirtualNow() const {
  return simulationMode_ ? simulationCurTime_ : host_.GetClock().Now();
}

bool TTransanctionManager::VirtualTransanction(const std::string& text) {
  std::map<std::string, std::string> keys = ParseTransanction(text);
  const DateTime t = VirtualNow();
  const auto ymd = YearMonthDay(DateOf(t));
  const TimeOfDay time = TimeOf(t);
  const std::string year = std::to_string(static_cast<int>(ymd.year()));
  const std::string mmdd = TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.month()))) +
                           TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.day())));
  const std::string hhmmss = TwoDigits(time.hour) + TwoDigits(time.minute) + TwoDigits(time.second);
  // Pre-incremented, so transactions made within the same second still get different numbers.
  const std::string n = std::to_string(++virtualTransId_);

  TOrderListDdeItem order;
  order.IsValid = true;
  order.SecCode = keys["SECCODE"];
  order.ClassCode = keys["CLASSCODE"];
  order.Account = keys["ACCOUNT"];
  order.OrderNumber = StringToInt64(mmdd + hhmmss + n);
  // Puts in front the fourth character of the year, its last digit for a four-digit year. Every
  // fill of this order later uses this number as its trade number.
  order.VirtualTranNumber = StringToInt64(year.substr(3, 1) + mmdd + hhmmss + n);
  order.DateString = FormatDate(DateOf(t));
  order.TimeOnString = FormatLongTime(t);
  // Any operation other than "B" becomes a sell.
  order.Operation = keys["OPERATION"] == "B" ? kOperationBuy : kOperationSell;
  order.Price = StringToFloat(keys["PRICE"]);
  order.Qtty = order.RestQtty = StringToInt(keys["QUANTITY"]);
  order.Volume = order.Price * std::abs(order.Qtty) * host_.PriceStep();
  order.Comment = keys["COMMENT"];
  order.Status = kOrderActive;
  order.TransId = StringToInt(keys["TRANS_ID"]);

  if (keys["ACTION"] == "NEW_ORDER") {
    AddOrder(std::move(order));
  } else if (keys["ACTION"] == "KILL_ORDER") {
    const std::int64_t key = StringToInt64(keys["ORDER_KEY"]);
    // Only the newest order with this account and number is examined, and the loop stops there
    // whatever its status.
    for (auto it = orders_.rbegin(); it != orders_.rend(); ++it) {
      if (it->Account != order.Account || it->OrderNumber != key) continue;
      // An order already executed stays executed: the removal came too late.
      if (it->Status == kOrderActive) {
        it->Status = kOrderRemoved;
        it->TimeOffString = order.TimeOnString;
      }
      break;
    }
  }
  host_.OrdersChanged();
  if (interfaceVisible_) RefreshOrderListTable();
  // Reports success even for an unknown ACTION, which changes no order.
  return true;
}

void TTransanctionManager::ProcessVirtualOrderList() {
  bool filled = false;
  // Each active order has one chance to fill per call, and the host is told only when at least one
  // did.
  for (TOrderListDdeItem& order : orders_)
    if (order.Status == kOrderActive && VirtualFill(order)) filled = true;
  if (!filled) return;
  host_.OrdersChanged();
  if (!interfaceVisible_) return;
  RefreshOrderListTable();
  RefreshTransanctionListTable();
}

namespace {

// The price an order fills at against the quotes, or 0. `aged`: it has rested long enough
// to fill at its own price inside the spread.
double FillPrice(const TOrderListDdeItem& order, const TContractInfo& quotes, bool aged) {
  const double px = order.Price;
  if (order.Operation == kOperationBuy) {
    // With bid 99 and ask 101, a buy at 101 or more fills at 101. A buy at 100 fills at 100 only
    // once aged, and a buy at 98 does not fill.
    if (quotes.Ask <= 0) return 0;
    if (px >= quotes.Ask) return quotes.Ask;
    return aged && px >= quotes.Bid ? px : 0;
  }
  // A sell mirrors this: at or below the bid it fills at the bid, and inside the spread at its own
  // price only when aged.
  if (quotes.Bid <= 0) return 0;
  if (quotes.Bid >= px) return quotes.Bid;
  return aged && quotes.Ask >= px ? px : 0;
}

}  // namespace

bool TTransanctionManager::VirtualFill(TOrderListDdeItem& order) {
  const DateTime now = VirtualNow();
  // Aged needs more than kVirtualRestingTime since the order's placing time and a draw above 70.
  const bool aged = now - kVirtualRestingTime > PlacedAt(order) && random_->Draw(0, 99) > 70;
  const double fillPrice = FillPrice(order, host_.ContractInfo(order.SecCode), aged);
  if (fillPrice == 0) return false;

  int fill = order.RestQtty;
  // A partial fill leaves at least 1 open: with 5 open the fill is 1 to 4 and the order stays
  // active. An order with 1 open fills whole.
  if (random_->Draw(0, 99) > 50 && order.RestQtty > 1) fill = random_->Draw(1, order.RestQtty - 1);
  order.RestQttyBefore = order.RestQtty;
  order.RestQtty -= fill;
  order.PerformedQtty = order.Qtty - order.RestQtty;
  if (order.RestQtty <= 0) {
    order.RestQtty = 0;
    order.Status = kOrderExecuted;
  }

  TTransanctionListDdeItem trade;
  trade.IsValid = true;
  trade.SecCode = order.SecCode;
  trade.ClassCode = order.ClassCode;
  trade.Account = order.Account;
  trade.OrderNumber = order.OrderNumber;
  trade.Operation = order.Operation;
  trade.Comment = order.Comment;
  trade.TransanctionNumber = order.VirtualTranNumber;
  trade.DateString = FormatDate(DateOf(now));
  trade.TimeString = FormatLongTime(now);
  trade.Price = fillPrice;
  trade.Qtty = fill;
  trade.Volume = fill * fillPrice * host_.PriceStep();
  AddTrade(std::move(trade));
  return true;
}

}  // namespace varnelle
