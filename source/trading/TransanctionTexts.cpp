/*
 * Builds the terminal's new-order and kill-order transaction texts, picks the futures or options
 * class code from a security code's length, and reads a strategy number back out of an order
 * comment. Two function-local statics give the process one desk halt and one transaction-id
 * counter, each built on first use and then shared by every caller.
 */
#include "TransanctionTexts.h"

#include <QString>

#include "DeskHalt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

// Constructed on the first call; every later call returns the same object.
TDeskHalt& ProcessDeskHalt() {
  static TDeskHalt halt;
  return halt;
}

TransIdCounter& ProcessTransIdCounter() {
  static TransIdCounter counter;
  return counter;
}

// Only the length decides: "ABCD" gives SPBFUT and "ABCDE" gives SPBOPT.
std::string GetClassCodeForts(std::string_view SecCode) {
  return SecCode.size() > 4 ? "SPBOPT" : "SPBFUT";
}

std::string FormatTransanctionPrice(double price, int digits) {
  return FormatFixed(price, digits, 7);
}

std::string MakeNewOrderText(const NewOrderText& order) {
  // Fields go in a fixed order with "; " between them and a closing ";". The class code comes from
  // SecCode, not from the struct, and Buy writes B when true and S when false.
  return "ACCOUNT=" + order.Account + "; CLIENT_CODE=" + order.ClientCode +
         "; TYPE=L; TRANS_ID=" + std::to_string(order.TransId) +
         "; CLASSCODE=" + GetClassCodeForts(order.SecCode) + "; SECCODE=" + order.SecCode +
         "; ACTION=NEW_ORDER; OPERATION=" + (order.Buy ? "B" : "S") +
         "; PRICE=" + FormatTransanctionPrice(order.Price, order.Digits) +
         "; QUANTITY=" + std::to_string(order.Qtty) + ";";
}

std::string MakeKillOrderText(const KillOrderText& kill) {
  return "ACCOUNT=" + kill.Account + "; CLIENT_CODE=" + kill.ClientCode +
         "; ORDER_KEY=" + std::to_string(kill.OrderKey) +
         "; TRANS_ID=" + std::to_string(kill.TransId) +
         "; CLASSCODE=" + GetClassCodeForts(kill.SecCode) + "; SECCODE=" + kill.SecCode +
         "; ACTION=KILL_ORDER;";
}

std::optional<int> CommentStrategyId(std::string_view comment, std::string_view traderId) {
  // An empty comment gives 0, not nullopt, so an order without a comment counts as strategy 0 of
  // this card.
  if (comment.empty()) return 0;
  const QString text = QString::fromUtf8(comment.data(), static_cast<qsizetype>(comment.size()));
  const QString owner =
      QString::fromUtf8(traderId.data(), static_cast<qsizetype>(traderId.size())) + "_";
  if (!text.startsWith(owner, Qt::CaseInsensitive)) return std::nullopt;
  QString rest = text.mid(owner.size());
  // Every "/" is dropped before conversion: "abc_1/2" for trader "ABC" passes the case-blind
  // prefix test, leaves "12" and gives 12.
  rest.remove('/');
  try {
    return StringToInt(rest.toStdString());
  } catch (const ConvertError&) {
    // A rest that StringToInt rejects still belongs to this card, as strategy 0.
    return 0;
  }
}

}  // namespace varnelle
