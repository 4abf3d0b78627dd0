#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "CommonLibUnt.h"
#include "NumberFormat.h"
#include "StrategyItem.h"
#include "TableManager.h"

namespace varnelle {
namespace {

const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);
const std::array<std::string, 2> kExpiries = {"15.06.2034", "15.09.2034"};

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
  Clock& GetClock() const override { return clock; }
  Prompt& GetPrompt() override { return prompt; }
  TTableManager& GetTableManager() override { return tables; }
  void SetStatusPanel(int, const std::string&) override {}
  std::string ActivePageName() const override { return "RTS"; }
  void SetSelectedStrategyId(int) override {}
  bool WorkingWeekend() const override { return false; }
  TMarketSession GetMarketSession() const override { return {}; }
};

// 100 strikes 500 apart around 100 000 at two expirations, volatility smiling.
void WriteBoard(const std::string& file) {
  StringGrid board(kBoardColumns, 201, 0, 1);
  for (int i = 0; i < 200; ++i) {
    const double k = 75250 + 500.0 * (i % 100);
    const double m = (k - 100000) / 25000;
    const double call = std::max(100000 - k, 0.0) + 900 * (1 - m * m / 2);
    const double put = std::max(k - 100000, 0.0) + 900 * (1 - m * m / 2);
    board.SetRowCells(i + 1, {FormatGeneral(call - 10), FormatGeneral(call + 10),
                              FormatGeneral(call), "", "", "", FormatGeneral(k),
                              FormatGeneral(put - 10), FormatGeneral(put + 10), FormatGeneral(put),
                              "", "", "", kExpiries[i / 100], FormatGeneral(25 + 20 * m * m)});
  }
  SaveStringGrid(board, file);
}

// 100 options of both kinds and expirations around the money, strikes centred on 100 000 so
// the profiles span 70 000 - 130 000: a calendar portfolio.
void WritePortfel(const std::string& file) {
  StringGrid grid(kPortfelColumns, 101, 0, 1);
  for (int i = 0; i < 100; ++i) {
    const long long k = 87750 + 500LL * (i % 50);
    const std::string strike = FormatInt(k / 1000) + " " + FormatInt(k % 1000 + 1000).substr(1);
    const std::string qtty = FormatInt(i % 3 == 0 ? -(i % 7 + 1) : i % 5 + 1);
    grid.SetRowCells(i + 1, {"1", "Опцион", i % 2 ? "Call" : "Put", strike, kExpiries[i % 2], "",
                             qtty, "1 000", "", "", "", "", "", "", "", "", qtty, "0", "0"});
  }
  SaveStringGrid(grid, file);
}

void BM_RefreshAll100(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "card-bench-XXXXXX").string();
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  const std::filesystem::path data = root / "settings" / "data";
  std::filesystem::create_directories(data);
  std::ofstream(root / "RTS.ini") << "[StrategySetting]\r\nWorkingDir=" << root.string()
                                  << "\r\nDataFolder=data\r\nWorkBook=\r\nOptPrefix=RI\r\n"
                                     "ChartStep=250\r\nRate=0\r\nBaseValue=100000\r\n";
  std::ofstream(data / "PortfelList.txt")
      << "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
         "Спред|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  WriteBoard((data / "DescArray_1.txt").string());
  WritePortfel((data / "Спред.txt").string());

  BenchOwner owner;
  TStrategyItem card(owner);
  card.Init("RTS", (root / "RTS.ini").string());
  card.SetSelectedTrader(1);
  if (card.View().TodayProfile.PL.size() != 241 || card.View().ExpProfile.PL.size() != 241 ||
      card.View().WhatIfProfile.PL.size() != 241)
    state.SkipWithError("the card does not draw three profiles of 241 points");
  for (auto _ : state) {
    card.RefreshAll(true);
    benchmark::DoNotOptimize(card.GetOptTableRec());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RefreshAll100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle

// The card's timers need a Qt application object.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
