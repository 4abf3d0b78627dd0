#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CommonLibUnt.h"
#include "DeltaHedger.h"
#include "OptTable.h"
#include "RobotTestHost.h"

namespace varnelle {
namespace {

using analytics_test::FillPortfel;
using analytics_test::Futures;
using analytics_test::kExpiry;
using analytics_test::Option;
using analytics_test::Position;
using robot_test::OrderKeys;
using robot_test::RobotTestHost;

constexpr int kId = 2;

TRobotStrategy Strategy(double target, double band, int lot = 1, int mini = 0) {
  TRobotStrategy s;
  s.Id = kId;
  s.Name = "Хедж";
  s.DeltaHedger = {.FActive = 1,
                   .FDelta = target,
                   .FDeviation = band,
                   .FStep = 0,
                   .FExpDate = kExpiry,
                   .FQtty = lot,
                   .FAlgo = 0,
                   .FMini = mini};
  return s;
}

// A card whose hedger works on strategy kId; the analytics' typed underlying price differs
// from the market's, so a hedge priced at the typed one shows.
struct HedgerCard {
  RobotTestHost host;
  TDeltaHedger hedger;
  StringGrid& grid = host.Portfel(kId);

  HedgerCard() {
    host.card.base = 99000;
    host.card.mini = 990;
    host.marketPrice = 100000;
    host.marketMini = 986.5;
    hedger.Init(host);
  }
  void Hold(const std::vector<Position>& rows) { FillPortfel(grid, rows); }
  bool Cycle(const TRobotStrategy& s) { return hedger.ProcessMarketData(s, grid); }
  int Rows() const { return grid.RowCount() - 1; }
};

// Futures positions only: the delta is the lots held, a tenth for each mini lot.
std::vector<Position> Lots(int full, int mini) {
  std::vector<Position> rows;
  if (full != 0) rows.push_back(Futures("RIM4", std::to_string(full), "100 000"));
  if (mini != 0) rows.push_back(Futures("RMM4", std::to_string(mini), "1 000"));
  return rows;
}

TEST(DeltaHedger, TheBandIsOpenAndItsWidthIsTakenAsAbsolute) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double current, target, band;
    bool outside;
  } cases[] = {
      {0.5, 0, 0.5, false},
      {0.51, 0, 0.5, true},
      {-0.51, 0, 0.5, true},
      {-0.5, 0, 0.5, false},
      {2.6, 2, -0.5, true},
      {1.4, 2, -0.5, true},
      {2.5, 2, -0.5, false},
      {1.5, 2, -0.5, false},
      {0, 0, 0, false},
      {0.001, 0, 0, true},
      {-3, -2, 0.5, true},
      {-2.4, -2, 0.5, false},
      {0.1 + 0.1 + 0.1, 0, 0.3, false},  // three mini lots summed land on the edge
      {nan, 0, 0.5, false},
      {5, 0, nan, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDeltaHedger::CheckCondition(c.current, c.target, c.band), c.outside)
        << c.current << " in " << c.target << " +- " << c.band;
}

TEST(DeltaHedger, MiniFuturesExistOnlyForTheRtsIndex) {
  EXPECT_EQ(MiniFuturesPrefix("RI"), "RM");
  for (const char* prefix : {"BR", "Si", "RM", ""}) EXPECT_EQ(MiniFuturesPrefix(prefix), "");
}

TEST(DeltaHedger, OutsideTheBandOneLotGoesTowardTheTarget) {
  const struct {
    const char* what;
    double target, band;
    int full, mini;
    const char* side;  // "" nothing, "S" sale, "B" purchase
  } cases[] = {
      {"0.5 on the edge", 0, 0.5, 0, 5, ""}, {"0.6 above", 0, 0.5, 0, 6, "S"},
      {"-0.6 below", 0, 0.5, 0, -6, "B"},    {"2.6 above, band -0.5", 2, -0.5, 2, 6, "S"},
      {"1.4 below", 2, -0.5, 1, 4, "B"},     {"2.5 on the edge", 2, -0.5, 2, 5, ""},
  };
  for (const auto& c : cases) {
    HedgerCard card;
    card.host.slippage = 250;
    card.host.GoLive();
    card.Hold(Lots(c.full, c.mini));
    const int rowsBefore = card.Rows();
    const bool hedged = card.Cycle(Strategy(c.target, c.band));
    const std::string side = c.side;
    EXPECT_EQ(hedged, !side.empty()) << c.what;
    const std::vector<OrderKeys> orders = card.host.QueuedOrders();
    if (side.empty()) {
      EXPECT_EQ(card.Rows(), rowsBefore) << c.what;
      EXPECT_TRUE(orders.empty()) << c.what;
      EXPECT_TRUE(card.host.mail.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(orders.size(), 1u) << c.what;
    EXPECT_EQ(orders[0].at("SECCODE"), "RIM4") << c.what;
    EXPECT_EQ(orders[0].at("OPERATION"), side) << c.what;
    EXPECT_EQ(orders[0].at("QUANTITY"), "1") << c.what;
    EXPECT_EQ(orders[0].at("CLIENT_CODE"), "Book1_2") << c.what;
    // The market's price moved by the slippage, never the typed "Базовый актив".
    EXPECT_EQ(orders[0].at("PRICE"), side == "S" ? "99750" : "100250") << c.what;
    ASSERT_EQ(card.Rows(), rowsBefore + 1) << c.what;
    EXPECT_EQ(card.grid.RowCells(card.Rows()),
              (std::vector<std::string>{"1", "Фьючерс", "-", "-", kExpiry, "RIM4",
                                        side == "S" ? "-1" : "1", "100 000,00", "", "", "", "", "",
                                        "", "", "", side == "S" ? "-1" : "1", "0", "0"}))
        << c.what;
    ASSERT_EQ(card.host.mail.size(), 1u) << c.what;
    EXPECT_EQ(card.host.mail[0].first, "DeltaHedger");
    EXPECT_EQ(card.host.mail[0].second, std::string("Book1: Стратегия - Хедж, выполнена ") +
                                            (side == "S" ? "продажа" : "покупка") +
                                            ", цена актива - 100000")
        << c.what;
  }
}

TEST(DeltaHedger, OnlyAnActiveHedgerTrades) {
  for (int active : {0, 2, -1}) {
    HedgerCard card;
    card.host.GoLive();
    card.Hold(Lots(3, 0));
    TRobotStrategy s = Strategy(0, 0.5);
    s.DeltaHedger.FActive = active;
    EXPECT_FALSE(card.Cycle(s)) << active;
    EXPECT_EQ(card.Rows(), 1) << active;
    EXPECT_TRUE(card.host.QueuedOrders().empty()) << active;
    EXPECT_TRUE(card.host.log.empty()) << active;
  }
}

// The mini hedge: the mini contract, priced at the mini's market price, with a hundredth
// of the slippage; the delta it removes is a tenth of a full lot.
TEST(DeltaHedger, TheMiniHedgeOnTheRtsIndex) {
  HedgerCard card;
  card.host.slippage = 250;
  card.host.GoLive();
  card.Hold(Lots(0, -7));  // -0.7
  ASSERT_TRUE(card.Cycle(Strategy(0, 0.5, 2, 1)));
  const std::vector<OrderKeys> orders = card.host.QueuedOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].at("SECCODE"), "RMM4");
  EXPECT_EQ(orders[0].at("OPERATION"), "B");
  EXPECT_EQ(orders[0].at("QUANTITY"), "2");
  EXPECT_EQ(orders[0].at("PRICE"), "989,0");  // 986.5 + 2.5, the mini priced to a tenth
  const std::vector<std::string> row = card.grid.RowCells(card.Rows());
  EXPECT_EQ(row[5], "RMM4");
  EXPECT_EQ(row[6], "2");
  EXPECT_EQ(row[7], "986,50");
  EXPECT_EQ(card.host.mail.at(0).second,
            "Book1: Стратегия - Хедж, выполнена покупка, цена актива - 986,5");
  // -0.5 now: on the edge, nothing more.
  EXPECT_FALSE(card.Cycle(Strategy(0, 0.5, 2, 1)));
  EXPECT_EQ(card.host.QueuedOrders().size(), 1u);
}

// Where no mini contract exists the mini hedge is refused, said once, and nothing is sent:
// a full lot priced at a hundredth of the market would be a wrong order.
TEST(DeltaHedger, AMiniHedgeWithoutAMiniContractIsRefused) {
  HedgerCard card;
  card.host.card.baName = "BR";
  card.host.GoLive();
  card.Hold({Futures("BRM4", "3", "80")});
  for (int cycle = 0; cycle < 3; ++cycle) EXPECT_FALSE(card.Cycle(Strategy(0, 0.5, 1, 1)));
  EXPECT_EQ(card.Rows(), 1);
  EXPECT_TRUE(card.host.QueuedOrders().empty());
  EXPECT_TRUE(card.host.mail.empty());
  ASSERT_EQ(card.host.log.size(), 1u);
  EXPECT_EQ(card.host.log[0].first, "Delta Hedger");
  EXPECT_EQ(card.host.log[0].second,
            "Стратегия - Хедж: дельта вне коридора, хедж не отправлен: мини-фьючерса для "
            "базового актива BR нет");
}

// No order that can be built: no row, no mail, a log line said once while it lasts.
TEST(DeltaHedger, NothingIsRecordedForAHedgeThatWasNotSent) {
  const struct {
    const char* what;
    bool live;
    bool allowTrade;
    double market;
    const char* expiry;
    const char* logged;
  } cases[] = {
      {"manager not initialised", false, true, 100000, kExpiry.c_str(),
       "менеджер транзакций не готов к отправке заявок"},
      {"no last price", true, true, 0, kExpiry.c_str(), "нет цены базового актива"},
      {"price not a number", true, true, std::nan(""), kExpiry.c_str(), "нет цены базового актива"},
      {"trading not allowed: the manager queues nothing", true, false, 100000, kExpiry.c_str(),
       "заявка хеджа RIM4 не принята менеджером транзакций"},
      {"no expiration", true, true, 100000, "", "дата экспирации фьючерса хеджа"},
  };
  for (const auto& c : cases) {
    HedgerCard card;
    card.host.marketPrice = c.market;
    if (c.live) {
      auto params = test_support::TextFileParams(card.host.terminalFolder.Path());
      params.AllowTrade = c.allowTrade;
      card.host.manager.Init(params);
    }
    card.Hold(Lots(3, 0));
    TRobotStrategy s = Strategy(0, 0.5);
    s.DeltaHedger.FExpDate = c.expiry;
    EXPECT_FALSE(card.Cycle(s)) << c.what;
    EXPECT_FALSE(card.Cycle(s)) << c.what;
    EXPECT_EQ(card.Rows(), 1) << c.what;
    EXPECT_TRUE(card.host.QueuedOrders().empty()) << c.what;
    EXPECT_TRUE(card.host.mail.empty()) << c.what;
    ASSERT_EQ(card.host.log.size(), 1u) << c.what;
    EXPECT_NE(card.host.log[0].second.find(c.logged), std::string::npos)
        << c.what << ": " << card.host.log[0].second;
  }
}

TEST(DeltaHedger, TheRefusalIsSaidAgainAfterTheDeltaCameBack) {
  HedgerCard card;
  card.Hold(Lots(3, 0));
  const TRobotStrategy s = Strategy(0, 0.5);
  card.Cycle(s);
  card.Hold(Lots(0, 0));
  card.Cycle(s);
  card.Hold(Lots(3, 0));
  card.Cycle(s);
  EXPECT_EQ(card.host.log.size(), 2u);
}

// A lot wider than the band would land past the far edge and be hedged back next cycle,
// trading every cycle with nothing changing in the market.
TEST(DeltaHedger, AHedgeThatWouldCrossTheWholeBandIsNotSent) {
  HedgerCard card;
  card.host.GoLive();
  card.Hold(Lots(0, 4));  // 0.4 against a band of 0.3: a full lot gives -0.6
  EXPECT_FALSE(card.Cycle(Strategy(0, 0.3)));
  EXPECT_TRUE(card.host.QueuedOrders().empty());
  EXPECT_EQ(card.Rows(), 1);
  EXPECT_TRUE(card.host.LoggedContaining("лот хеджа перенес бы дельту за другую границу коридора"));
  // A lot that lands on the far edge is inside the band.
  card.Hold(Lots(0, 7));
  EXPECT_TRUE(card.Cycle(Strategy(0, 0.3)));
}

TEST(DeltaHedger, ThreeMiniLotsOnTheEdgeAreInsideTheBand) {
  HedgerCard card;
  card.host.GoLive();
  // Three hedges of one mini lot each: 0.1 + 0.1 + 0.1 sums to 0.30000000000000004.
  const Position mini = Futures("RMM4", "1", "1 000");
  card.Hold({mini, mini, mini});
  EXPECT_FALSE(card.Cycle(Strategy(0, 0.3, 1, 1)));
  EXPECT_TRUE(card.host.QueuedOrders().empty());
}

TEST(DeltaHedger, TwoCyclesOutsideTheBandAddTwoLots) {
  HedgerCard card;
  card.host.GoLive();
  card.Hold(Lots(3, 0));
  const TRobotStrategy s = Strategy(0, 0.5);
  EXPECT_TRUE(card.Cycle(s));
  EXPECT_TRUE(card.Cycle(s));
  EXPECT_EQ(card.Rows(), 3);
  EXPECT_EQ(card.host.QueuedOrders().size(), 2u);
  EXPECT_EQ(card.host.mail.size(), 2u);
}

TEST(DeltaHedger, InAReplayTheHedgeGoesToTheVirtualExchangeWithoutMail) {
  HedgerCard card;
  card.host.GoReplay(MakeDateTime(MakeDate(2034, 5, 15), 11, 0, 0));
  card.Hold(Lots(-3, 0));
  ASSERT_TRUE(card.Cycle(Strategy(0, 0.5)));
  card.host.SendQueued();
  const auto& exchange = card.host.manager.GetOrderList();
  ASSERT_EQ(exchange.size(), 1u);
  EXPECT_EQ(exchange[0].SecCode, "RIM4");
  EXPECT_EQ(exchange[0].Operation, "Купля");
  EXPECT_EQ(exchange[0].Qtty, 1);
  EXPECT_EQ(card.Rows(), 2);
  EXPECT_TRUE(card.host.mail.empty());
  EXPECT_TRUE(card.host.LoggedContaining("отправлена покупка 1 RIM4"));
}

TEST(DeltaHedger, AZigzagVolatilityValuesTheDelta) {
  // Only the volatility used differs: a far call's delta grows with it.
  HedgerCard card;
  card.host.GoLive();
  card.host.card.base = 100000;
  card.Hold({Option("Call", "122500", "10", "15")});
  TRobotStrategy s = Strategy(0, 0.5);
  EXPECT_FALSE(card.Cycle(s));
  s.ZigzagActive = true;
  s.ZigzagVolaty = 40;
  EXPECT_TRUE(card.Cycle(s));
}

// The price of the underlying at which the portfolio's executed delta is `delta`, found by
// bisection on the card's own valuation.
double PriceAtDelta(HedgerCard& card, double delta, double lo, double hi) {
  StringGrid probe;
  CopyGrid(card.grid, probe);
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    card.host.card.base = mid;
    const double at = FillOptTable(card.host, probe, 365, 0, 0, true).DeltaFact;
    (at < delta ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The band is the only trigger: the price swaying around the point where the delta touches
// the band's edge sends nothing while inside, one lot when it leaves, and nothing more
// while it keeps swaying there.
TEST(DeltaHedger, APriceSwayingAtTheBandsEdgeSendsOneLotOnly) {
  HedgerCard card;
  card.host.GoLive();
  card.Hold({Option("Call", "100000", "2", "3210")});
  const TRobotStrategy s = Strategy(0, 1);
  const double edge = PriceAtDelta(card, 1.0, 90000, 110000);
  for (double step : {-300.0, -20.0, -150.0, -5.0, -80.0, -1.0}) {
    card.host.card.base = edge + step;
    EXPECT_FALSE(card.Cycle(s)) << step;
  }
  EXPECT_TRUE(card.host.QueuedOrders().empty());
  card.host.card.base = edge + 50;
  EXPECT_TRUE(card.Cycle(s));
  for (double step : {-300.0, 200.0, -20.0, 150.0, -5.0, 80.0, 1.0, 300.0}) {
    card.host.card.base = edge + step;
    EXPECT_FALSE(card.Cycle(s)) << step;
  }
  ASSERT_EQ(card.host.QueuedOrders().size(), 1u);
  EXPECT_EQ(card.host.QueuedOrders()[0].at("OPERATION"), "S");
}

// A replay against the virtual exchange: four calls and two futures sold are near flat;
// the market runs far up, the calls' delta goes to 1 each, and the strategy gets one
// futures sale per cycle until its delta of about 2 is back inside the band.
TEST(DeltaHedgerScenario, OneLotPerCycleUntilBackInsideTheBand) {
  HedgerCard card;
  const DateTime start = MakeDateTime(MakeDate(2034, 5, 15), 11, 0, 0);
  card.host.GoReplay(start);
  card.host.terminal.Quote("RIM4", 129990, 130010);
  card.host.card.base = 100000;
  card.host.card.simulationTime = start;
  card.Hold({Option("Call", "100000", "4", "3210"), Futures("RIM4", "-2", "100 000")});
  const TRobotStrategy s = Strategy(0, 0.5);
  EXPECT_FALSE(card.Cycle(s));

  card.host.card.base = 130000;
  card.host.marketPrice = 130000;
  card.host.slippage = 50;
  std::vector<bool> hedged;
  for (int cycle = 1; cycle <= 4; ++cycle) {
    hedged.push_back(card.Cycle(s));
    card.host.SendQueued();
    card.host.manager.SetSimulationDateTime(start + std::chrono::minutes(cycle));
    card.host.manager.ProcessVirtualOrderList();
  }
  EXPECT_EQ(hedged, (std::vector<bool>{true, true, false, false}));
  const auto& exchange = card.host.manager.GetOrderList();
  ASSERT_EQ(exchange.size(), 2u);
  for (const TOrderListDdeItem& order : exchange) {
    EXPECT_EQ(order.SecCode, "RIM4");
    EXPECT_EQ(order.Operation, "Продажа");
    EXPECT_EQ(order.Qtty, 1);
    EXPECT_EQ(order.Price, 129950);
    EXPECT_EQ(order.Status, "Исполнена");  // below the bid: filled at once
  }
  EXPECT_EQ(card.Rows(), 4);
  EXPECT_EQ(card.grid.Cell(6, 3), "-1");
  EXPECT_EQ(card.grid.Cell(6, 4), "-1");
  EXPECT_TRUE(card.host.mail.empty());
}

// The gate refuses the hedge: no row, the robot stopped with the limit's words, the trader
// mailed once; the refusal is said once, as any other.
TEST(DeltaHedger, AHedgeRefusedByTheRiskGateStopsTheHedger) {
  HedgerCard card;
  card.host.slippage = 250;
  card.host.terminal.limits.MaxOrderQtty = 1;
  card.host.GoLive();
  card.Hold(Lots(3, 0));
  const TRobotStrategy s = Strategy(0, 0.5, 2);
  EXPECT_FALSE(card.Cycle(s));
  EXPECT_EQ(card.Rows(), 1);
  EXPECT_TRUE(card.host.QueuedOrders().empty());
  const std::string why = "продажа 2 RIM4 по 99750: количество 2 больше предела 1";
  ASSERT_EQ(card.host.stopped.size(), 1u);
  EXPECT_EQ(card.host.stopped[0].id, kId);
  EXPECT_EQ(card.host.stopped[0].kind, TRobotKind::rkDeltaHedger);
  EXPECT_EQ(card.host.stopped[0].why, "риск-контроль: " + why);
  ASSERT_EQ(card.host.mail.size(), 1u);
  EXPECT_EQ(card.host.mail[0].second,
            "Book1: Стратегия - Хедж, Delta Hedger остановлен риск-контролем: " + why);
  ASSERT_EQ(card.host.log.size(), 1u);
  EXPECT_EQ(card.host.log[0].second,
            "Стратегия - Хедж: заявка хеджа RIM4 отклонена риск-контролем: " + why);
}

}  // namespace
}  // namespace varnelle
