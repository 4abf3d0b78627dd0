/*
 * Checks the text helpers of the transaction layer: picking a class code from a security code,
 * writing a price with a decimal comma, building new-order and kill-order lines, reading a
 * strategy number from an order comment, and issuing transaction numbers. The order lines reuse
 * the class-code rule and the price format, so a change to either also breaks the byte-exact line
 * expectations here.
 */
#include <gtest/gtest.h>

#include "TransanctionTexts.h"

namespace varnelle {
namespace {

// The cases expect SPBFUT for codes of up to four characters, the empty code included, and SPBOPT
// for anything longer, so the five-character "RIZ5A" is already SPBOPT.
TEST(TransanctionTexts, ClassCodeByCodeLength) {
  struct Case {
    const char* code;
    const char* classCode;
  } cases[] = {{"RIZ5", "SPBFUT"}, {"RI150000BL5", "SPBOPT"}, {"BR65BL4", "SPBOPT"},
               {"SiH4", "SPBFUT"}, {"RIZ5A", "SPBOPT"},       {"", "SPBFUT"}};
  for (const Case& c : cases) EXPECT_EQ(GetClassCodeForts(c.code), c.classCode) << c.code;
}

// 75.4 + 0.05 is not exactly 75.45 in binary, so its case depends on the price being rounded to
// the given digits; "65,30" shows padding to the digits, "0,001" keeps the leading zero, and 0
// digits writes no comma.
TEST(TransanctionTexts, PriceInTheCodesDigitsWithDecimalComma) {
  struct Case {
    double price;
    int digits;
    const char* text;
  } cases[] = {{75.4 + 0.05, 2, "75,45"}, {250, 0, "250"},        {11.125, 3, "11,125"},
               {150000, 0, "150000"},     {65.3, 2, "65,30"},     {0.001, 3, "0,001"},
               {2350, 0, "2350"},         {1234567, 0, "1234567"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatTransanctionPrice(c.price, c.digits), c.text) << c.price;
}

// TYPE=L and ACTION=NEW_ORDER are fixed, CLASSCODE follows the class-code rule, OPERATION is B for
// a buy and S for a sale, and PRICE uses the price format; each field ends in a semicolon and
// fields are joined by one space.
TEST(TransanctionTexts, NewOrderToTheByte) {
  EXPECT_EQ(MakeNewOrderText({.Account = "SPBFUT00abc",
                              .ClientCode = "Book1_2",
                              .TransId = 50000001,
                              .SecCode = "RI150000BL5",
                              .Buy = true,
                              .Price = 2350,
                              .Digits = 0,
                              .Qtty = 3}),
            "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_2; TYPE=L; TRANS_ID=50000001; "
            "CLASSCODE=SPBOPT; SECCODE=RI150000BL5; ACTION=NEW_ORDER; OPERATION=B; "
            "PRICE=2350; QUANTITY=3;");
  EXPECT_EQ(MakeNewOrderText({.Account = "A1",
                              .ClientCode = "X_0",
                              .TransId = 50000007,
                              .SecCode = "BRF4",
                              .Buy = false,
                              .Price = 75.45,
                              .Digits = 2,
                              .Qtty = 1}),
            "ACCOUNT=A1; CLIENT_CODE=X_0; TYPE=L; TRANS_ID=50000007; CLASSCODE=SPBFUT; "
            "SECCODE=BRF4; ACTION=NEW_ORDER; OPERATION=S; PRICE=75,45; QUANTITY=1;");
}

// A kill line has ORDER_KEY and no TYPE, OPERATION, PRICE or QUANTITY.
TEST(TransanctionTexts, KillOrderToTheByte) {
  EXPECT_EQ(MakeKillOrderText({.Account = "SPBFUT00abc",
                               .ClientCode = "Book1_2",
                               .OrderKey = 1234567890,
                               .TransId = 50000002,
                               .SecCode = "RIZ5"}),
            "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_2; ORDER_KEY=1234567890; "
            "TRANS_ID=50000002; CLASSCODE=SPBFUT; SECCODE=RIZ5; ACTION=KILL_ORDER;");
  // Exchange order numbers pass 2^32.
  EXPECT_NE(MakeKillOrderText({.Account = "A",
                               .ClientCode = "B_0",
                               .OrderKey = 12345678901234,
                               .TransId = 1,
                               .SecCode = "RIZ5"})
                .find("ORDER_KEY=12345678901234;"),
            std::string::npos);
}

// A comment belongs to the card only if it opens with the trader id, compared without case even in
// Cyrillic, then an underscore. The cases skip a slash, give 0 for an empty comment or a tail that
// is not a whole number, and nullopt for anything before the id or no underscore.
TEST(TransanctionTexts, CommentBelongsToTheCardOnlyWhenItStartsWithItsId) {
  struct Case {
    const char* comment;
    const char* traderId;
    std::optional<int> strategy;
  } cases[] = {
      {"Book1_3", "Book1", 3},
      {"book1_3", "Book1", 3},
      {"Book1_3/", "Book1", 3},
      {"Book1_/12", "Book1", 12},
      {"", "Book1", 0},
      {"Book1_x", "Book1", 0},
      {"Other_3", "Book1", std::nullopt},
      {"MyBook1_3", "Book1", std::nullopt},
      {"XBook1_3", "Book1", std::nullopt},
      {"3Book1_", "Book1", std::nullopt},
      {"Book1", "Book1", std::nullopt},
      {"Мой портфель_4", "мой портфель", 4},
      {"Book1_2_5", "Book1", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommentStrategyId(c.comment, c.traderId), c.strategy) << c.comment;
}

// A fresh counter hands out 50000001 first, and Taken counts the numbers issued.
TEST(TransanctionTexts, NumbersNeverRestart) {
  TransIdCounter counter;
  EXPECT_EQ(counter.Next(), 50000001);
  EXPECT_EQ(counter.Next(), 50000002);
  EXPECT_EQ(counter.Taken(), 2);
  // The process's counter is one object for every card.
  EXPECT_EQ(&ProcessTransIdCounter(), &ProcessTransIdCounter());
}

}  // namespace
}  // namespace varnelle
