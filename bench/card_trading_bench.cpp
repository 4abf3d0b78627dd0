/*
 * Measures order latency against an emulated terminal in a single benchmark iteration. The
 * terminal is built, started and destroyed on a worker thread, and a TQuik gateway connects to it
 * through the terminal folder. The card places a thousand buy orders, and each is timed from the
 * clock step that releases it to its transaction id appearing in the card's order list. Median and
 * 99th-percentile microseconds are reported as counters. WaitFor pumps this thread's Qt event loop
 * until a condition holds.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "LinkThread.h"
#include "Quik.h"
#include "StrategyItem.h"
#include "TableManager.h"
#include "Terminal.h"

// A card's NEW_ORDER handed to the real library by its transaction manager, taken by the
// emulated terminal on its own thread, and its order row back in the card's order table.
// The send tick is stepped by hand: its 200 ms wait is not in the measure.
namespace varnelle {
namespace {

const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);

struct BenchPrompt : Prompt {
  bool AskYesNo(const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  std::optional<std::string> PickOpenFile(const FilePick&) override { return {}; }
  std::optional<std::string> PickSaveFile(const FilePick&) override { return {}; }
  std::optional<std::string> PickFolder(const FilePick&) override { return {}; }
};

struct BenchOwner : CardOwner {
  mutable ManualClock clock{kNow};
  BenchPrompt prompt;
  TTableManager tables{PokeServerConfig{"127.0.0.1", 0, ""}};
  TTerminalOptions terminal;
  TerminalGateway* gateway = nullptr;
  Clock& GetClock() const override { return clock; }
  Prompt& GetPrompt() override { return prompt; }
  TTableManager& GetTableManager() override { return tables; }
  void SetStatusPanel(int, const std::string&) override {}
  std::string ActivePageName() const override { return "RTS"; }
  void SetSelectedStrategyId(int) override {}
  bool WorkingWeekend() const override { return false; }
  TMarketSession GetMarketSession() const override { return {}; }
  TerminalGateway* CreateQuik() override { return gateway; }
  TTerminalOptions GetTerminalOptions() const override { return terminal; }
};

template <typename Done>
void WaitFor(Done done) {
  // A ten-second deadline turns a lost answer into a runtime_error ("no answer") instead of a
  // hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no answer");
    // Each pass processes pending events for at most 1 ms before checking the condition again.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

std::filesystem::path MakeCardFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "trading-bench-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of the writable pattern and creates the folder.
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "settings" / "data");
  std::filesystem::create_directories(root / "quik");
  std::ofstream(root / "RTS.ini") << "[StrategySetting]\r\nWorkingDir=" << root.string()
                                  << "\r\nDataFolder=data\r\nWorkBook=Книга\r\nStartDde=TRUE\r\n"
                                     "OptPrefix=RI\r\nChartStep=250\r\nRate=0\r\n"
                                     "BaseValue=100000\r\n";
  std::ofstream(root / "settings" / "data" / "PortfelList.txt")
      << "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
         "Спред|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  return root;
}

void BM_OrderRoundTrip(benchmark::State& state) {
  const std::filesystem::path root = MakeCardFolder();
  const std::string terminalFolder = (root / "quik").string();
  BenchOwner owner;
  // The card's table manager announces itself under the name Varnelle.
  owner.tables.SetDdeName("Varnelle");
  test_support::WorkerThread side;
  std::unique_ptr<emulator::Terminal> terminal;
  std::string futures;
  double price = 0;
  // The lambda fills terminal, futures and price by reference. They are read below after Run
  // returns.
  side.Run([&] {
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    emulator::ClientOptions link;
    // The emulated terminal is pointed at the port of the card's own table server.
    link.port = owner.tables.Server()->ServerPort();
    terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 3, 1, link,
                                                    [](const std::string&) {});
    terminal->Start(kNow);
    // The account SPBFUT00CAS is the same one given as AccountForts in the card's terminal options
    // below.
    terminal->StartTrading({terminalFolder, {"SPBFUT00CAS"}, 0, 5});
    futures = terminal->Model(0).Futures();
    // Well below the market: every order rests and makes exactly one row.
    price = emulator::RoundToTick(terminal->Model(0).Price(), 10) - 1000;
  });
  TQuik quik(VARNELLE_TRANS2QUIK, nullptr);
  quik.SetQuikPath(terminalFolder);
  // If the gateway cannot connect, the run aborts with the library's error message.
  if (!quik.Connect()) throw std::runtime_error(quik.LastErrorMsg());
  // CreateQuik returns this pointer, so it is set before the card is created. It is cleared only
  // after the card's scope ends.
  owner.gateway = &quik;
  owner.terminal = {.TerminalConnect = true,
                    .ConnectionType = 0,
                    .SendTransantion = true,
                    .TerminalPath = terminalFolder,
                    .AccountForts = "SPBFUT00CAS"};
  {
    TStrategyItem card(owner);
    card.Init("RTS", (root / "RTS.ini").string());
    TTransanctionManager& manager = *card.GetTransanctionManager();
    if (!manager.InitStatus()) throw std::runtime_error("not connected");
    const StringGrid& orders = card.GridOrderList();
    // The contract is looked up by the futures code taken from the terminal's model.
    const TContractInfo contract = card.ContractInfo(futures);
    std::vector<double> micros;
    for (auto _ : state) {
      micros.clear();
      // With Iterations(1), the loop body runs once, giving 1000 samples.
      for (int i = 0; i < 1000; ++i) {
        // The returned transaction id is turned into text to compare it with the order table cell.
        const std::string transId = std::to_string(manager.BuyMarket(1, contract, 1, price, 0));
        // Timing starts after BuyMarket, so it covers the send tick, the terminal's handling and
        // the row's return.
        const auto start = std::chrono::steady_clock::now();
        owner.clock.Advance(TTransanctionManager::kSendInterval);
        // The order counts as back when column 14 of row 1 of the order list shows its transaction
        // id.
        WaitFor([&] { return orders.Cell(14, 1) == transId; });
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
      }
    }
    std::sort(micros.begin(), micros.end());
    // For 1000 samples, the median is element 500 and the 99th percentile is element 990 of the
    // sorted list.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    card.Close();
  }
  // Teardown order: the gateway pointer is cleared, then the terminal is destroyed on the thread
  // that created it.
  owner.gateway = nullptr;
  side.Run([&] { terminal.reset(); });
  std::error_code ignored;
  // With the error_code overload, a folder that cannot be removed does not throw.
  std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_OrderRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
