/*
 * Tests of the market-making robot run through RobotTestCard: each test builds a fresh QuotedCard,
 * adds portfolio rows with a plan and an executed quantity, and then calls Pass (the robot's
 * quoting pass) or ProcessPositionList (which reads the order and trade tables set by Orders and
 * Trades). It then checks the orders and kills sent, the log lines and the portfolio cells. Fill
 * quantities follow the fall of an order's rest in the order table, while opening prices come from
 * the trade table, so tests feed the two tables apart and in varying order. Time moves only
 * through Seconds and Minutes, which is how the time-outs are reached. Table-driven tests tag each
 * failure with the case's what text.
 */
#include <gtest/gtest.h>

#include "NumberFormat.h"
#include "RobotTestCard.h"

namespace varnelle {
namespace {

using robot_test::kCall;
using robot_test::OrderRow;
using robot_test::RobotTestCard;
using robot_test::TradeRow;

constexpr const char* kCall105 = "RI105000BC4";

// Builds one trade-table row; title and security code are both set to the code, which defaults to
// the main call.
TradeRow Trade(double number, double order, double price, double qtty,
               const std::string& code = kCall) {
  TradeRow t;
  t.title = t.secCode = code;
  t.number = number;
  t.order = order;
  t.price = price;
  t.qtty = qtty;
  return t;
}

// A card with the call quoted 60 below and 90 above its theoretical price.
struct QuotedCard : RobotTestCard {
  // Read once when the card is built; tests compare order prices with this value by exact
  // equality.
  double theor = CallTheor();
  QuotedCard() {
    EXPECT_GT(CallTheor(105000), 200);  // a spread of 20 is quotable
    Quote(kCall, theor, theor - 60, theor + 90);
    const double theor105 = CallTheor(105000);
    // The second call gets a book of its own, so tests that add its row can expect it to be quoted
    // as well.
    Quote(kCall105, theor105, theor105 - 10, theor105 + 10);
  }
  // Tests that may see an empty active-order list assert its size before calling this.
  const TOrderMarketMakerItem& Order(std::size_t i = 0) const { return maker.ActiveOrders()[i]; }
};

TEST(MarketMaker, OneGroupOfPositionsIsWorkedAtATime) {
  struct Case {
    const char* what;
    std::string group1, group2;
    int orders;
  } cases[] = {
      {"groups 1 and 2: only the first group", "1", "2", 1},
      {"the same group: both", "1", "1", 2},
      // An empty group is a group of its own, not "no group met yet".
      {"empty group first, then 1: only the empty group", "", "1", 1},
  };
  // Each case gets a fresh card. The first order is the main call's buy of 10 at theor in every
  // case, so the group rule only decides whether the second row is quoted as well.
  for (const Case& c : cases) {
    QuotedCard t;
    t.AddRow(kCall, 10, 0, c.group1);
    t.AddRow(kCall105, 5, 0, c.group2, "Call", "105 000");
    t.Pass();
    ASSERT_EQ(static_cast<int>(t.maker.ActiveOrders().size()), c.orders) << c.what;
    EXPECT_EQ(t.Order().SecCode, kCall) << c.what;
    EXPECT_EQ(t.Order().Qtty, 10) << c.what;
    EXPECT_EQ(t.Order().Operation, "Купля") << c.what;
    EXPECT_EQ(t.Order().Price, t.theor) << c.what;
  }
}

TEST(MarketMaker, QuotingFollowsTheRemainder) {
  struct Case {
    const char* what;
    int plan, executed;
    const char* operation;  // nullptr: nothing sent
    int qtty;
  } cases[] = {
      {"long plan, nothing done", 10, 0, "Купля", 10},
      {"long plan, partly done", 10, 4, "Купля", 6},
      {"short plan", -5, -1, "Продажа", 4},
      {"done", 10, 10, nullptr, 0},
      // Taken literally: the plan's side with the remainder's size, a BUY of 2.
      {"beyond the plan", 10, 12, nullptr, 0},
      {"beyond a short plan", -5, -7, nullptr, 0},
  };
  // The remainder is plan minus executed: 10 - 4 gives a buy of 6, and -5 - (-1) = -4 gives a sale
  // of 4. A remainder that is zero or past the plan, as 10 - 12 = -2, sends nothing at all.
  for (const Case& c : cases) {
    QuotedCard t;
    t.AddRow(kCall, c.plan, c.executed);
    t.Pass();
    if (c.operation == nullptr) {
      EXPECT_EQ(t.NewOrders(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(t.maker.ActiveOrders().size(), 1u) << c.what;
    EXPECT_EQ(t.Order().Operation, c.operation) << c.what;
    EXPECT_EQ(t.Order().Qtty, c.qtty) << c.what;
  }
}

TEST(MarketMaker, RunPositionFollowsRemainderAndConfirmedDirection) {
  const TOrderSide buy = TOrderSide::osBuy, sell = TOrderSide::osSell;
  struct Case {
    const char* what;
    int plan, executed;
    TOrderSide confirmed;
    int qtty;
    double price;
    const char* operation;  // nullptr: nothing sent
    int sentQtty;
    double sentPrice;
  } cases[] = {
      {"buy the rest at the trader's price", 10, 4, buy, 6, 3210, "Купля", 6, 3210},
      {"no more than the remainder, price to the tick", 10, 4, buy, 20, 3213, "Купля", 6, 3210},
      {"sale rounds up", -5, -1, sell, 2, 3207, "Продажа", 2, 3210},
      // Taken literally: a BUY of 2 for a position already over-bought.
      {"beyond the plan", 10, 12, buy, 2, 3210, nullptr, 0, 0},
      {"beyond the plan, sale asked", 10, 12, sell, 2, 3210, nullptr, 0, 0},
      {"direction against the remainder", 10, 4, sell, 6, 3210, nullptr, 0, 0},
      {"nothing left", 10, 10, buy, 1, 3210, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    QuotedCard t;
    const int row = t.AddRow(kCall, c.plan, c.executed);
    // Returns -1 when nothing is sent and a positive trans id otherwise. The quantity is capped by
    // the remainder, so 20 asked on a remainder of 6 sends 6. Buy prices go down to the tick and
    // sale prices go up, as 3213 to 3210 and 3207 to 3210.
    const int transId =
        t.maker.RunPosition(t.strategy, t.portfel, row, c.price, c.qtty, c.confirmed);
    if (c.operation == nullptr) {
      EXPECT_EQ(transId, -1) << c.what;
      EXPECT_EQ(t.NewOrders(), 0) << c.what;
      continue;
    }
    ASSERT_GT(transId, 0) << c.what;
    EXPECT_EQ(t.Order().Operation, c.operation) << c.what;
    EXPECT_EQ(t.Order().Qtty, c.sentQtty) << c.what;
    EXPECT_EQ(t.Order().Price, c.sentPrice) << c.what;
  }
}

TEST(MarketMaker, PartialFillsTenSixZero) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  // A row carrying exchange number 1001 and rest 10 binds that number to the order but fills
  // nothing; fills are the fall in rest, so 10 to 6 gives 4.
  t.Orders({t.RowOf(id, 1001, 10, "Активна")});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "0");
  EXPECT_EQ(t.Order().OrderNumber, 1001);

  t.Orders({t.RowOf(id, 1001, 6, "Активна")});
  t.Trades({Trade(5001, 1001, t.theor, 4)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "4");
  EXPECT_EQ(t.Cell(pcBalance, row), "6");
  EXPECT_EQ(t.Order().RestQtty, 6);

  t.Orders({t.RowOf(id, 1001, 0, "Исполнена")});
  t.Trades({Trade(5002, 1001, t.theor - 10, 6)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "10");
  EXPECT_EQ(t.Cell(pcBalance, row), "0");
  // (4 x theor + 6 x (theor - 10)) / 10
  EXPECT_EQ(t.Cell(pcOpenPrice, row), FormatGeneral(t.theor - 6));
  EXPECT_TRUE(t.maker.ActiveOrders().empty());
  ASSERT_EQ(t.maker.LogOrders().size(), 1u);
  EXPECT_EQ(t.maker.LogOrders()[0].Status, "Исполнена");
  // No time has passed since the card was built, so the log's execution time is the card's current
  // time.
  EXPECT_EQ(t.maker.LogOrders()[0].TimeEx, t.now);
  // Nothing more to do for the position.
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);
}

// The terminal sends its order table and its trade table apart: the order may be done before
// its trades have come, and the opening price is their average.
TEST(MarketMaker, ADoneOrderWaitsForItsTradesThenForTheTimeOutAtMost) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  t.Orders({t.RowOf(id, 1001, 0, "Исполнена")});
  t.Trades({Trade(5001, 1001, t.theor, 5)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "10");
  EXPECT_EQ(t.Cell(pcOpenPrice, row), FormatGeneral(t.theor));
  // The order table alone already makes the fill 10, but the opening price rests on the single
  // trade seen so far, and the order stays active until its trades add up.
  ASSERT_EQ(t.maker.ActiveOrders().size(), 1u);

  t.Trades({Trade(5001, 1001, t.theor, 5), Trade(5002, 1001, t.theor - 20, 5)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "10");
  // (5 x theor + 5 x (theor - 20)) / 10 = theor - 10; once the trades cover the order it leaves
  // the active list.
  EXPECT_EQ(t.Cell(pcOpenPrice, row), FormatGeneral(t.theor - 10));
  EXPECT_TRUE(t.maker.ActiveOrders().empty());

  // Trades that never come hold the order back only for the answer time-out.
  QuotedCard u;
  const int row2 = u.AddRow(kCall, 10);
  u.Pass();
  u.Orders({u.RowOf(u.Order().TransId, 1001, 0, "Исполнена")});
  u.maker.ProcessPositionList();
  EXPECT_EQ(u.Cell(pcQttyFact, row2), "10");
  ASSERT_EQ(u.maker.ActiveOrders().size(), 1u);
  // With no trades ever arriving, 61 seconds is enough to pass the time-out, and the order then
  // goes to the log as done.
  u.Seconds(61);
  u.maker.ProcessPositionList();
  EXPECT_TRUE(u.maker.ActiveOrders().empty());
  EXPECT_EQ(u.maker.LogOrders().at(0).Status, "Исполнена");
}

TEST(MarketMaker, AFullFillOfAPartOrderCountsWhatWasFilled) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  // A part order of 3 against a plan of 10, so its status of done has to count as 3 filled.
  const int id = t.maker.RunPosition(t.strategy, t.portfel, row, t.theor, 3, TOrderSide::osBuy);
  t.Orders({t.RowOf(id, 1001, 0, "Исполнена")});
  t.Trades({Trade(5001, 1001, t.theor, 3)});
  t.maker.ProcessPositionList();
  // Taken literally the whole plan would show as done.
  EXPECT_EQ(t.Cell(pcQttyFact, row), "3");
  EXPECT_EQ(t.Cell(pcBalance, row), "7");
}

TEST(MarketMaker, FillsComeFromTheCumulativeQuantityAcrossRequotesAndSkippedPasses) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  const int a = t.Order().TransId;
  // Two table changes, the robot sees only the second: 7 filled, not 3.
  t.Orders({t.RowOf(a, 1001, 6, "Активна")});
  t.Orders({t.RowOf(a, 1001, 3, "Активна")});
  t.Trades({Trade(5001, 1001, t.theor, 4), Trade(5002, 1001, t.theor, 3)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "7");
  // The same table again adds nothing.
  const int changes = t.changes;
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.changes, changes);
  EXPECT_EQ(t.Cell(pcQttyFact, row), "7");

  // A cancelled row takes the order off the active list, and its rest of 3 stays as the position's
  // balance.
  t.Orders({t.RowOf(a, 1001, 3, "Снята")});
  t.maker.ProcessPositionList();
  EXPECT_TRUE(t.maker.ActiveOrders().empty());
  EXPECT_EQ(t.Cell(pcBalance, row), "3");

  // The re-quote works the rest; its fills are written however they come.
  t.Pass();
  ASSERT_EQ(t.maker.ActiveOrders().size(), 1u);
  const int b = t.Order().TransId;
  EXPECT_EQ(t.Order().Qtty, 3);
  // The rest falls from 3 to 2 with no trade rows, and the fill is still written: 7 + 1 = 8.
  t.Orders({t.RowOf(b, 1002, 2, "Активна")});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "8");
  t.Orders({t.RowOf(b, 1002, 1, "Активна")});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "9");
  t.Orders({t.RowOf(b, 1002, 0, "Исполнена")});
  t.Trades({Trade(5003, 1002, t.theor - 10, 3)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcQttyFact, row), "10");
  EXPECT_EQ(t.Cell(pcBalance, row), "0");
  // (7 x theor + 3 x (theor - 10)) / 10
  EXPECT_EQ(t.Cell(pcOpenPrice, row), FormatGeneral(t.theor - 3));
}

TEST(MarketMaker, OneKillPerOrderResentOnlyAfterItsTimeOut) {
  QuotedCard t;
  t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  t.Orders({t.RowOf(id, 1001, 10, "Активна")});
  t.Quote(kCall, t.theor, t.theor + 10, t.theor + 90);  // the bid overtakes it
  // After a minute the bid at theor + 10 beats the order at theor, so one kill goes out and the
  // new price logged is theor + 20.
  t.Minutes(1);
  t.Pass();
  EXPECT_EQ(t.Kills(), 1);
  EXPECT_TRUE(t.Logged("Снятие заявки " + std::to_string(id) + ", текущая цена - " +
                       FormatGeneral(t.theor) + ", новая цена - " + FormatGeneral(t.theor + 20)));
  t.Seconds(30);
  t.Pass();
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Kills(), 1);
  t.Seconds(30);  // exactly the time-out
  t.Pass();
  EXPECT_EQ(t.Kills(), 1);
  // One second past the time-out, the kill is sent again and logged as a repeat.
  t.Seconds(1);
  t.Pass();
  EXPECT_EQ(t.Kills(), 2);
  EXPECT_TRUE(t.Logged("Повторное снятие заявки " + std::to_string(id)));
  // Removed: the position is quoted anew.
  t.Orders({t.RowOf(id, 1001, 10, "Снята")});
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 2);
  ASSERT_EQ(t.maker.LogOrders().size(), 1u);
  EXPECT_EQ(t.maker.LogOrders()[0].Status, "Снята");
  // The re-quote betters the bid of theor + 10 by a tick.
  EXPECT_EQ(t.Order().Price, t.theor + 20);
}

TEST(MarketMaker, StopWithoutExchangeNumberWaitsForTheRowThenCancels) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  const int position = t.maker.PositionIdOfRow(t.strategy.Id, t.portfel, row);
  // The order has no exchange number yet, so the stop can only be sent once its row arrives.
  EXPECT_EQ(t.maker.StopPosition(t.strategy.Id, position), TRemoveResult::rrOnArrival);
  EXPECT_TRUE(t.Logged("Ошибка при снятии заявки. Номер заявки не определен: "));
  // Taken literally the order would be gone though it may be live.
  ASSERT_EQ(t.maker.ActiveOrders().size(), 1u);
  // While the stop waits, the order still holds its position, so no second order is sent.
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);

  // Once the row brings number 1001 the kill goes out, and the trade of 3 is counted.
  t.Orders({t.RowOf(id, 1001, 7, "Активна")});
  t.Trades({Trade(5001, 1001, t.theor, 3)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Kills(), 1);
  EXPECT_EQ(t.Cell(pcQttyFact, row), "3");
  // Until the removal is confirmed the order stays, and so does its position's claim.
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);
  ASSERT_EQ(t.maker.ActiveOrders().size(), 1u);
  t.Orders({t.RowOf(id, 1001, 7, "Снята")});
  t.maker.ProcessPositionList();
  EXPECT_TRUE(t.maker.ActiveOrders().empty());
  EXPECT_EQ(t.Cell(pcQttyFact, row), "3");
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 2);
  // After the removal is confirmed, the re-quote works the remaining 7 of the 10.
  EXPECT_EQ(t.Order().Qtty, 7);
}

TEST(MarketMaker, OrdersOfAnEarlierRunAreCancelledFirstAndNeverTakenForNewOnes) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  // This morning's run, numbered from 50000001 as every run is.
  OrderRow executed;
  executed.title = executed.secCode = kCall;
  executed.number = 900.0;
  executed.price = t.theor;
  executed.rest = 0.0;
  executed.status = "Исполнена";
  executed.transId = 50000002;
  OrderRow working = executed;
  working.number = 901.0;
  working.rest = 10.0;
  working.status = "Активна";
  working.transId = 50000003;
  // Both rows carry trans ids from an earlier run, and the row still working is the one that must
  // be cancelled.
  t.Orders({executed, working});

  t.Pass();
  // Nothing new is sent while the earlier run's order is still working.
  EXPECT_EQ(t.NewOrders(), 0);
  EXPECT_EQ(t.Kills(), 1);  // takes TRANS_ID 50000001
  EXPECT_TRUE(t.Logged("Снятие заявки прежнего запуска 901"));
  // A second pass sends no second kill for the same order.
  t.Pass();
  EXPECT_EQ(t.Kills(), 1);

  working.status = "Снята";
  t.Orders({working});
  t.Pass();
  ASSERT_EQ(t.NewOrders(), 1);
  // The new order's trans id is the same as the earlier run's executed row.
  EXPECT_EQ(t.Order().TransId, 50000002);
  t.maker.ProcessPositionList();
  // This morning's executed order with the same number is not this order.
  EXPECT_EQ(t.Cell(pcQttyFact, row), "0");
  EXPECT_EQ(t.Order().Status, "Активна");
  EXPECT_EQ(t.Order().OrderNumber, 0);
  t.Orders({t.RowOf(50000002, 1001, 10, "Активна")});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Order().OrderNumber, 1001);
}

TEST(MarketMaker, ALostTransactionIsCountedNotResent) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  // The order has no exchange number yet, so the removal waits for its row.
  EXPECT_EQ(t.maker.RemovePosition(id), TRemoveResult::rrOnArrival);
  t.Seconds(60);
  // At exactly 60 seconds no error is counted yet; one second more counts it once.
  t.Pass();
  EXPECT_EQ(t.maker.FoundErrors(), 0);
  t.Seconds(1);
  t.Pass();
  EXPECT_EQ(t.maker.FoundErrors(), 1);
  EXPECT_TRUE(t.Logged("Заявка " + std::to_string(id) + " (" + kCall));
  // Minutes later the count stays at 1 and nothing is resent, while the order's own FoundError
  // counter keeps rising.
  t.Minutes(5);
  t.Pass();
  EXPECT_EQ(t.maker.FoundErrors(), 1);
  EXPECT_EQ(t.NewOrders(), 1);
  EXPECT_GT(t.maker.ActiveOrders()[0].FoundError, 2);

  // Past the count the window is asked for once, not on every further pass.
  EXPECT_FALSE(t.maker.AttentionNeeded());
  // This loop ends only because each ProcessPositionList call raises the order's FoundError
  // counter until it exceeds FoundErrorValue.
  while (t.maker.ActiveOrders()[0].FoundError <= TMarketMaker::FoundErrorValue)
    t.maker.ProcessPositionList();
  EXPECT_TRUE(t.maker.AttentionNeeded());
  t.maker.AcknowledgeAttention();
  t.maker.ProcessPositionList();
  EXPECT_FALSE(t.maker.AttentionNeeded());

  // The trader drops it; should its row still come, it is cancelled and its fill kept.
  EXPECT_EQ(t.maker.RemovePosition(id), TRemoveResult::rrDropped);
  EXPECT_TRUE(t.maker.ActiveOrders().empty());
  // A late row for the dropped trans id, with rest 8 of 10, leads to a kill and a fill of 2.
  t.Orders({[&] {
    OrderRow r;
    r.title = r.secCode = kCall;
    r.number = 1001.0;
    r.price = t.theor;
    r.qtty = 10.0;
    r.rest = 8.0;
    r.transId = id;
    return r;
  }()});
  t.Trades({Trade(5001, 1001, t.theor, 2)});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Kills(), 1);
  EXPECT_EQ(t.Cell(pcQttyFact, row), "2");
}

TEST(MarketMaker, DeletingARowAboveNeitherRequotesNorLosesTheFill) {
  QuotedCard t;
  t.AddRow(kCall105, 1, 1, "0", "Call", "105 000");  // done
  t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  // Deleting row 1 moves the working position up to row 1, and its order must follow it there.
  t.portfel.DeleteRow(1);
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);
  t.Orders({t.RowOf(id, 1001, 6, "Активна")});
  t.maker.ProcessPositionList();
  EXPECT_EQ(t.Cell(pcCode, 1), kCall);
  // The rest falls from 10 to 6, so 4 is written to the row the position now sits on.
  EXPECT_EQ(t.Cell(pcQttyFact, 1), "4");
  EXPECT_EQ(t.Cell(pcBalance, 1), "6");
}

TEST(MarketMaker, ARemovedPositionsOrderIsCancelledAndItsFillWrittenNowhereElse) {
  QuotedCard t;
  t.AddRow(kCall, 10);
  const int other = t.AddRow(kCall105, 5, 0, "0", "Call", "105 000");
  t.Pass();
  const int id = t.Order().TransId;
  t.Orders({t.RowOf(id, 1001, 10, "Активна")});
  t.portfel.DeleteRow(1);
  t.maker.ProcessPositionList();
  // The order of the deleted row is killed.
  EXPECT_EQ(t.Kills(), 1);
  t.Orders({t.RowOf(id, 1001, 6, "Снята")});
  t.maker.ProcessPositionList();
  // The other position now sits one row higher, and the 4 filled before the cancel go only to the
  // log.
  EXPECT_EQ(t.Cell(pcQttyFact, other - 1), "0");
  EXPECT_TRUE(t.Logged("Исполнение 4 по заявке " + std::to_string(id)));
}

TEST(MarketMaker, SilentWhenTheCardSaysSo) {
  struct Case {
    const char* what;
    bool ready, packing;
    int active;
  } cases[] = {
      {"orders not ready", false, false, 1},
      {"portfolio being compressed", true, true, 1},
      {"market making off", true, false, 0},
  };
  for (const Case& c : cases) {
    QuotedCard t;
    t.AddRow(kCall, 10);
    t.ready = c.ready;
    t.packing = c.packing;
    t.strategy.MarketMaker.FActive = c.active;
    // Pass returns false in every case, and no order leaves.
    EXPECT_FALSE(t.Pass());
    EXPECT_EQ(t.NewOrders(), 0) << c.what;
  }
}

TEST(MarketMaker, NoQuoteIntoAThinOrFarBook) {
  struct Case {
    const char* what;
    double bid, ask;  // around the theoretical price
    int orders;
  } cases[] = {
      {"ordinary", -60, 90, 1},
      {"spread wider than 2 x FLimit %", -400, 400, 0},
  };
  for (const Case& c : cases) {
    QuotedCard t;
    t.Quote(kCall, t.theor, t.theor + c.bid, t.theor + c.ask);
    t.AddRow(kCall, 10);
    t.Pass();
    EXPECT_EQ(t.NewOrders(), c.orders) << c.what;
  }
  // A model price far from the board's theoretical price: no quote.
  QuotedCard t;
  // A changed base moves the model price away from the board's theoretical price.
  t.base = 90000;
  t.AddRow(kCall, 10);
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 0);
}

TEST(MarketMaker, AFillWaitsWhileThePortfolioIsReloaded) {
  QuotedCard t;
  t.AddRow(kCall, 10);
  t.Pass();
  const int id = t.Order().TransId;
  t.Orders({t.RowOf(id, 1001, 10, "Активна")});
  t.maker.ProcessPositionList();
  // The card switches strategies: the grid is emptied, a fill comes, the grid comes back.
  t.portfel.SetRowCount(2);
  // Row 1 is blank, so no position matches the order while the fill arrives.
  t.portfel.SetRowCells(1, std::vector<std::string>(kPortfelColumnCount));
  t.Orders({t.RowOf(id, 1001, 6, "Активна")});
  t.maker.ProcessPositionList();
  // The blank grid is not taken as a removed position, so no kill is sent, and the fill is held
  // back, not written.
  EXPECT_EQ(t.Kills(), 0);
  EXPECT_EQ(t.Cell(pcQttyFact, 1), "");
  t.portfel.SetRowCount(1);
  t.AddRow(kCall, 10);
  t.maker.ProcessPositionList();
  // With the row back, the held fill of 4 (10 - 6) is written, and the next pass sends no second
  // order.
  EXPECT_EQ(t.Cell(pcQttyFact, 1), "4");
  EXPECT_EQ(t.Kills(), 0);
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);
}

TEST(MarketMaker, RunPositionWaitsForAnEarlierRunsOrder) {
  QuotedCard t;
  const int row = t.AddRow(kCall, 10);
  OrderRow working;
  working.title = working.secCode = kCall;
  working.number = 901.0;
  working.transId = 50000001;
  t.Orders({working});
  // The earlier run's row with the same security blocks the new order.
  EXPECT_EQ(t.maker.RunPosition(t.strategy, t.portfel, row, t.theor, 10, TOrderSide::osBuy), -1);
  EXPECT_EQ(t.NewOrders(), 0);
  t.ready = false;
  working.status = "Снята";
  t.Orders({working});
  // Even after that row is cancelled, nothing is sent while the orders are not ready.
  EXPECT_EQ(t.maker.RunPosition(t.strategy, t.portfel, row, t.theor, 10, TOrderSide::osBuy), -1);
  t.ready = true;
  EXPECT_GT(t.maker.RunPosition(t.strategy, t.portfel, row, t.theor, 10, TOrderSide::osBuy), 0);
}

}  // namespace
}  // namespace varnelle
