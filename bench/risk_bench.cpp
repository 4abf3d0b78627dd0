/*
 * Times CheckRisk with fixed limits, book and clock in two cases. In the first, the order's price
 * varies each iteration and the order passes. In the second, the book is past its daily loss, so
 * the order is refused and the decision text is kept alive. Each run reports one item per call.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "RiskGate.h"

namespace varnelle {
namespace {

// Every limit on, a minute window holding 59 orders and 100 cancels, prices varied so
// nothing is hoisted: an order that passes runs every check, the costliest path.
void BM_RiskGate(benchmark::State& state) {
  const DateTime now = MakeDateTime(MakeDate(2024, 3, 5), 11, 0, 0);
  std::vector<DateTime> orders, cancels;
  // 59 order times, one second apart, from 59 s to 1 s before now.
  for (int i = 59; i > 0; --i) orders.push_back(now - std::chrono::seconds(i));
  // 100 cancels 590 ms apart, the oldest 100 × 590 = 59 000 ms before now, all within the last
  // minute.
  for (int i = 100; i > 0; --i) cancels.push_back(now - std::chrono::milliseconds(590 * i));
  TRiskLimits limits;
  limits.MaxDailyLoss = 100000;
  const TRiskState book{.ContractPosition = 300,
                        .StrategyPosition = 120,
                        .OrderTimes = orders,
                        .CancelTimes = cancels,
                        .DayPnl = -25000};
  TRiskOrder order{.StrategyId = 3,
                   .SecCode = "RI100000BC4",
                   .Buy = true,
                   .Qtty = 10,
                   .Price = 1250,
                   .Tick = 10,
                   .TheorPrice = 1240,
                   .LastPrice = 1260};
  int i = 0;
  for (auto _ : state) {
    // i & 7 cycles 0 to 7, so prices run 1200 to 1270 in steps of the 10 tick.
    order.Price = 1200 + 10 * (i++ & 7);
    const TRiskDecision decision = CheckRisk(limits, order, book, now);
    benchmark::DoNotOptimize(decision.Allowed);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RiskGate);

// An order the last check refuses: the decision's text is built.
void BM_RiskGateRefused(benchmark::State& state) {
  const DateTime now = MakeDateTime(MakeDate(2024, 3, 5), 11, 0, 0);
  TRiskLimits limits;
  limits.MaxDailyLoss = 100000;
  const TRiskState book{.ContractPosition = 300,
                        .StrategyPosition = 120,
                        .OrderTimes = {},
                        .CancelTimes = {},
                        .DayPnl = -150000};
  const TRiskOrder order{.StrategyId = 3,
                         .SecCode = "RI100000BC4",
                         .Buy = true,
                         .Qtty = 10,
                         .Price = 1250,
                         .Tick = 10,
                         .TheorPrice = 1240,
                         .LastPrice = 1260};
  for (auto _ : state) {
    const TRiskDecision decision = CheckRisk(limits, order, book, now);
    // Using the text's data keeps its construction from being optimised away.
    benchmark::DoNotOptimize(decision.Text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RiskGateRefused);

}  // namespace
}  // namespace varnelle
