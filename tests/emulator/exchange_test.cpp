/*
 * Tests Exchange on its own, with no terminal or card. It takes an account list, a quote lookup
 * that returns nothing for unknown codes, and a number. Apply parses one transaction text and
 * either refuses it, leaving a removed row, or places the order and matches it at once against the
 * quote. Match makes another pass over the active orders and reports whether anything traded. The
 * lambda reads the quote member at each call, so a test changes the market by assigning to quote
 * between calls.
 */
#include <gtest/gtest.h>

#include "Exchange.h"

// The emulated terminal's order handling against fixed quotes.
namespace varnelle::emulator {
namespace {

// The time passed to Apply is what a kill stamps as the order's timeOff.
const DateTime kNow = MakeDateTime(MakeDate(2026, 3, 5), 11, 30, 15);

// Extra fields go after the defaults, so a repeated key such as ACCOUNT takes the later value.
std::string Order(const std::string& fields) {
  return "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_2; TYPE=L; TRANS_ID=50000001; CLASSCODE=SPBFUT; "
         "ACTION=NEW_ORDER; " +
         fields;
}

class ExchangeTest : public testing::Test {
 protected:
  // RIH6 stands 5 at 100010 bid / 100030 ask, tick 10; nothing else trades.
  Exchange exchange{{"SPBFUT00CAS"},
                    [this](const std::string& code) -> std::optional<Quote> {
                      // Only RIH6 has a quote, so an order for any other code, such as SiH6, is
                      // refused as not traded.
                      if (code != "RIH6") return std::nullopt;
                      return quote;
                    },
                    7000};
  // Declared after exchange, but the lambda reads it only at call time, so the order of
  // construction does no harm.
  Quote quote{100010, 100030, 5, 5, 10};
};

TEST_F(ExchangeTest, ParsesTheTransactionTextAsWritten) {
  const auto keys = ParseTransaction(
      "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_2; ORDER_KEY=1234567890; TRANS_ID=50000002; "
      "CLASSCODE=SPBFUT; SECCODE=RIZ5; ACTION=KILL_ORDER;");
  EXPECT_EQ(keys, (std::map<std::string, std::string>{{"ACCOUNT", "SPBFUT00abc"},
                                                      {"CLIENT_CODE", "Book1_2"},
                                                      {"ORDER_KEY", "1234567890"},
                                                      {"TRANS_ID", "50000002"},
                                                      {"CLASSCODE", "SPBFUT"},
                                                      {"SECCODE", "RIZ5"},
                                                      {"ACTION", "KILL_ORDER"}}));
}

TEST_F(ExchangeTest, AnOrderTheTerminalCannotTakeIsARemovedRowWithItsReason) {
  // One case per refusal: an unknown account, 100035 off the tick of 10, a zero quantity, a zero
  // price, and an unquoted code.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"ACCOUNT=OTHER; SECCODE=RIH6; OPERATION=B; PRICE=100030; QUANTITY=1;", "Неизвестный счет"},
      {"SECCODE=RIH6; OPERATION=B; PRICE=100035; QUANTITY=1;", "шагу цены"},
      {"SECCODE=RIH6; OPERATION=B; PRICE=100030; QUANTITY=0;", "Неверное количество"},
      {"SECCODE=RIH6; OPERATION=S; PRICE=0; QUANTITY=2;", "Неверная цена"},
      {"SECCODE=SiH6; OPERATION=B; PRICE=100030; QUANTITY=1;", "не торгуется"},
  };
  for (const auto& c : cases) {
    // The account of the first case comes after the default one and wins.
    const std::string text = c.text.starts_with("ACCOUNT") ? Order("") + c.text : Order(c.text);
    // A refused order still leaves a removed row, with its whole quantity as rest and the comment
    // and TRANS_ID from the text.
    const TransactionAnswer answer = exchange.Apply(text, kNow);
    EXPECT_TRUE(answer.refused) << c.text;
    EXPECT_NE(answer.message.find(c.reason), std::string::npos) << answer.message;
    const ExchangeOrder& row = exchange.Orders().back();
    EXPECT_EQ(row.state, "Снята") << c.text;
    EXPECT_EQ(row.rest, row.qtty);
    EXPECT_EQ(row.comment, "Книга_2");
    EXPECT_EQ(row.transId, 50000001);
  }
  EXPECT_TRUE(exchange.Trades().empty());
}

TEST_F(ExchangeTest, ACrossingBuyTakesTheSizeAtTheAskAndTheRestOnTheNextPass) {
  // A buy of 7 at 100050 takes only the 5 standing at the ask, at the ask price of 100030 rather
  // than its limit; 2 stay active.
  const TransactionAnswer answer =
      exchange.Apply(Order("SECCODE=RIH6; OPERATION=B; PRICE=100050; QUANTITY=7;"), kNow);
  ASSERT_FALSE(answer.refused) << answer.message;
  ASSERT_EQ(exchange.Trades().size(), 1u);
  EXPECT_EQ(exchange.Trades()[0].price, 100030);
  EXPECT_EQ(exchange.Trades()[0].qtty, 5);
  EXPECT_EQ(exchange.Trades()[0].order, answer.order);
  EXPECT_EQ(exchange.Trades()[0].comment, "Книга_2");
  EXPECT_EQ(exchange.Orders()[0].rest, 2);
  EXPECT_EQ(exchange.Orders()[0].state, "Активна");

  // The quote is unchanged, so the next pass sees 5 at the ask again and fills the last 2; a third
  // pass has nothing left.
  EXPECT_TRUE(exchange.Match(kNow));
  ASSERT_EQ(exchange.Trades().size(), 2u);
  EXPECT_EQ(exchange.Trades()[1].qtty, 2);
  EXPECT_EQ(exchange.Orders()[0].rest, 0);
  EXPECT_EQ(exchange.Orders()[0].state, "Исполнена");
  EXPECT_FALSE(exchange.Match(kNow));
}

TEST_F(ExchangeTest, OrdersInsideTheSpreadWaitAndTwoSalesShareTheBidSize) {
  // Both at 100020, inside 100010 to 100030, so neither crosses and no trade happens.
  exchange.Apply(Order("SECCODE=RIH6; OPERATION=B; PRICE=100020; QUANTITY=1;"), kNow);
  exchange.Apply(Order("SECCODE=RIH6; OPERATION=S; PRICE=100020; QUANTITY=1;"), kNow);
  EXPECT_TRUE(exchange.Trades().empty());

  // Raising the bid to 100020 lets the waiting sale meet it. The new sale's price is written with
  // a decimal comma, and its pass fills the waiting sale's 1 first, then 4 of its own 5, leaving a
  // rest of 1; the buy at 100020 still lies below the ask.
  quote.bid = 100020;
  exchange.Apply(Order("SECCODE=RIH6; OPERATION=S; PRICE=100000,0; QUANTITY=5;"), kNow);
  // The new sale's pass fills the waiting sale first: both share the 5 standing at the bid.
  ASSERT_EQ(exchange.Trades().size(), 2u);
  EXPECT_EQ(exchange.Trades()[0].qtty, 1);
  EXPECT_EQ(exchange.Trades()[0].price, 100020);
  EXPECT_EQ(exchange.Trades()[1].qtty, 4);
  EXPECT_EQ(exchange.Orders()[2].rest, 1);
  EXPECT_EQ(exchange.Orders()[0].state, "Активна");
}

TEST_F(ExchangeTest, AKillRemovesAnActiveOrderOnlyOnce) {
  const TransactionAnswer placed =
      exchange.Apply(Order("SECCODE=RIH6; OPERATION=B; PRICE=100000; QUANTITY=3;"), kNow);
  const std::string kill =
      "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_2; ORDER_KEY=" + std::to_string(placed.order) +
      "; TRANS_ID=50000002; CLASSCODE=SPBFUT; SECCODE=RIH6; ACTION=KILL_ORDER;";
  const DateTime later = MakeDateTime(MakeDate(2026, 3, 5), 11, 31, 0);
  // The kill keeps the rest of 3 and stamps the kill's time. A second kill of the same order is
  // refused.
  EXPECT_FALSE(exchange.Apply(kill, later).refused);
  EXPECT_EQ(exchange.Orders()[0].state, "Снята");
  EXPECT_EQ(exchange.Orders()[0].timeOff, "11:31:00");
  EXPECT_EQ(exchange.Orders()[0].rest, 3);
  EXPECT_TRUE(exchange.Apply(kill, later).refused);

  // An executed order stays executed.
  const TransactionAnswer filled =
      exchange.Apply(Order("SECCODE=RIH6; OPERATION=B; PRICE=100030; QUANTITY=1;"), kNow);
  ASSERT_EQ(exchange.Orders()[1].state, "Исполнена");
  std::string killFilled = kill;
  killFilled.replace(killFilled.find(std::to_string(placed.order)),
                     std::to_string(placed.order).size(), std::to_string(filled.order));
  EXPECT_TRUE(exchange.Apply(killFilled, later).refused);
  EXPECT_EQ(exchange.Orders()[1].state, "Исполнена");
}

}  // namespace
}  // namespace varnelle::emulator
