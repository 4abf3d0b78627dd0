#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnelle {

// Transaction numbers the terminal sees in TRANS_ID: 50000001 first, then one more for
// every transaction of any card. The market maker follows its orders by these numbers,
// so they never restart while the program runs.
class TransIdCounter {
 public:
  int Next() { return kTransIdBase + ++taken_; }
  int Taken() const { return taken_; }

 private:
  static constexpr int kTransIdBase = 50000000;
  int taken_ = 0;
};

// The one counter of the process, shared by every card.
TransIdCounter& ProcessTransIdCounter();

// "SPBOPT" for codes longer than 4 characters (options), else "SPBFUT" (futures).
std::string GetClassCodeForts(std::string_view SecCode);

// The price as the terminal reads it: `digits` decimals, decimal comma (250, 75,45).
std::string FormatTransanctionPrice(double price, int digits);

struct NewOrderText {
  std::string Account;
  std::string ClientCode;  // trader id + "_" + strategy id
  int TransId = 0;
  std::string SecCode;
  bool Buy = true;
  double Price = 0;
  int Digits = 0;
  int Qtty = 0;
};
// ACCOUNT=..; CLIENT_CODE=..; TYPE=L; TRANS_ID=..; CLASSCODE=..; SECCODE=..;
// ACTION=NEW_ORDER; OPERATION=B|S; PRICE=..; QUANTITY=..;
std::string MakeNewOrderText(const NewOrderText& order);

struct KillOrderText {
  std::string Account;
  std::string ClientCode;
  std::int64_t OrderKey = 0;
  int TransId = 0;
  std::string SecCode;
};
// ACCOUNT=..; CLIENT_CODE=..; ORDER_KEY=..; TRANS_ID=..; CLASSCODE=..; SECCODE=..;
// ACTION=KILL_ORDER;
std::string MakeKillOrderText(const KillOrderText& kill);

// The strategy an order comment names when it belongs to the card of `traderId`: the
// comment starts with traderId + "_" (letter case aside) and the rest, without "/", is
// the strategy's number (0 when it is not a number). Nothing for another card's order.
std::optional<int> CommentStrategyId(std::string_view comment, std::string_view traderId);

}  // namespace varnelle
