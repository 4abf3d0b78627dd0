/*
 * Measures the speed of adding a million lines to an EventLog, and the heap it keeps per line. The
 * heap figure is the change in glibc's mallinfo2 used-bytes count across the fill, divided by the
 * line count.
 */
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "EventLog.h"

namespace varnelle {
namespace {

// A million events of a busy card: the kinds of lines its feeds and robots write.
void BM_EventLogMillion(benchmark::State& state) {
  const std::string messages[] = {"Доски опционов корректно инициализированы",
                                  "Снятие заявки 1234567, текущая цена - 1 250, новая цена - 1 260",
                                  "Таблица \"[Книга1]Desc_1\": '12abc' - неверное число",
                                  "Выставлена заявка на покупку RI120000BL4, 5 шт. по 1 250"};
  const char* types[] = {"Загрузчик данных", "Маркет мейкер", "Менеджер транзанкций"};
  constexpr int kLines = 1'000'000;
  double bytesPerLine = 0;
  for (auto _ : state) {
    // The used-bytes count is read before the log is created, so the log's own allocations are
    // included in the difference.
    const std::size_t before = mallinfo2().uordblks;
    EventLog log;
    DateTime when{};
    for (int i = 0; i < kLines; ++i) {
      // Each line is 250 ms after the previous one, starting from a default DateTime.
      when += std::chrono::milliseconds(250);
      // Three types and four messages cycle together, so the same twelve pairs recur throughout.
      log.Add(when, types[i % 3], messages[i % 4]);
    }
    bytesPerLine = static_cast<double>(mallinfo2().uordblks - before) / kLines;
    benchmark::DoNotOptimize(log.EventMessage(0).data());
  }
  state.counters["bytes_per_line"] = bytesPerLine;
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_EventLogMillion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle
