/*
 * Checks CheckRisk and the single-limit checks that it is built from. Each case starts with every
 * limit off and switches on just one, then sets an order and a risk state to land inside the
 * limit, on it, or outside it. The cases show that a limit of zero is off and that a value exactly
 * on the limit passes. They also show that position and daily-loss limits still let an order that
 * reduces the position through, and that removals face only the cancel-rate limit. Per-minute
 * counts are taken in the 60 seconds before kNow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RiskGate.h"

namespace varnelle {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// This fixed moment is the point from which the per-minute windows are measured back.
const DateTime kNow = MakeDateTime(MakeDate(2024, 3, 5), 11, 0, 0);

// Every limit off: a case switches on the one it tests.
TRiskLimits Off() {
  return {.MaxOrderQtty = 0,
          .MaxContractPosition = 0,
          .MaxStrategyPosition = 0,
          .TheorBandPercent = 0,
          .LastBandPercent = 0,
          .MaxOrdersPerMinute = 0,
          .MaxCancelsPerMinute = 0,
          .MaxDailyLoss = 0};
}

// The tick of 10 is the one that the price-band floor of ten ticks is measured in.
TRiskOrder Buy(int qtty, double price = 100) {
  return {
      .StrategyId = 2, .SecCode = "RIH4", .Buy = true, .Qtty = qtty, .Price = price, .Tick = 10};
}
TRiskOrder Sell(int qtty, double price = 100) {
  TRiskOrder order = Buy(qtty, price);
  order.Buy = false;
  return order;
}

struct Case {
  const char* name;
  TRiskLimits limits;
  TRiskOrder order;
  TRiskState state;
  TRiskLimit refusedBy;  // rlNone: allowed
};

// Each case is checked three ways: Allowed is true exactly when no limit is expected, Limit names
// the expected limit, and Text is empty exactly when the order is allowed. SCOPED_TRACE adds the
// case's name to any failure.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRiskDecision decision = CheckRisk(c.limits, c.order, c.state, kNow);
    EXPECT_EQ(decision.Allowed, c.refusedBy == TRiskLimit::rlNone);
    EXPECT_EQ(decision.Limit, c.refusedBy);
    EXPECT_EQ(decision.Text.empty(), decision.Allowed);
  }
}

// The parameter is a plain function pointer, so only lambdas without captures can be passed.
TRiskLimits With(void (*set)(TRiskLimits&)) {
  TRiskLimits limits = Off();
  set(limits);
  return limits;
}

TEST(RiskGate, OrderQuantity) {
  const TRiskLimits ten = With([](TRiskLimits& l) { l.MaxOrderQtty = 10; });
  // With a limit of 10, a quantity of 10 passes and 11 is refused. With the limit off, even 100000
  // goes through.
  RunCases({{"inside", ten, Buy(9), {}, TRiskLimit::rlNone},
            {"on", ten, Sell(10), {}, TRiskLimit::rlNone},
            {"outside", ten, Sell(11), {}, TRiskLimit::rlOrderQtty},
            {"off", Off(), Buy(100000), {}, TRiskLimit::rlNone}});
  EXPECT_EQ(CheckOrderQtty(ten, Buy(11)).Text,
            "покупка 11 RIH4 по 100: количество 11 больше предела 10");
}

TEST(RiskGate, ContractPositionAndTheWayOut) {
  const TRiskLimits twenty = With([](TRiskLimits& l) { l.MaxContractPosition = 20; });
  auto at = [](int position) { return TRiskState{.ContractPosition = position}; };
  // Position plus order must stay within 20, as in 15 + 5 = 20, unless its size shrinks. So 30 →
  // 25 and 30 → -29 pass, since 29 is below 30. But 25 → -25 is refused because its size stays at
  // 25, and 30 → 31 and 30 → -40 are refused as well.
  RunCases(
      {{"inside", twenty, Buy(4), at(15), TRiskLimit::rlNone},
       {"on", twenty, Buy(5), at(15), TRiskLimit::rlNone},
       {"outside", twenty, Buy(6), at(15), TRiskLimit::rlContractPosition},
       {"outside short", twenty, Sell(6), at(-15), TRiskLimit::rlContractPosition},
       {"a purchase that covers a short", twenty, Buy(30), at(-15), TRiskLimit::rlNone},
       {"over the limit, reducing", twenty, Sell(5), at(30), TRiskLimit::rlNone},
       {"over the limit, reducing to the far side", twenty, Sell(59), at(30), TRiskLimit::rlNone},
       {"over the limit, adding", twenty, Buy(1), at(30), TRiskLimit::rlContractPosition},
       {"flipped to as large", twenty, Sell(50), at(25), TRiskLimit::rlContractPosition},
       {"flipped beyond", twenty, Sell(70), at(30), TRiskLimit::rlContractPosition},
       {"off", Off(), Buy(1000), at(1000), TRiskLimit::rlNone}});
  // The new position in the message is 15 + 6 = 21.
  EXPECT_EQ(CheckContractPosition(twenty, Buy(6), at(15)).Text,
            "покупка 6 RIH4 по 100: позиция карточки по контракту станет 21 (сейчас 15), "
            "предел 20");
}

TEST(RiskGate, StrategyPositionIsTheStrategysOwn) {
  const TRiskLimits five = With([](TRiskLimits& l) { l.MaxStrategyPosition = 5; });
  auto at = [](int card, int strategy) {
    return TRiskState{.ContractPosition = card, .StrategyPosition = strategy};
  };
  // The card's position of 100 plays no part here; only the strategy's own position counts. Going
  // from 0 to -5 is on the limit, while 0 to -6 is refused. Going from -9 to -6 passes because it
  // reduces the position, but -9 to -10 is refused.
  RunCases(
      {{"inside", five, Sell(4), at(100, 0), TRiskLimit::rlNone},
       {"on", five, Sell(5), at(100, 0), TRiskLimit::rlNone},
       {"outside", five, Sell(6), at(100, 0), TRiskLimit::rlStrategyPosition},
       {"reducing", five, Buy(3), at(0, -9), TRiskLimit::rlNone},
       {"adding to a position over it", five, Sell(1), at(0, -9), TRiskLimit::rlStrategyPosition}});
}

TEST(RiskGate, PriceBandsInPercentNeverNarrowerThanTenTicks) {
  const TRiskLimits theor = With([](TRiskLimits& l) { l.TheorBandPercent = 10; });
  const TRiskLimits last = With([](TRiskLimits& l) { l.LastBandPercent = 10; });
  auto priced = [](TRiskOrder order, double theorPrice, double lastPrice) {
    order.TheorPrice = theorPrice;
    order.LastPrice = lastPrice;
    return order;
  };
  // Around 2000 the band is 200 (10 %); around 50 it is ten ticks of 10, not 5.
  RunCases(
      {{"theor inside", theor, priced(Buy(1, 2190), 2000, 0), {}, TRiskLimit::rlNone},
       {"theor on", theor, priced(Buy(1, 2200), 2000, 0), {}, TRiskLimit::rlNone},
       {"theor outside", theor, priced(Buy(1, 2210), 2000, 0), {}, TRiskLimit::rlTheorBand},
       {"theor on below", theor, priced(Sell(1, 1800), 2000, 0), {}, TRiskLimit::rlNone},
       {"theor outside below", theor, priced(Sell(1, 1790), 2000, 0), {}, TRiskLimit::rlTheorBand},
       {"cheap on", theor, priced(Buy(1, 150), 50, 0), {}, TRiskLimit::rlNone},
       {"cheap outside", theor, priced(Buy(1, 160), 50, 0), {}, TRiskLimit::rlTheorBand},
       {"no theoretical price", theor, priced(Buy(1, 99990), 0, 0), {}, TRiskLimit::rlNone},
       {"last inside", last, priced(Sell(1, 1810), 0, 2000), {}, TRiskLimit::rlNone},
       {"last on", last, priced(Sell(1, 1800), 0, 2000), {}, TRiskLimit::rlNone},
       {"last outside", last, priced(Sell(1, 1790), 0, 2000), {}, TRiskLimit::rlLastBand},
       {"no last price", last, priced(Sell(1, 10), 0, 0), {}, TRiskLimit::rlNone},
       {"off", Off(), priced(Buy(1, 99990), 10, 10), {}, TRiskLimit::rlNone}});
  // The distance reported is 2210 - 2000 = 210.
  EXPECT_EQ(CheckTheorBand(theor, priced(Buy(1, 2210), 2000, 0)).Text,
            "покупка 1 RIH4 по 2210: цена дальше 210 от теоретической цены 2000, допустимо "
            "200 (10%)");
}

TEST(RiskGate, OrdersAndCancelsPerMinute) {
  const TRiskLimits three = With([](TRiskLimits& l) {
    l.MaxOrdersPerMinute = 3;
    l.MaxCancelsPerMinute = 3;
  });
  // A minute ago exactly is outside the window; a millisecond later is inside.
  const std::vector<DateTime> two = {kNow - seconds(60), kNow - seconds(30), kNow};
  const std::vector<DateTime> three_ = {kNow - seconds(60) + milliseconds(1), kNow - seconds(30),
                                        kNow};
  TRiskOrder removal = Buy(1000000, 1);
  removal.Removal = true;
  // Only times later than kNow - 60 s count. The vector two therefore counts 2, its first two
  // entries count 1, and three_ counts 3. A new order is allowed up to a total of 3 and refused
  // when 3 are already in the window. Cancel times limit only removals. A removal of 1000000 lots
  // passes even with a quantity limit of 1.
  RunCases(
      {{"orders inside",
        three,
        Buy(1),
        {.OrderTimes = std::span(two).first(2)},
        TRiskLimit::rlNone},
       {"orders on", three, Buy(1), {.OrderTimes = two}, TRiskLimit::rlNone},
       {"orders outside", three, Buy(1), {.OrderTimes = three_}, TRiskLimit::rlOrdersPerMinute},
       {"cancels do not count as orders",
        three,
        Buy(1),
        {.CancelTimes = three_},
        TRiskLimit::rlNone},
       {"cancels on", three, removal, {.CancelTimes = two}, TRiskLimit::rlNone},
       {"cancels outside", three, removal, {.CancelTimes = three_}, TRiskLimit::rlCancelsPerMinute},
       {"a removal meets no other limit",
        With([](TRiskLimits& l) { l.MaxOrderQtty = 1; }),
        removal,
        {.OrderTimes = three_},
        TRiskLimit::rlNone},
       {"off", Off(), Buy(1), {.OrderTimes = three_}, TRiskLimit::rlNone}});
  // With the moment kNow - 1 s, the window runs after kNow - 61 s up to kNow - 1 s. The first two
  // times fall inside it and kNow falls outside, which gives 2.
  EXPECT_EQ(CountInWindow(three_, kNow - seconds(1)), 2) << "a later moment is not counted";
}

TEST(RiskGate, DailyLossStopsAllButTheWayOut) {
  const TRiskLimits loss = With([](TRiskLimits& l) { l.MaxDailyLoss = 1000; });
  auto day = [](double pnl, int position = 0) {
    return TRiskState{.ContractPosition = position, .DayPnl = pnl};
  };
  // A loss of exactly 1000 passes and 1000.01 is refused, while a gain never counts against the
  // limit. Once past the limit, with a position of 3, selling 2 reduces the position and passes,
  // but buying 2 adds to it and is refused.
  RunCases({{"inside", loss, Buy(1), day(-999.99), TRiskLimit::rlNone},
            {"on", loss, Buy(1), day(-1000), TRiskLimit::rlNone},
            {"outside", loss, Buy(1), day(-1000.01), TRiskLimit::rlDailyLoss},
            {"a gain", loss, Buy(1), day(50000), TRiskLimit::rlNone},
            {"reducing", loss, Sell(2), day(-5000, 3), TRiskLimit::rlNone},
            {"adding", loss, Buy(2), day(-5000, 3), TRiskLimit::rlDailyLoss},
            {"off", Off(), Buy(1), day(-1e9), TRiskLimit::rlNone}});
  // The amounts are written with a space between thousands, a comma before the two decimals, and
  // "руб.".
  EXPECT_EQ(CheckDailyLoss(loss, Buy(1), day(-1234.5)).Text,
            "покупка 1 RIH4 по 100: убыток за день 1 234,50 руб. больше предела 1 000,00 руб.");
}

TEST(RiskGate, TheFirstLimitInTheListDecidesAndTheDefaultsLetANormalOrderGo) {
  TRiskLimits limits = With([](TRiskLimits& l) {
    l.MaxOrderQtty = 1;
    l.TheorBandPercent = 1;
  });
  TRiskOrder order = Buy(2, 5000);
  order.TheorPrice = 1000;
  // Both limits are broken here: 2 lots against a limit of 1, and 5000 against a theoretical price
  // of 1000 with a 1 % band. The quantity limit is the one reported.
  EXPECT_EQ(CheckRisk(limits, order, {}, kNow).Limit, TRiskLimit::rlOrderQtty);
  // Ten lots of a 1 250 option quoted a tick from its theoretical and last prices, with 50
  // orders in the last minute and a position of 300.
  const std::vector<DateTime> busy(50, kNow - seconds(10));
  TRiskOrder normal = Buy(10, 1260);
  normal.TheorPrice = 1250;
  normal.LastPrice = 1250;
  // The order is one tick of 10 from both reference prices, comes with 50 orders already in the
  // minute, and sits at a position of 300. Default limits allow all of this.
  EXPECT_TRUE(CheckRisk(TRiskLimits{}, normal,
                        {.ContractPosition = 300, .StrategyPosition = 300, .OrderTimes = busy},
                        kNow)
                  .Allowed);
}

}  // namespace
}  // namespace varnelle
