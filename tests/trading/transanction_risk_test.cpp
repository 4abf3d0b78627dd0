/*
 * Checks the risk gate in front of BuyMarket, SellMarket and RemoveOrder. A RiskCard sets limits
 * on the test host, with only MaxOrderQtty starting non-zero, and initialises the manager over the
 * text-file channel. Each test then raises the limit it studies and the book values the host
 * reports. A refused request returns -1 and queues no row in the transaction log. It writes the
 * reason to the host log and keeps it in LastRiskRefusal until the next request. Rate limits count
 * over a one-minute window, on the replay's clock in simulation, and a desk halt lets removals
 * pass the cancel rate.
 */
#include <gtest/gtest.h>

#include "DeskHalt.h"
#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Block;
using test_support::Contract;
using test_support::OrderRow;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TransanctionTestHost;
using test_support::WholeRows;

struct RiskCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  RiskCard() {
    host.journalFolder = terminal.folder.File("journal");
    // A limit of zero does not refuse anything: the tests below send orders under these zero
    // limits and none is refused.
    host.limits = {.MaxOrderQtty = 5,
                   .MaxContractPosition = 0,
                   .MaxStrategyPosition = 0,
                   .TheorBandPercent = 0,
                   .LastBandPercent = 0,
                   .MaxOrdersPerMinute = 0,
                   .MaxCancelsPerMinute = 0,
                   .MaxDailyLoss = 0};
    manager.Init(TextFileParams(terminal.Path()));
  }
  // Counts the transaction-log rows whose line text contains the given action, skipping title row
  // 0.
  int Sent(const char* kind) const {
    int count = 0;
    const StringGrid& grid = manager.GridTransanctionLog();
    for (int row = 1; row < grid.RowCount(); ++row)
      if (grid.Cell(0, row).find(kind) != std::string::npos) ++count;
    return count;
  }
  // Puts live orders into the order table, each using the same value as order number and
  // transaction id, so RemoveOrder can find them.
  void Active(std::vector<double> numbers) {
    std::vector<std::vector<Variant>> cells;
    for (double number : numbers) {
      OrderRow row;
      row.number = number;
      row.transId = number;
      cells.push_back(row.Cells());
    }
    const TVariantTable block = Block(cells);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
};

TEST(TransanctionRisk, ARefusedOrderIsNeverQueuedAndIsLoggedWithTheLimit) {
  RiskCard card;
  card.host.book = {.ContractPosition = 2, .StrategyPosition = 1, .DayPnl = 0};
  // Quantity 6 is over the limit of 5. The refusal quotes the price 110, which is the last price
  // 100 plus the slippage 10, and the host was asked once for the book of strategy 3 on RIH4.
  EXPECT_EQ(card.manager.BuyMarket(3, Contract("RIH4"), 6, 100, 10), -1);
  EXPECT_EQ(card.Sent("NEW_ORDER"), 0);
  const std::string why = "покупка 6 RIH4 по 110: количество 6 больше предела 5";
  EXPECT_TRUE(card.host.Logged("Заявка отклонена риск-контролем: " + why));
  EXPECT_EQ(card.manager.LastRiskRefusal(), why);
  ASSERT_EQ(card.host.bookAsked.size(), 1u);
  EXPECT_EQ(card.host.bookAsked[0], std::make_pair(3, std::string("RIH4")));

  // The next order clears the refusal whatever becomes of it.
  EXPECT_GT(card.manager.SellMarket(3, Contract("RIH4"), 5, 100, 10), 0);
  EXPECT_EQ(card.Sent("NEW_ORDER"), 1);
  EXPECT_FALSE(card.manager.LastRiskRefusal());
}

TEST(TransanctionRisk, PositionsComeFromTheCardAtTheOrdersMoment) {
  RiskCard card;
  card.host.limits.MaxContractPosition = 10;
  card.host.book.ContractPosition = 8;
  // 8 held plus 3 bought makes 11, which is above the limit of 10.
  EXPECT_EQ(card.manager.BuyMarket(1, Contract("RIH4"), 3, 100, 0), -1);
  EXPECT_TRUE(card.host.LoggedStarting("Заявка отклонена риск-контролем: покупка 3 RIH4"));
  // Selling out of a position over the limit always goes.
  card.host.book.ContractPosition = 12;
  EXPECT_GT(card.manager.SellMarket(1, Contract("RIH4"), 3, 100, 0), 0);
}

TEST(TransanctionRisk, ALostConnectionIsNoRiskRefusal) {
  TransanctionTestHost host;
  TransIdCounter counter;
  TTransanctionManager manager{host, counter};
  host.limits.MaxOrderQtty = 1;
  // Without Init the manager is not connected, so it refuses before the quantity of 50 ever meets
  // the limit of 1.
  EXPECT_EQ(manager.BuyMarket(0, Contract("RIH4"), 50, 100, 0), -1);
  EXPECT_FALSE(manager.LastRiskRefusal()) << "refused for the connection, before the gate";
}

TEST(TransanctionRisk, OrdersPerMinuteCountOnTheReplaysClock) {
  RiskCard card;
  card.host.limits.MaxOrdersPerMinute = 2;
  card.host.simulation = true;
  card.manager.SetSimulationMode(true);
  DateTime replay = MakeDateTime(MakeDate(2023, 11, 20), 14, 0, 0);
  card.manager.SetSimulationDateTime(replay);
  // Orders at 0 s and 30 s fill the limit of 2. At 59 s both are still inside the minute; at 60 s
  // the first has left it.
  EXPECT_GT(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), 0);
  card.manager.SetSimulationDateTime(replay + std::chrono::seconds(30));
  EXPECT_GT(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), 0);
  card.manager.SetSimulationDateTime(replay + std::chrono::seconds(59));
  EXPECT_EQ(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), -1);
  EXPECT_EQ(card.manager.LastRiskRefusal(),
            "покупка 1 RIH4 по 100: заявок за последнюю минуту: 2, предел 2");
  // The wall clock does not move the window; the replay's minute does.
  card.host.clock.Advance(std::chrono::minutes(5));
  EXPECT_EQ(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), -1);
  card.manager.SetSimulationDateTime(replay + std::chrono::seconds(60));
  EXPECT_GT(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), 0);
  // A new replay from an earlier moment starts counting afresh.
  card.manager.SetSimulationDateTime(replay - std::chrono::hours(1));
  EXPECT_GT(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), 0);
  EXPECT_GT(card.manager.BuyMarket(1, Contract("RIH4"), 1, 100, 0), 0);
  EXPECT_EQ(card.Sent("NEW_ORDER"), 5);
}

TEST(TransanctionRisk, RemovalsMeetTheCancelRateAlone) {
  RiskCard card;
  card.host.limits.MaxCancelsPerMinute = 2;
  card.host.limits.MaxDailyLoss = 1;
  // A day loss far past MaxDailyLoss does not stop removals; only the cancel rate is applied to
  // them.
  card.host.book.DayPnl = -1e6;
  card.Active({901, 902, 903});
  EXPECT_GT(card.manager.RemoveOrder(0, Contract("RIZ5"), 901), 0);
  EXPECT_GT(card.manager.RemoveOrder(0, Contract("RIZ5"), 902), 0);
  EXPECT_EQ(card.manager.RemoveOrder(0, Contract("RIZ5"), 903), -1);
  EXPECT_TRUE(card.host.Logged(
      "Снятие отклонено риск-контролем: снятий за последнюю минуту: 2, предел 2 (RIZ5)"));
  EXPECT_EQ(card.Sent("KILL_ORDER"), 2);
  // 61 seconds on the host clock take the first two removals out of the minute, and the removal
  // that then succeeds clears the refusal.
  card.host.clock.Advance(std::chrono::seconds(61));
  EXPECT_GT(card.manager.RemoveOrder(0, Contract("RIZ5"), 903), 0);
  EXPECT_FALSE(card.manager.LastRiskRefusal());
}

// "Стоп всё" removes every live order, however many the cancel rate would let through.
TEST(TransanctionRisk, AHaltedDeskRemovesPastTheCancelRate) {
  RiskCard card;
  card.host.limits.MaxCancelsPerMinute = 1;
  card.Active({901, 902, 903});
  // The halt is reached through a process-wide accessor, so it is rearmed before the test ends.
  // The loop's checks do not abort the test, so Rearm is always reached.
  ProcessDeskHalt().Halt("Стоп всё 12:00:00");
  for (const std::int64_t order : {901, 902, 903})
    EXPECT_GT(card.manager.RemoveOrder(0, Contract("RIZ5"), order), 0) << order;
  ProcessDeskHalt().Rearm();
  EXPECT_EQ(card.Sent("KILL_ORDER"), 3);
}

}  // namespace
}  // namespace varnelle
