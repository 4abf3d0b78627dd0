#include "Terminal.h"

#include "DemoFiles.h"

namespace varnelle::emulator {
namespace {

constexpr int kHistoryMinutes = 120;
// Beyond this many unanswered pokes a step sends nothing; the lines stay marked changed.
constexpr std::size_t kMaxOutstanding = 4000;

}  // namespace

Terminal::Terminal(const std::vector<InstrumentConfig>& instruments, std::uint64_t seed,
                   double speed, ClientOptions options, TerminalClient::LogEvent log)
    : client_(std::move(options), std::move(log)) {
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    Market m;
    m.model = std::make_unique<MarketModel>(instruments[i], seed + i, speed);
    markets_.push_back(std::move(m));
  }
  client_.SetOnReady([this] { SendAll(); });
  client_.SetOnWanted([this](const std::string& topic) { SendWhole(topic); });
}

void Terminal::Start(DateTime now) {
  now_ = now;
  for (Market& m : markets_) {
    m.model->Start(now, kHistoryMinutes);
    m.tables = std::make_unique<TerminalTables>(*m.model, DemoPortfolio(*m.model));
  }
  client_.Start();
}

void Terminal::Step(DateTime now, double seconds) {
  now_ = now;
  for (Market& m : markets_) {
    const bool newCandle = m.model->Step(now, seconds);
    if (client_.Ready() && client_.Outstanding() < kMaxOutstanding)
      client_.Send(m.tables->Changes(newCandle));
  }
}

void Terminal::SendAll() {
  for (Market& m : markets_) client_.Send(m.tables->Full());
  FloodMore();
}

// As the terminal does when its export of a table starts.
void Terminal::SendWhole(const std::string& topic) {
  for (Market& m : markets_)
    if (const auto block = m.tables->Whole(topic)) client_.Send({*block});
}

void Terminal::Flood(std::size_t window) {
  floodWindow_ = window;
  client_.SetOnReply([this] { FloodMore(); });
  FloodMore();
}

void Terminal::FloodMore() {
  if (floodWindow_ == 0 || markets_.empty()) return;
  while (client_.Ready() && client_.Outstanding() < floodWindow_) {
    Market& m = markets_[floodNext_ % markets_.size()];
    const std::size_t lines = m.model->Board().size();
    const std::size_t line = (floodNext_ / markets_.size()) % lines;
    // A fresh price once per round of the board, so the lines carry changing numbers.
    if (line == 0) m.model->Step(now_, 1);
    client_.Send({m.tables->BoardLineBlock(line)});
    ++floodNext_;
  }
}

}  // namespace varnelle::emulator
