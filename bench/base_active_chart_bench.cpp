/*
 * Measures how long the base-asset chart controller takes to load a hundred weekdays of minute
 * archive. The archive is written once into a temporary folder with synthetic prices and
 * volatility before timing. Each iteration reloads it into the same controller through
 * LoadHistory. Counters report the minutes read and the number of price bars produced.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "BaseActiveChart.h"
#include "MinuteArchive.h"
#include "TempFolder.h"

namespace varnelle {
namespace {

// A hundred weekdays of full sessions (830 minutes, 10:00 to 23:49) before 15.05.2034:
// about 83 000 minutes with their implied volatility, as the card loads them at start.
void BM_LoadHistory100Days(benchmark::State& state) {
  test_support::TempFolder archive;
  test_support::ArchiveDayPlan day;
  day.Minutes = 830;
  day.Price = [](int k) { return 100000 + 250 * std::sin(k / 37.0) + 10 * (k % 7); };
  day.Volaty = [](int k) { return 25 + std::cos(k / 91.0); };
  const Date last = MakeDate(2034, 5, 15);
  int written = 0;
  // Walks back one day at a time from the last date until kHistoryLength days have been written,
  // so weekends lengthen the calendar span without changing the count.
  for (Date d = last; written < TBaseActiveChartController::kHistoryLength;
       d -= std::chrono::days(1)) {
    const unsigned weekday = std::chrono::weekday(d).c_encoding();
    // In c_encoding, 0 is Sunday and 6 is Saturday; both are skipped.
    if (weekday == 0 || weekday == 6) continue;
    test_support::WriteArchiveDay(archive.Path(), d, day);
    ++written;
  }
  TBaseActiveChartController chart(TMarketSession{}, nullptr);
  std::int64_t minutes = 0;
  for (auto _ : state) {
    // Minutes keeps the last load's count for the counter set after the loop.
    minutes = chart.LoadHistory(last, archive.Path().string()).Minutes;
    benchmark::DoNotOptimize(chart.PriceBars().data());
  }
  state.counters["minutes"] = static_cast<double>(minutes);
  state.counters["bars"] = static_cast<double>(chart.PriceBars().size());
}
BENCHMARK(BM_LoadHistory100Days)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle
