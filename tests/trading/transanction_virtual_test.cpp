/*
 * Drives the transaction manager's simulated exchange in a replay: a card whose live Init fails is
 * switched to simulation, orders are placed through BuyMarket and SellMarket, sent on a 200 ms
 * clock tick, and filled by ProcessVirtualOrderList against the host's quote at a simulated date
 * and time. A scripted random source picks which fill rule applies, so each test reaches one
 * branch, while a seeded source checks that whole replays repeat. The tests cover order fields,
 * price rules, partial fills, removals, the order sink interface, and what a replay must leave
 * untouched.
 */
#include <gtest/gtest.h>

#include <deque>

#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Contract;
using test_support::TempFolder;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TransanctionTestHost;
using namespace std::chrono_literals;

// Draws chosen by the test, to reach each fill rule; lo once the script is spent.
class ScriptedDraws : public VirtualExchangeRandom {
 public:
  // Records every range asked for, so a test can check the bounds the exchange used; the scripted
  // value is returned whatever the range.
  int Draw(int lo, int hi) override {
    asked.push_back({lo, hi});
    if (script.empty()) return lo;
    const int value = script.front();
    script.pop_front();
    return value;
  }
  std::deque<int> script;
  std::vector<std::pair<int, int>> asked;
};

const DateTime kReplayStart = MakeDateTime(MakeDate(2024, 3, 5), 10, 0, 0);

// A card in a replay: its terminal folder has no transaction file, so the live Init fails.
struct ReplayCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TempFolder terminal;
  ScriptedDraws draws;
  // Declared after host, counter and draws, so all three exist when the manager is built with them
  // and when Init runs.
  TTransanctionManager manager{host, counter};

  explicit ReplayCard(const std::string& traderId = "Book1") {
    host.simulation = true;
    // priceStep 2 makes each Volume price × quantity × 2, for example 2350 × 3 × 2 = 14100.
    host.priceStep = 2;
    // AReplayWritesNoJournal checks that this path is still absent after a fill.
    host.journalFolder = terminal.File("journal");
    // Set before Init; it stays the scripted source unless a test replaces it.
    manager.SetVirtualRandom(draws);
    manager.Init(TextFileParams(terminal.Path().string(), traderId));
    // Simulation is switched on after the failed Init, and AReplayTradesWithoutALiveTerminal shows
    // that the Init result still stands once simulation is off.
    manager.SetSimulationMode(true);
    manager.SetSimulationDateTime(kReplayStart);
  }
  // The order reaches the exchange on the next send tick.
  const TOrderListDdeItem& Place(bool buy, double price, int qtty, int strategy = 0) {
    const int transId = buy ? manager.BuyMarket(strategy, Contract("RI150000BL5"), qtty, price, 0)
                            : manager.SellMarket(strategy, Contract("RI150000BL5"), qtty, price, 0);
    // A refused order returns -1, so a positive id means the manager took it.
    EXPECT_GT(transId, 0);
    host.clock.Advance(200ms);
    // The reference points into the manager's order list, at the order just sent.
    return manager.GetOrderList().back();
  }
  void Step(std::chrono::seconds since) {
    // Times count from kReplayStart, not from the last step, so Step(2s) after Step(1s) moves one
    // second.
    manager.SetSimulationDateTime(kReplayStart + since);
    manager.ProcessVirtualOrderList();
  }
};

TEST(VirtualExchange, ATransactionBecomesAVirtualOrder) {
  ReplayCard card;
  const TOrderListDdeItem& order = card.Place(true, 2350, 3, 2);
  EXPECT_EQ(card.manager.GridTransanctionLog().Cell(2, 1), "Passed");
  EXPECT_EQ(order.SecCode, "RI150000BL5");
  EXPECT_EQ(order.ClassCode, "SPBOPT");
  EXPECT_EQ(order.Account, "SPBFUT00abc");
  EXPECT_EQ(order.OrderNumber, 3051000001);          // 0305 100000 1
  EXPECT_EQ(order.VirtualTranNumber, 403051000001);  // 4 0305 100000 1
  EXPECT_EQ(order.DateString, "05.03.2024");
  EXPECT_EQ(order.TimeOnString, "10:00:00");
  EXPECT_EQ(order.Operation, "Купля");
  EXPECT_EQ(order.Price, 2350);
  EXPECT_EQ(order.Qtty, 3);
  EXPECT_EQ(order.RestQtty, 3);
  EXPECT_EQ(order.Volume, 2350 * 3 * 2);
  // The trader id, an underscore and the strategy given to Place, the form that CommentStrategyId
  // reads back.
  EXPECT_EQ(order.Comment, "Book1_2");
  EXPECT_EQ(order.StrategyId, 2);
  EXPECT_EQ(order.Status, "Активна");
  // The first number from this card's own counter.
  EXPECT_EQ(order.TransId, 50000001);
  // The second order of the same second is the next number.
  EXPECT_EQ(card.Place(false, 2400, 1).OrderNumber, 3051000002);
}

// With bid 100 and ask 110, a buy at or above the ask, or a sale at or below the bid, fills at
// once at the quote. A price inside the spread fills at its own price only after more than 300 s
// and with a draw above 70, and a price beyond the far side never fills: a buy at 105 aged 301 s
// fills with draw 71 but not with 70.
TEST(VirtualExchange, FillRules) {
  struct Case {
    const char* what;
    bool buy;
    double price;
    std::chrono::seconds age;
    int agedDraw;         // used only once 300 s have passed
    double expectedFill;  // 0: no fill
  } cases[] = {
      {"buy at the ask", true, 110, 0s, 0, 110},
      {"buy above the ask fills at the ask", true, 120, 0s, 0, 110},
      {"buy inside the spread, young", true, 105, 200s, 99, 0},
      {"buy inside the spread at exactly 300 s", true, 105, 300s, 99, 0},
      {"buy inside the spread, aged, draw 71", true, 105, 301s, 71, 105},
      {"buy inside the spread, aged, draw 70", true, 105, 301s, 70, 0},
      {"buy below the bid, aged", true, 95, 301s, 99, 0},
      {"sale at the bid", false, 100, 0s, 0, 100},
      {"sale below the bid fills at the bid", false, 90, 0s, 0, 100},
      {"sale inside the spread, aged", false, 105, 400s, 80, 105},
      {"sale above the ask, aged", false, 115, 400s, 99, 0},
  };
  for (const Case& c : cases) {
    // A fresh card for each case, so its order is at index 0 and the transaction ids start over.
    ReplayCard card;
    card.host.Quote("RI150000BL5", 100, 110);
    card.Place(c.buy, c.price, 1);
    // Set after Place, so only the draws made during Step read the script.
    card.draws.script = {c.agedDraw};
    card.Step(c.age);
    const TOrderListDdeItem& order = card.manager.GetOrderList()[0];
    const auto& trades = card.manager.GetTransanctionList();
    // An expectedFill of 0 means no fill, since no case fills at a price of zero.
    if (c.expectedFill == 0) {
      EXPECT_TRUE(trades.empty()) << c.what;
      EXPECT_EQ(order.Status, "Активна") << c.what;
      continue;
    }
    ASSERT_EQ(trades.size(), 1u) << c.what;
    EXPECT_EQ(trades[0].Price, c.expectedFill) << c.what;
    EXPECT_EQ(trades[0].Qtty, 1) << c.what;
    EXPECT_EQ(order.Status, "Исполнена") << c.what;
    // The execution price is the trade price, not the limit, so a buy at 120 reports 110.
    EXPECT_EQ(card.manager.GetOrderExecutionPrice(order.OrderNumber), c.expectedFill) << c.what;
  }
}

TEST(VirtualExchange, NoSideOfTheBookNoFill) {
  for (const bool buy : {true, false}) {
    ReplayCard card;
    // A buy sees no ask, a sale no bid.
    card.host.Quote("RI150000BL5", buy ? 100 : 0, buy ? 0 : 110);
    // Prices far past the missing side, so only the missing quote can stop the fill.
    card.Place(buy, buy ? 1000 : 1, 1);
    card.draws.script = {99};
    card.Step(1000s);
    EXPECT_TRUE(card.manager.GetTransanctionList().empty()) << buy;
  }
}

TEST(VirtualExchange, PartialAndWholeFills) {
  ReplayCard card;
  card.host.Quote("RI150000BL5", 100, 110);
  const std::int64_t number = card.Place(true, 110, 5).OrderNumber;
  // 51 chooses a partial fill, and 2 is then drawn as its size.
  card.draws.script = {51, 2};  // partial, 2 of 5
  card.Step(1s);
  const TOrderListDdeItem& order = card.manager.GetOrderList()[0];
  // For 5 lots the size range is (1, 4), so a partial fill always leaves at least one lot.
  EXPECT_EQ(card.draws.asked.back(), std::make_pair(1, 4));
  EXPECT_EQ(order.RestQtty, 3);
  // RestQttyBefore keeps the rest as it was before the latest fill.
  EXPECT_EQ(order.RestQttyBefore, 5);
  EXPECT_EQ(order.PerformedQtty, 2);
  EXPECT_EQ(order.Status, "Активна");
  // 50 chooses to fill the whole rest.
  card.draws.script = {50};  // whole rest
  card.Step(2s);
  EXPECT_EQ(order.RestQtty, 0);
  EXPECT_EQ(order.RestQttyBefore, 3);
  EXPECT_EQ(order.Status, "Исполнена");
  const auto& trades = card.manager.GetTransanctionList();
  ASSERT_EQ(trades.size(), 2u);
  EXPECT_EQ(trades[0].Qtty, 2);
  EXPECT_EQ(trades[1].Qtty, 3);
  EXPECT_EQ(trades[1].TimeString, "10:00:02");
  EXPECT_EQ(trades[1].Volume, 3 * 110 * 2);
  // Each trade carries its order's VirtualTranNumber.
  EXPECT_EQ(trades[1].TransanctionNumber, 403051000001);
  EXPECT_EQ(card.manager.GetOrderStatus(number), "Исполнена");

  // One contract is always filled whole, whatever the draw.
  card.Place(true, 110, 1);
  // A one-lot order is filled whole even with a draw of 99.
  card.draws.script = {99};
  card.Step(3s);
  EXPECT_EQ(card.manager.GetOrderList()[1].Status, "Исполнена");
  EXPECT_EQ(card.manager.GetTransanctionList().back().Qtty, 1);
}

TEST(VirtualExchange, ARemovalNeverUndoesAnExecution) {
  ReplayCard card;
  card.host.Quote("RI150000BL5", 100, 110);
  const std::int64_t working = card.Place(true, 105, 1).OrderNumber;
  const std::int64_t executed = card.Place(true, 110, 1).OrderNumber;
  // At 10 s the buy at 105 is inside the spread and too young to fill, while the buy at 110 filled
  // at the ask.
  card.Step(10s);
  ASSERT_EQ(card.manager.GetOrderStatus(executed), "Исполнена");
  ASSERT_EQ(card.manager.GetOrderStatus(working), "Активна");

  // A removal asked before the fill was seen: the exchange answers with the fill.
  const TContractInfo code = Contract("RI150000BL5");
  card.manager.SetSimulationDateTime(kReplayStart + 20s);
  // The removal takes the next transaction id after the two orders, 50000003.
  EXPECT_EQ(card.manager.RemoveOrder(0, code, working), 50000003);
  card.host.clock.Advance(200ms);
  EXPECT_EQ(card.manager.GetOrderStatus(working), "Снята");
  // The removal time is the simulated time set above, not the host clock.
  EXPECT_EQ(card.manager.GetOrderList()[0].TimeOffString, "10:00:20");
  // An executed order cannot be removed, so the call returns -1.
  EXPECT_EQ(card.manager.RemoveOrder(0, code, executed), -1);
}

TEST(VirtualExchange, KillOfAnExecutedOrderLeavesItExecuted) {
  ReplayCard card;
  card.host.Quote("RI150000BL5", 100, 110);
  const std::int64_t number = card.Place(true, 110, 1).OrderNumber;
  // Queued while active, delivered after the fill.
  ASSERT_GT(card.manager.RemoveOrder(0, Contract("RI150000BL5"), number), 0);
  card.Step(1s);
  ASSERT_EQ(card.manager.GetOrderStatus(number), "Исполнена");
  card.host.clock.Advance(200ms);
  EXPECT_EQ(card.manager.GetOrderStatus(number), "Исполнена");
  // A filled order gets no removal time.
  EXPECT_EQ(card.manager.GetOrderList()[0].TimeOffString, "");
}

TEST(VirtualExchange, ATraderIdWithABlankKeepsItsOrders) {
  // A trader id with a blank and Cyrillic letters; its comment must still match for the fill to
  // count.
  ReplayCard card("Мой портфель");
  card.host.Quote("RI150000BL5", 100, 110);
  card.Place(true, 110, 1, 4);
  ASSERT_EQ(card.manager.GetOrderList().size(), 1u);
  EXPECT_EQ(card.manager.GetOrderList()[0].Comment, "Мой портфель_4");
  EXPECT_EQ(card.manager.GetOrderList()[0].StrategyId, 4);
  card.Step(1s);
  EXPECT_EQ(card.manager.GetTransanctionList().size(), 1u);
}

TEST(VirtualExchange, AReplayTradesWithoutALiveTerminal) {
  ReplayCard card;
  // Init failed for lack of the transaction file, yet simulation reports a connection.
  EXPECT_FALSE(card.manager.InitStatus());
  EXPECT_TRUE(card.manager.IsQuikConnected());
  card.Place(true, 110, 1);
  EXPECT_EQ(card.manager.GetOrderList().size(), 1u);
  // Back to live: the failed Init stands, nothing is taken.
  card.manager.SetSimulationMode(false);
  // Live again, the failed Init makes the manager refuse the order.
  EXPECT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  EXPECT_FALSE(card.manager.IsQuikConnected());
}

TEST(VirtualExchange, RobotsTradeThroughTheOrderSink) {
  ReplayCard card;
  card.host.Quote("RI150000BL5", 100, 110);
  OrderSink& sink = card.manager;
  const TContractInfo option = Contract("RI150000BL5");
  // The sale at 95 is below the bid and fills at the bid, 100, while the buy at 90 is below the
  // bid and rests.
  EXPECT_EQ(sink.SellMarket(1, option, 2, 95, 0), 50000001);
  EXPECT_EQ(sink.BuyMarket(1, option, 1, 90, 0), 50000002);
  // Time for both queued orders to reach the exchange.
  card.host.clock.Advance(400ms);
  const std::int64_t sold = card.manager.GetOrderList()[0].OrderNumber;
  const std::int64_t resting = card.manager.GetOrderList()[1].OrderNumber;
  card.Step(1s);
  EXPECT_EQ(sink.GetOrderStatus(sold), "Исполнена");
  EXPECT_EQ(sink.GetOrderExecutionPrice(sold), 100);
  EXPECT_EQ(sink.GetOrderStatus(resting), "Активна");
  EXPECT_EQ(sink.GetOrderExecutionPrice(resting), 0);
  EXPECT_EQ(sink.RemoveOrder(1, option, resting), 50000003);
  card.host.clock.Advance(200ms);
  EXPECT_EQ(sink.GetOrderStatus(resting), "Снята");
  EXPECT_FALSE(sink.IsOrderListUpdating());
}

TEST(VirtualExchange, AReplayWritesNoJournal) {
  ReplayCard card;
  card.host.Quote("RI150000BL5", 100, 110);
  card.Place(true, 110, 1);
  card.Step(1s);
  ASSERT_EQ(card.manager.GetTransanctionList().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(card.terminal.File("journal")));
}

TEST(VirtualExchange, AReplayNeedsTheSettingsOfAnInit) {
  TransanctionTestHost host;
  TransIdCounter counter;
  TTransanctionManager manager(host, counter);
  manager.SetSimulationMode(true);
  // Without the settings from an Init the order is refused, and no transaction number is used up.
  EXPECT_EQ(manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0), -1);
  EXPECT_EQ(counter.Taken(), 0);
}

// The same seed over the same steps fills the same orders in the same way.
std::vector<std::pair<int, double>> Replay(std::uint32_t seed) {
  ReplayCard card;
  SeededExchangeRandom random(seed);
  card.manager.SetVirtualRandom(random);
  card.host.Quote("RI150000BL5", 100, 110);
  // Twenty orders alternating buy and sale, at 110 for every third and 105 otherwise, of 1 to 7
  // lots.
  for (int i = 0; i < 20; ++i) card.Place(i % 2 == 0, i % 3 == 0 ? 110 : 105, 1 + i % 7);
  // Thirty steps a minute apart reach 1800 s, well past the 300 s age rule.
  for (int step = 1; step <= 30; ++step) card.Step(std::chrono::seconds(60 * step));
  std::vector<std::pair<int, double>> fills;
  for (const auto& trade : card.manager.GetTransanctionList())
    fills.emplace_back(trade.Qtty, trade.Price);
  return fills;
}

TEST(VirtualExchange, ASeedMakesAReplayRepeatable) {
  const auto first = Replay(7);
  EXPECT_EQ(Replay(7), first);
  // Enough fills that equal sequences cannot come from a near-empty replay.
  EXPECT_GT(first.size(), 10u);
  EXPECT_NE(Replay(8), first);
}

TEST(VirtualExchange, SeededDrawsStayInTheirRange) {
  SeededExchangeRandom random(1);
  int seen[3] = {0, 0, 0};
  // 3000 draws over 1 to 3 expect about 1000 of each, so more than 800 of each rules out a stuck
  // or lopsided source.
  for (int i = 0; i < 3000; ++i) {
    const int value = random.Draw(1, 3);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 3);
    ++seen[value - 1];
  }
  for (int count : seen) EXPECT_GT(count, 800);
}

}  // namespace
}  // namespace varnelle
