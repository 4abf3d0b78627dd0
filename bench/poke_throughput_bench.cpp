/*
 * Measures how fast the table manager takes option-board pokes from its socket server and hands
 * them to TOptionDescDdeFeed. A full 61-row board is poked once to seed the board grid. Each
 * iteration then sends a stream of one-line price updates from a writer thread, while this thread
 * reads acknowledgements. Counters report peak resident memory, the board's row count and the
 * share of pokes that reached the feed.
 */
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "BoardBlock.h"
#include "LiveClock.h"
#include "OptionDescDdeFeed.h"
#include "PokeClient.h"
#include "TableManager.h"
#include "TextEncoding.h"

namespace varnelle {
namespace {

// The topic is kept in UTF-8 and converted to CP1251 each time it is encoded into a poke.
const std::string kBoardTopic = "[Книга1]Desc_1";

// Stands in for the strategy card: live, no archive.
class BenchCard : public OptionBoardHost {
 public:
  Clock& GetClock() const override { return clock_; }
  bool SimulationMode() const override { return false; }
  bool IsChartsLoading() const override { return false; }
  bool InitFlag() const override { return true; }
  bool SaveOptionBoardArchive() const override { return false; }
  bool WorkingWeekend() const override { return false; }
  TMarketSession Session() const override { return {}; }
  std::string DirectoryArchive() const override { return "/tmp"; }
  double GetBaseValue() const override { return 115000; }
  void SetDtOptDescDde(DateTime) override {}
  void LogMsg(const std::string&, const std::string&) override {}

 private:
  mutable LiveClock clock_;
};

// `count` one-line price updates of a 60-line board, as the terminal sends them.
std::string UpdateStream(int count) {
  std::string stream;
  // The topic is converted once, not once per poke.
  const std::string topic = Utf8ToCp1251(kBoardTopic);
  for (int i = 0; i < count; ++i) {
    const int line = 1 + i % 60;
    const std::string item =
        "R" + std::to_string(line + 1) + "C1:R" + std::to_string(line + 1) + "C18";
    // i % 7 shifts every price of the line by 0 to 6, so successive pokes of a line carry
    // different values.
    stream += poke::EncodePoke(topic, item, bench::BoardBlock(1, line, i % 7));
  }
  return stream;
}

// Sends the whole stream from one thread and counts acknowledgements in another, while the
// workstation side runs in this thread's event loop.
void SendAndAwaitReplies(quint16 port, const std::string& stream, int count) {
  test_support::PokeClient client(port);
  client.Send(poke::EncodeHello("Varnelle", ""));
  // The hello must be accepted before any poke is sent.
  if (client.ReadStatus() != poke::kHelloAccepted) throw std::runtime_error("hello refused");
  std::atomic<bool> sent = false;
  std::thread writer([&] {
    client.Send(stream);
    sent = true;
  });
  int replies = 0;
  while (replies < count && client.ReadStatus() == poke::kPokeAcknowledged) ++replies;
  writer.join();
  if (replies != count) throw std::runtime_error("replies missing");
  QCoreApplication::processEvents();  // the last drain
}

void BM_PokeThroughput(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name};
  // Qt requires argc and argv to stay valid while the application object exists, so both are
  // locals of this function.
  QCoreApplication app(argc, argv);
  PokeServerConfig config;
  // Port 0 is passed to the server, and the real port is read back through ServerPort.
  config.port = 0;
  TTableManager manager(config);
  manager.SetDdeName("Varnelle");
  StringGrid board(18, 2, 0, 1);
  BenchCard card;
  TOptionDescDdeFeed feed(board, kBoardTopic);
  feed.Init(&card, false);
  std::int64_t delivered = 0;
  manager.AddTable(kBoardTopic,
                   [&](const std::string& topic, const TVariantTable& cells, const TRect& rect) {
                     ++delivered;
                     feed.OnUpdate(topic, cells, rect);
                   });
  const int count = static_cast<int>(state.range(0));
  // The seeding poke covers R1C1:R61C18, that is, the title row plus 60 lines from BoardBlock(61,
  // 0).
  const std::string first =
      poke::EncodePoke(Utf8ToCp1251(kBoardTopic), "R1C1:R61C18", bench::BoardBlock(61, 0));
  // The seeding poke is sent and acknowledged before the update stream is built and before timing
  // starts.
  SendAndAwaitReplies(manager.Server()->ServerPort(), first, 1);
  const std::string stream = UpdateStream(count);
  for (auto _ : state) SendAndAwaitReplies(manager.Server()->ServerPort(), stream, count);
  state.SetItemsProcessed(state.iterations() * count);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["board_rows"] = board.RowCount();
  // Blocks that reached the board; the rest were replaced by newer blocks of their lines.
  state.counters["delivered_per_poke"] =
      static_cast<double>(delivered) / static_cast<double>(state.iterations() * count + 1);
}
// 20 000 updates per iteration. Real time is measured because the work spans the writer thread,
// the reading thread and the event loop.
BENCHMARK(BM_PokeThroughput)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varnelle
