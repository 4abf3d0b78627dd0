/*
 * Tests the pure quoting rules against tables of cases written as theoretical price, bid, ask and
 * tick. QuotePrice picks a new order's price from a rule number, a side and the book. BookQuotable
 * decides whether a book suits a new quote at all. QuoteWithinLimit bounds the quote's distance
 * from the theoretical and model prices. DecideRequote and RequotePrice judge an order already
 * working. Each case carries a label that is streamed into its failure message.
 */
#include <gtest/gtest.h>

#include "QuoteRules.h"

namespace varnelle {
namespace {

constexpr TOrderSide kBuy = TOrderSide::osBuy;
constexpr TOrderSide kSell = TOrderSide::osSell;

// With a bid of 101 above a theoretical price of 100, rule 0 buys at bid plus a tick (102), rule 1
// joins the bid at 101, and rule 2 gives ask minus a tick (102). Any rule number outside 0 to 2
// quotes the theoretical price, except when that price lies beyond the ask; then rule 9 buys at
// 104, one tick under the ask of 105.
TEST(QuoteRules, QuotePriceByRuleSideAndBook) {
  struct Case {
    const char* what;
    int rule;
    TOrderSide side;
    TQuoteBook book;
    double expected;
  } cases[] = {
      {"theor inside, rule 0", 0, kBuy, {100, 98, 103, 1}, 100},
      {"theor inside, rule 1", 1, kBuy, {100, 98, 103, 1}, 100},
      {"theor inside, rule 2", 2, kBuy, {100, 98, 103, 1}, 100},
      {"bid above theor, rule 0 betters the bid", 0, kBuy, {100, 101, 103, 1}, 102},
      {"bid above theor, rule 1 joins it", 1, kBuy, {100, 101, 103, 1}, 101},
      {"bid above theor, rule 2 pulled back from the ask", 2, kBuy, {100, 101, 103, 1}, 102},
      {"sale, theor above the ask, rule 0", 0, kSell, {105, 98, 103, 1}, 102},
      {"sale, theor above the ask, rule 1", 1, kSell, {105, 98, 103, 1}, 103},
      {"sale, theor above the ask, rule 2", 2, kSell, {105, 98, 103, 1}, 101},
      {"another rule quotes the theoretical price", 7, kBuy, {100, 98, 103, 1}, 100},
      // One-tick spread: the rules taken as written buy at the ask and sell at the bid.
      {"one-tick spread, buy rule 0 joins the bid", 0, kBuy, {101, 100, 101, 1}, 100},
      {"one-tick spread, buy rule 2 joins the bid", 2, kBuy, {101, 100, 101, 1}, 100},
      {"one-tick spread, sale rule 0 joins the ask", 0, kSell, {100, 100, 101, 1}, 101},
      {"one-tick spread, sale rule 2 joins the ask", 2, kSell, {100, 100, 101, 1}, 101},
      {"theor above the ask, other rule, buy", 9, kBuy, {110, 100, 105, 1}, 104},
      // Off the tick: the exchange would refuse it; rounded toward the passive side.
      {"buy off the tick rounds down", 0, kBuy, {3212.5, 3150, 3300, 10}, 3210},
      {"sale off the tick rounds up", 0, kSell, {3212.5, 3150, 3300, 10}, 3220},
      {"a price on the tick stays", 0, kBuy, {3210, 3150, 3300, 10}, 3210},
      {"decimal ticks: bid + tick is the board's number", 0, kBuy, {0.1, 0.1, 0.3, 0.05}, 0.15},
      {"decimal theor off the tick, sale", 1, kSell, {0.17, 0.1, 0.3, 0.05}, 0.2},
  };
  // EXPECT_EQ compares doubles exactly, so decimal results such as 0.15 and 0.2 must come out
  // equal to those literals, not merely close to them.
  for (const Case& c : cases) EXPECT_EQ(QuotePrice(c.rule, c.side, c.book), c.expected) << c.what;
}

// With a limit of 5 and a theoretical price of 100, a spread of 10 is allowed and 11 is not. The
// bid must exceed 3 ticks, and an ask of 5 ticks is refused. A zero theoretical price, or a bid
// equal to the ask, also rules the book out.
TEST(QuoteRules, BookThatSuitsANewQuote) {
  struct Case {
    const char* what;
    TQuoteBook book;
    double limit;
    bool expected;
  } cases[] = {
      {"ordinary book", {100, 98, 103, 1}, 5, true},
      {"spread exactly 2 x limit % of theor", {100, 95, 105, 1}, 5, true},
      {"spread wider than 2 x limit %", {100, 94, 105, 1}, 5, false},
      {"bid of exactly 3 ticks", {5, 3, 7, 1}, 50, false},
      {"bid of 4 ticks", {5, 4, 7, 1}, 50, true},
      {"ask of exactly 5 ticks", {4.5, 4, 5, 1}, 50, false},
      {"no theoretical price", {0, 98, 103, 1}, 5, false},
      {"crossed book", {100, 103, 103, 1}, 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BookQuotable(c.book, c.limit), c.expected) << c.what;
}

TEST(QuoteRules, QuoteStaysNearTheTheoreticalAndTheModelPrice) {
  const TQuoteBook book{100, 98, 103, 1};  // maxDev = max(5 % of 100, 3 ticks) = 5
  EXPECT_TRUE(QuoteWithinLimit(104, 100, book, 5));
  // The bounds are strict: a quote exactly maxDev away fails, whether measured from the
  // theoretical price or from the model price.
  EXPECT_FALSE(QuoteWithinLimit(105, 100, book, 5)) << "exactly maxDev from theor";
  EXPECT_FALSE(QuoteWithinLimit(100, 95, book, 5)) << "exactly maxDev from the model";
  EXPECT_TRUE(QuoteWithinLimit(100, 95.5, book, 5));
  // Three ticks at least: 1 % of 100 is less.
  EXPECT_TRUE(QuoteWithinLimit(102, 100, book, 1));
  EXPECT_FALSE(QuoteWithinLimit(103, 100, book, 1));
}

TEST(QuoteRules, CancelAWorkingOrder) {
  const DateTime placed = MakeDateTime(MakeDate(2024, 3, 5), 10, 0, 0);
  // Times are given in seconds after placement, so FTimeIn is 60 and FTimeOut is 600.
  const auto at = [&](int seconds) { return placed + std::chrono::seconds(seconds); };
  // FDeviation 2 % of 101 = 2.02 (the deviation limit), FTimeIn 1 min, FTimeOut 10 min.
  const TMarketMakerParams p{
      .FActive = 1, .FDeviation = 2, .FLimit = 5, .FTimeOut = 10, .FTimeIn = 1, .FAlgo = 0};
  struct Case {
    const char* what;
    TOrderSide side;
    double own;
    TQuoteBook book;
    DateTime now;
    bool cancel;
  } cases[] = {
      {"buy at 100 near theor 101 stays", kBuy, 100, {101, 100, 103, 1}, at(120), false},
      {"overtaken: bid rose above it", kBuy, 100, {101, 101, 103, 1}, at(120), true},
      {"overtaken but not older than FTimeIn", kBuy, 100, {101, 101, 103, 1}, at(30), false},
      {"overtaken at exactly FTimeIn", kBuy, 100, {101, 101, 103, 1}, at(60), false},
      {"overtaken just after FTimeIn", kBuy, 100, {101, 101, 103, 1}, at(61), true},
      {"right price, exactly FTimeOut old", kBuy, 100, {101, 100, 103, 1}, at(600), false},
      {"right price, older than FTimeOut", kBuy, 100, {101, 100, 103, 1}, at(601), true},
      {"drifted 3 from theor 103", kBuy, 100, {103, 99, 106, 1}, at(120), true},
      {"drifted, but it is where it should stand", kBuy, 100, {105, 99, 101, 1}, at(120), false},
      {"sale undercut: ask below it", kSell, 103, {101, 99, 102, 1}, at(120), true},
      {"sale at the ask stays", kSell, 102, {101, 99, 102, 1}, at(120), false},
      {"no theoretical price: never", kBuy, 100, {0, 101, 103, 1}, at(900), false},
  };
  for (const Case& c : cases) {
    // The working order is given as side, price and placement time, and only the Cancel flag of
    // the decision is checked.
    const TRequoteDecision d = DecideRequote({c.side, c.own, placed}, c.book, p, c.now);
    EXPECT_EQ(d.Cancel, c.cancel) << c.what;
  }
}

// The same buy at 100 moves to 101 or stays at 100 depending on the book, and a buy at 99 under a
// bid of 100 moves up to 101.
TEST(QuoteRules, NewPriceOfAWorkingOrder) {
  // Where a buy at 100 should stand: it keeps its place as the best bid, else betters it.
  EXPECT_EQ(RequotePrice(kBuy, 100, {101, 100, 103, 1}), 101);
  EXPECT_EQ(RequotePrice(kBuy, 100, {99, 100, 103, 1}), 100);
  EXPECT_EQ(RequotePrice(kBuy, 99, {99, 100, 103, 1}), 101);
  // One tick of spread: never at the ask.
  EXPECT_EQ(RequotePrice(kBuy, 99, {102, 100, 101, 1}), 100);
  EXPECT_EQ(RequotePrice(kSell, 103, {100, 100, 101, 1}), 101);
}

}  // namespace
}  // namespace varnelle
