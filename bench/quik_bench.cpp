/*
 * Times a limit order's round trip from the trading library to an emulated terminal and back as a
 * row of the order table. Desk runs the terminal on a worker thread, points the library at the
 * folder the terminal trades in, and counts order rows through the table manager's callback.
 * WaitFor polls a condition while pumping the Qt event loop, with a 10-second deadline. The
 * benchmark's single iteration sends 1000 orders, waiting for each one's row before the next, then
 * reports the median and 99th-percentile latency.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "LinkThread.h"
#include "Quik.h"
#include "TableManager.h"
#include "TempFolder.h"
#include "Terminal.h"

// A NEW_ORDER handed to the gateway and the real library, taken by the emulated terminal on
// its own thread, and its order row back in the workstation's table intake.
namespace varnelle {
namespace {

const DateTime kStart = MakeDateTime(MakeDate(2026, 3, 5), 11, 30, 0);

// Port 0 leaves the choice of port to the server. Desk reads back the port taken through
// ServerPort() for the terminal's link.
PokeServerConfig AnyPort() {
  PokeServerConfig config;
  config.port = 0;
  return config;
}

struct Desk {
  test_support::TempFolder folder;
  test_support::WorkerThread side;
  TTableManager tables{AnyPort()};
  std::unique_ptr<emulator::Terminal> terminal;
  std::unique_ptr<TQuik> quik;
  std::string futures;
  long price = 0;
  int rows = 0;  // order rows seen

  Desk() {
    tables.SetDdeName("Varnelle");
    tables.AddTable("[Книга]OrderList",
                    [this](const std::string&, const TVariantTable& cells, const TRect& at) {
                      // rows is the highest row index reached (Top + RowCount − 1). The max keeps
                      // a poke of earlier rows from lowering it.
                      rows = std::max(rows, at.Top + cells.RowCount - 1);
                    });
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    emulator::ClientOptions link;
    link.port = tables.Server()->ServerPort();
    // The terminal is built and started on the side thread, and the destructor also resets it
    // there. futures and price are read from its first model.
    side.Run([&] {
      terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 3, 1, link,
                                                      [](const std::string&) {});
      terminal->Start(kStart);
      terminal->StartTrading({folder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
      futures = terminal->Model(0).Futures();
      // Well below the market: every order rests and makes exactly one row.
      price = static_cast<long>(emulator::RoundToTick(terminal->Model(0).Price(), 10)) - 1000;
    });
    quik = std::make_unique<TQuik>(VARNELLE_TRANS2QUIK, nullptr);
    quik->SetQuikPath(folder.Path().string());
    if (!quik->Connect()) throw std::runtime_error(quik->LastErrorMsg());
    // Timing starts only once the order table is active and still has no rows.
    WaitFor([&] { return rows == 0 && tables.GetActive("[Книга]OrderList"); });
  }
  ~Desk() {
    // The library goes first, then the terminal on its own thread. The remaining members are
    // destroyed after that, in reverse order of declaration.
    quik.reset();
    side.Run([&] { terminal.reset(); });
  }

  template <typename Done>
  void WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no answer");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
  }

  std::string Order(int transId) const {
    return "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_1; TYPE=L; TRANS_ID=" + std::to_string(transId) +
           "; CLASSCODE=SPBFUT; SECCODE=" + futures +
           "; ACTION=NEW_ORDER; OPERATION=B; PRICE=" + std::to_string(price) + "; QUANTITY=1;";
  }
};

void BM_LibraryOrderRoundTrip(benchmark::State& state) {
  Desk desk;
  std::vector<double> micros;
  int transId = 50000001;
  for (auto _ : state) {
    micros.clear();
    for (int i = 0; i < 1000; ++i) {
      // Each resting order adds exactly one row, so the next row index marks its arrival.
      const int expected = desk.rows + 1;
      const std::string order = desk.Order(transId++);
      const auto start = std::chrono::steady_clock::now();
      // Any non-zero result counts as a refusal and aborts the run by throwing.
      if (desk.quik->SendASyncTransaction(order) != 0) throw std::runtime_error("refused");
      desk.WaitFor([&] { return desk.rows >= expected; });
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // With 1000 samples the median is element 500 and the 99th percentile is element 990.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
// One iteration, so micros holds exactly the last 1000 round trips when the percentiles are taken.
BENCHMARK(BM_LibraryOrderRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle

int main(int argc, char** argv) {
  // The QApplication exists before any benchmark runs, so processEvents in WaitFor has an
  // application to serve.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
