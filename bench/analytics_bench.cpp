/*
 * Times one full analytics refresh of a strategy card against a synthetic option board. BenchCard
 * fills a two-expiration board grid and answers the host queries the analytics read with
 * constants. FillPortfolio builds a 100-row strategy grid. Each iteration then runs FillOptTable,
 * MakeAgrTable, GetOptChartParam and MakeExpPL for three valuation days. The card, portfolio and
 * pivot grid are built once before the timed loop, so only the calculations are measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "NumberFormat.h"
#include "OptChartParam.h"
#include "OptTable.h"
#include "PortfolioCells.h"
#include "ProfitProfile.h"
#include "StrikeTable.h"

namespace varnelle {
namespace {

// One fixed instant serves as the card's clock, simulation time and current date, so every run
// values the options at the same moment.
const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44);
const char* const kExpirations[] = {"15.06.2034", "15.09.2034"};
// The board gets 2 * kStrikes + 1 rows: row 0 is the title row, then one block of kStrikes rows
// per expiration.
constexpr int kStrikes = 100;  // per expiration: a board of 200 lines

// A card with an RI-like board: strikes 75 000 to 124 500 in steps of 500 for two
// expirations, volatility smiling from 20 % at the money.
struct BenchCard : PortfolioHost {
  StringGrid board{kBoardColumns, 1, 0, 1};
  ManualClock clock{kNow};

  BenchCard() {
    board.SetRowCount(2 * kStrikes + 1);
    for (int e = 0; e < 2; ++e)
      for (int i = 0; i < kStrikes; ++i) {
        // Row layout example: expiration 1 (e = 1) with strike index 0 lands on row 101, right
        // after the 100 rows of the first expiration.
        const int row = 1 + e * kStrikes + i;
        // m is the distance from 100 000 in units of 25 000. For example, k = 75 000 gives m = -1,
        // k = 100 000 gives 0, and k = 124 500 gives 0.98.
        const double k = 75000 + 500.0 * i, m = (k - 100000) / 25000;
        // Column 2 is the call price. Below 100 000 it is the intrinsic value plus 1500 (k = 90
        // 000 gives 11 500). Above, it is 1500 * (1 - m / 2) (k = 110 000, m = 0.4 gives 1200).
        board.SetCell(2, row, FormatGeneral(k < 100000 ? 100000 - k + 1500 : 1500 * (1 - m / 2)));
        // Column 9 is the put price, mirroring the call: intrinsic plus 1500 above 100 000, and
        // 1500 * (1 + m / 2) below.
        board.SetCell(9, row, FormatGeneral(k > 100000 ? k - 100000 + 1500 : 1500 * (1 + m / 2)));
        board.SetCell(::varnelle::StrikeCol, row, FormatGeneral(k));
        board.SetCell(::varnelle::ExpCol, row, kExpirations[e]);
        // The smile is 20 + 15 m², plus 1 for the second expiration, written with two decimals. At
        // the money this gives 20.00 and 21.00; at k = 75 000 it gives 35.00 and 36.00.
        board.SetCell(VolCol, row, FormatFixed(20 + 15 * m * m + e, 2));
      }
  }
  const StringGrid& GridOptionDesk() const override { return board; }
  double PriceStep() const override { return 1.3; }
  // The mini contract is valued at 1000 and the full one at 100 000.
  double GetBaseValue(bool futuresMini) const override { return futuresMini ? 1000 : 100000; }
  const Clock& GetClock() const override { return clock; }
  std::string BaName() const override { return "RI"; }
  int PriceDigits() const override { return 0; }
  double RubKoef() const override { return 1.3; }
  int DaysOfYear() const override { return 365; }
  double Rate() const override { return 7; }
  double ChartStep() const override { return 250; }
  bool ShowRuble() const override { return true; }
  bool SimulationMode() const override { return false; }
  DateTime SimulationCurrentTime() const override { return kNow; }
  DateTime CurrentDate() const override { return kNow; }
  TMarketSession Session() const override { return {}; }
};

// 94 options, nearly all different (strike, expiration, type), and 6 futures rows.
void FillPortfolio(StringGrid& grid) {
  grid.SetColCount(kPortfelColumnCount);
  // 101 rows: a title row plus the 100 positions written below into rows 1 to 100.
  grid.SetRowCount(101);
  for (int i = 0; i < 100; ++i) {
    // The quantity is i % 7 - 3, which ranges from -3 to 3, with 0 replaced by 1 so no row is
    // empty. For example, i = 0 gives -3 and i = 3 gives 1.
    const std::string qtty = std::to_string(i % 7 - 3 == 0 ? 1 : i % 7 - 3);
    // i % 17 == 5 holds for i = 5, 22, 39, 56, 73 and 90, giving the six futures rows. The odd
    // ones (5, 39, 73) are RMM4 and the even ones are RIM4.
    if (i % 17 == 5) {
      const std::string code = i % 2 ? "RMM4" : "RIM4";
      grid.SetRowCells(i + 1, {"1", "Фьючерс", "-", "-", "15.06.2034", code, qtty, "99 870", "", "",
                               "", "", "", "", "", "", qtty, "0", "0"});
      continue;
    }
    // 37 has no common factor with 100, so i * 37 % 100 gives each i from 0 to 99 a different
    // strike index. For example, i = 1 maps to index 37, which is strike 93 500.
    const int k = 75000 + 500 * (i * 37 % kStrikes);
    const std::string strike = FormatGrouped(k, 0);
    // Rows with i divisible by 3 are puts and all others are calls; the expiration below
    // alternates with the parity of i.
    const std::string type = i % 3 ? "Call" : "Put";
    grid.SetRowCells(i + 1, {"1", "Опцион", type, strike, kExpirations[i % 2], "RI" + strike, qtty,
                             "1 200", "", "", "", "", "", "", "", "", qtty, "0", "0"});
  }
}

// One refresh of a card with a 100-row strategy on every tick: its sensitivities, its strike
// table and the three profiles of 241 points each.
void BM_PortfolioRefresh100(benchmark::State& state) {
  const BenchCard card;
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1), pivot;
  FillPortfolio(portfel);
  // The what-if valuation date is ten days past the frozen clock.
  const DateTime whatIf = kNow + std::chrono::days{10};
  const Currency centre = Currency::FromInt(100000), zoom = Currency::FromDouble(0.3);
  for (auto _ : state) {
    // 365 and 7 repeat the card's DaysOfYear and Rate answers.
    const TOptTableRec rec = FillOptTable(card, portfel, 365, 7, 0.5, true);
    // The pivot grid is declared outside the loop, so each iteration rewrites the same grid rather
    // than building a new one.
    MakeAgrTable(card, portfel, pivot, "", Currency::FromInt(-1), vdToday, whatIf, 2, 0.5);
    const TOptChartParam param = GetOptChartParam(card, portfel, pOption);
    benchmark::DoNotOptimize(param);
    // Each valuation day produces one profile, all built with the same centre, zoom and volatility
    // offsets.
    for (TValuationDay day : {vdExpiration, vdToday, vdWhatIf}) {
      const TProfileSeries s = MakeExpPL(card, portfel, rec,
                                         {.Day = day,
                                          .MiddleStrike = centre,
                                          .LeftZoom = zoom,
                                          .RightZoom = zoom,
                                          .WhatIfDate = whatIf,
                                          .VolatyOffset = 2,
                                          .HvVolatyOffset = 0.5});
      // If a profile has a different length, the benchmark is marked as errored, but this
      // iteration's work still finishes.
      if (s.PL.size() != 241) state.SkipWithError("the axis is not 241 points");
      benchmark::DoNotOptimize(s.PL.back().Y);
    }
  }
}
// Results are reported in milliseconds.
BENCHMARK(BM_PortfolioRefresh100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle
