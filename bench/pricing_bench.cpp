/*
 * Times option valuation on one synthetic board of strikes, either one option with all its greeks
 * per iteration or a whole column of calls and puts per expiry. Board fills its strike,
 * volatility, price and futures arrays once, outside the timed loops. BM_OptionAllGreeks builds a
 * BlackCalculator for each step. BM_BoardAllGreeks builds one BlackExpiry per iteration and passes
 * ValueBoardColumn GreekColumns that point into two Greeks objects. DoNotOptimize and
 * ClobberMemory keep the results alive, so the work cannot be dropped.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "OptionPricing.h"

namespace varnelle {
namespace {

constexpr std::size_t kStrikes = 120;
constexpr std::size_t kQuotes = 64;  // futures prices cycled through so nothing is hoisted

// An RI-like board column: strikes 85 250 to 144 750, volatility smiling from 25 % at the
// money to about 45 % in the wings.
struct Board {
  std::array<Currency, kStrikes> strike, vol, callPrice, putPrice;
  std::array<Currency, kQuotes> futures;

  Board() {
    for (std::size_t i = 0; i < kStrikes; ++i) {
      // i = 0 gives 85 250 and i = 119 gives 144 750, in steps of 500.
      const double k = 85250 + 500.0 * i;
      // m is the distance from 115 000 in units of 30 000, about ±0.99 at the ends, so the wing
      // volatility is 25 + 20 × 0.983 ≈ 44.7.
      const double m = (k - 115000) / 30000;
      strike[i] = Currency::FromDouble(k);
      vol[i] = Currency::FromDouble(25 + 20 * m * m);
      // In the money the call is worth intrinsic value plus 900; out of the money it shrinks to
      // 900 × (1 − 0.992) ≈ 7.5 at the top strike. The put below mirrors this.
      callPrice[i] = Currency::FromDouble(k < 115000 ? 115000 - k + 900 : 900 * (1 - m));
      putPrice[i] = Currency::FromDouble(k > 115000 ? k - 115000 + 900 : 900 * (1 + m));
    }
    for (std::size_t q = 0; q < kQuotes; ++q)
      futures[q] = Currency::FromRaw(1'150'000'000 + 37'500 * static_cast<std::int64_t>(q));
  }
};

const Currency kDays = Currency::FromInt(30);
const Currency kRate = Currency::FromInt(7);

void BM_OptionAllGreeks(benchmark::State& state) {
  const Board board;
  std::size_t n = 0;
  for (auto _ : state) {
    const std::size_t i = n % kStrikes;
    // Odd n values puts and even n values calls, with the matching quoted price for Theta.
    const TPaper paper = n % 2 ? pPutOption : pCallOption;
    const Currency price = n % 2 ? board.putPrice[i] : board.callPrice[i];
    const BlackCalculator option(board.futures[n % kQuotes], board.strike[i], board.vol[i], kDays,
                                 kRate, 365);
    benchmark::DoNotOptimize(option.Price(paper));
    benchmark::DoNotOptimize(option.Delta(paper));
    benchmark::DoNotOptimize(option.Gamma(paper));
    benchmark::DoNotOptimize(option.Vega(paper));
    benchmark::DoNotOptimize(option.Theta(price, paper));
    // 7680 = 2⁹·3·5 and a − 1 = 60 is divisible by 2, 3, 5 and 4, so this congruential step has
    // full period. n's parity also flips every step.
    n = (n * 61 + 1) % (kStrikes * kQuotes);  // visits every pair, calls and puts in turn
  }
}
BENCHMARK(BM_OptionAllGreeks);

struct Greeks {
  std::array<double, kStrikes> price, delta, gamma, vega, theta;
  // The column holds pointers into this object's arrays and into `current`, so both must outlive
  // it. Here both live for the whole benchmark.
  GreekColumn Column(const std::array<Currency, kStrikes>& current) {
    return {price.data(), delta.data(), gamma.data(), vega.data(), theta.data(), current.data()};
  }
};

// Calls and puts of 120 strikes: 240 options, every greek of each.
void BM_BoardAllGreeks(benchmark::State& state) {
  const Board board;
  Greeks calls, puts;
  const GreekColumn callColumn = calls.Column(board.callPrice);
  const GreekColumn putColumn = puts.Column(board.putPrice);
  std::size_t q = 0;
  for (auto _ : state) {
    // One futures quote per iteration, cycling through the 64, with days, rate and the 365-day
    // year held fixed.
    const BlackExpiry expiry(board.futures[q++ % kQuotes], kDays, kRate, 365);
    ValueBoardColumn(expiry, board.strike.data(), board.vol.data(), kStrikes, callColumn,
                     putColumn);
    benchmark::DoNotOptimize(calls);
    benchmark::DoNotOptimize(puts);
    benchmark::ClobberMemory();
  }
  // One item per option valued: 2 × 120 = 240 per iteration.
  state.SetItemsProcessed(state.iterations() * 2 * kStrikes);
}
BENCHMARK(BM_BoardAllGreeks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnelle
