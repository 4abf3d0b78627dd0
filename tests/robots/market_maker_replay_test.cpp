#include <gtest/gtest.h>

#include "NumberFormat.h"
#include "StringUtils.h"

#include "RobotTestCard.h"

namespace varnelle {
namespace {

using robot_test::kCall;
using robot_test::RobotTestCard;
using namespace std::chrono_literals;

// A replay: the card's clock is the replay's, the orders go to the virtual exchange, whose
// draws are seeded as a replay seeds them.
struct ReplayCard : RobotTestCard {
  SeededExchangeRandom random;
  double theor = CallTheor();
  explicit ReplayCard(std::uint32_t seed) : RobotTestCard(true), random(seed) {
    manager.SetVirtualRandom(random);
  }
  // The replay moves on: the exchange fills at the new moment, then the card's refresh.
  void Step(std::chrono::seconds by) {
    now += by;
    manager.SetSimulationDateTime(now);
    manager.ProcessVirtualOrderList();
    maker.ProcessPositionList();
    Pass();
  }
  // The transaction manager's send tick: one queued transaction reaches the exchange.
  void Tick() {
    terminalHost.clock.Advance(200ms);
    maker.ProcessPositionList();
  }
  // The exchange's trades of an order: quantity and volume-weighted price.
  std::pair<int, double> Trades(std::int64_t order) const {
    int qtty = 0;
    double value = 0;
    for (const TTransanctionListDdeItem& trade : manager.GetTransanctionList()) {
      if (trade.OrderNumber != order) continue;
      qtty += trade.Qtty;
      value += trade.Qtty * trade.Price;
    }
    return {qtty, qtty > 0 ? value / qtty : 0};
  }
};

constexpr std::uint32_t kSeed = 3;

TEST(MarketMakerReplay, ALongCallOfTenIsQuotedRequotedFilledInPartsAndEndsRight) {
  ReplayCard t(kSeed);
  const double theor = t.theor;
  t.Quote(kCall, theor, theor - 60, theor + 90);
  const int row = t.AddRow(kCall, 10);

  t.Pass();
  t.Tick();
  ASSERT_EQ(t.manager.GetOrderList().size(), 1u);
  const TOrderListDdeItem first = t.manager.GetOrderList()[0];
  EXPECT_EQ(first.Price, theor);
  EXPECT_EQ(first.Qtty, 10);
  EXPECT_EQ(first.Operation, "Купля");
  EXPECT_EQ(t.maker.ActiveOrders()[0].OrderNumber, first.OrderNumber);

  // The bid overtakes it: one removal, and the order stays until the exchange confirms.
  t.Quote(kCall, theor, theor + 10, theor + 90);
  t.Step(60s);
  EXPECT_EQ(t.Kills(), 1);
  ASSERT_EQ(t.maker.ActiveOrders().size(), 1u);
  EXPECT_EQ(t.maker.ActiveOrders()[0].TransId, first.TransId);
  t.Step(1s);
  EXPECT_EQ(t.Kills(), 1);
  t.Tick();
  EXPECT_EQ(t.manager.GetOrderList()[0].Status, "Снята");
  EXPECT_TRUE(t.maker.ActiveOrders().empty());

  // The re-quote betters the new bid by a tick.
  t.Step(1s);
  t.Tick();
  ASSERT_EQ(t.manager.GetOrderList().size(), 2u);
  const TOrderListDdeItem second = t.manager.GetOrderList()[1];
  EXPECT_EQ(second.Price, theor + 20);
  EXPECT_EQ(second.Qtty, 10);

  // The market comes to it, first at its price, then below it.
  t.Quote(kCall, theor, theor + 10, theor + 20);
  t.Step(10s);
  t.Quote(kCall, theor, theor, theor + 10);
  for (int i = 0; i < 20 && !t.maker.ActiveOrders().empty(); ++i) t.Step(10s);

  const auto [traded, average] = t.Trades(second.OrderNumber);
  EXPECT_GE(t.manager.GetTransanctionList().size(), 2u) << "filled in parts";
  EXPECT_EQ(traded, 10);
  EXPECT_EQ(t.manager.GetOrderList()[1].Status, "Исполнена");
  EXPECT_EQ(t.Cell(pcQttyFact, row), "10");
  EXPECT_EQ(t.Cell(pcBalance, row), "0");
  // Bought at two prices: the opening price is their average, the exchange's trades say.
  EXPECT_EQ(StringToFloat(t.Cell(pcOpenPrice, row)), average);
  EXPECT_NE(average, theor + 20);
  EXPECT_EQ(t.NewOrders(), 2);
  ASSERT_EQ(t.maker.LogOrders().size(), 2u);
  EXPECT_EQ(t.maker.LogOrders()[0].Status, "Снята");
  EXPECT_EQ(t.maker.LogOrders()[1].Status, "Исполнена");
}

// Taken literally, a cancel in a replay drops the order at once while its removal waits in
// the queue, and a fill in between is written nowhere.
TEST(MarketMakerReplay, AFillWhileTheRemovalIsQueuedIsKept) {
  ReplayCard t(kSeed);
  const double theor = t.theor;
  t.Quote(kCall, theor, theor - 60, theor + 90);
  const int row = t.AddRow(kCall, 10);
  t.Pass();
  t.Tick();
  const int position = t.maker.PositionIdOfRow(t.strategy.Id, t.portfel, row);
  EXPECT_EQ(t.maker.StopPosition(t.strategy.Id, position), TRemoveResult::rrKillSent);
  EXPECT_EQ(t.maker.ActiveOrders().size(), 1u);
  // The ask reaches the order before the removal leaves.
  t.Quote(kCall, theor, theor - 60, theor);
  t.now += 1s;
  t.manager.SetSimulationDateTime(t.now);
  t.manager.ProcessVirtualOrderList();
  t.Tick();
  t.maker.ProcessPositionList();
  const int traded = t.Trades(t.manager.GetOrderList()[0].OrderNumber).first;
  ASSERT_GT(traded, 0);
  EXPECT_EQ(t.Cell(pcQttyFact, row), std::to_string(traded));
  EXPECT_TRUE(t.maker.ActiveOrders().empty());
}

// A robot over a limit in a replay: the rows before it go, its own order is refused once,
// the robot stops at once and nothing more leaves, neither in that pass nor after.
TEST(MarketMakerReplay, AnOrderOverALimitStopsTheRobotWithNothingMoreSent) {
  ReplayCard t(kSeed);
  t.terminalHost.limits.MaxOrderQtty = 5;
  const double theor = t.theor;
  t.Quote(kCall, theor, theor - 60, theor + 90);
  t.AddRow(kCall, 3);
  t.AddRow(kCall, 10);
  t.AddRow(kCall, 2);
  t.Pass();
  EXPECT_EQ(t.NewOrders(), 1);
  EXPECT_EQ(t.maker.FoundErrors(), 1);
  EXPECT_EQ(t.strategy.MarketMaker.FActive, 0);
  EXPECT_TRUE(t.Logged("Стратегия - Колл: заявка отклонена риск-контролем: покупка 10 " +
                       std::string(kCall) + " по " + FormatGeneral(theor) +
                       ": количество 10 больше предела 5"));
  EXPECT_EQ(t.manager.LastRiskRefusal(), "покупка 10 " + std::string(kCall) + " по " +
                                             FormatGeneral(theor) +
                                             ": количество 10 больше предела 5");
  t.Quote(kCall, theor, theor + 10, theor + 90);
  for (int i = 0; i < 5; ++i) {
    t.Step(30s);
    t.Tick();
  }
  EXPECT_EQ(t.NewOrders(), 1);
  EXPECT_EQ(t.Kills(), 0);
  EXPECT_EQ(t.maker.FoundErrors(), 1);
}

}  // namespace
}  // namespace varnelle
