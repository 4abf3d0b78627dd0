/*
 * Benchmarks full refreshes of a strategy card: one with a 100-option calendar portfolio, and one
 * with ten strategies running both trading robots. Each benchmark writes a settings tree (ini
 * file, PortfelList, board and portfolio files) into a fresh temporary folder. It then builds a
 * TStrategyItem over a stub owner with a frozen clock and prompts that decline everything, checks
 * that the card came up as expected, and times RefreshAll. The folder is removed at the end. main
 * creates the Qt application object before any card exists.
 */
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

// Frozen time shared by every owner's clock, so refresh results do not drift between iterations.
const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);
const std::array<std::string, 2> kExpiries = {"15.06.2034", "15.09.2034"};

// Every dialog answers no or returns nothing, so no refresh can stop to wait for a user.
struct BenchPrompt : Prompt {
  bool AskYesNo(const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  std::optional<std::string> PickOpenFile(const FilePick&) override { return {}; }
  std::optional<std::string> PickSaveFile(const FilePick&) override { return {}; }
  std::optional<std::string> PickFolder(const FilePick&) override { return {}; }
};

struct BenchOwner : CardOwner {
  // The clock is mutable because the const GetClock hands out a non-const reference to it.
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
  // 201 rows: the title row plus 200 option lines.
  StringGrid board(kBoardColumns, 201, 0, 1);
  for (int i = 0; i < 200; ++i) {
    // i % 100 makes both expirations share the same 100 strikes, from 75 250 to 124 750. The
    // expiration is chosen by i / 100.
    const double k = 75250 + 500.0 * (i % 100);
    const double m = (k - 100000) / 25000;
    // Price is the intrinsic value plus a time value of 900 * (1 - m² / 2). For example, k = 75
    // 250 gives m = -0.99, so the call is 24 750 + about 459.
    const double call = std::max(100000 - k, 0.0) + 900 * (1 - m * m / 2);
    const double put = std::max(k - 100000, 0.0) + 900 * (1 - m * m / 2);
    // Columns 0 to 2 are call bid, ask and price; 6 is the strike; 7 to 9 are put bid, ask and
    // price; 13 is the expiration; 14 is the volatility.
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
    // 50 strikes from 87 750 to 112 250, each used twice.
    const long long k = 87750 + 500LL * (i % 50);
    // The strike is written with a space before the last three digits. For 87 750, FormatInt(750 +
    // 1000) gives "1750", cut to "750", giving "87 750". For 90 000, it gives "90 000".
    const std::string strike = FormatInt(k / 1000) + " " + FormatInt(k % 1000 + 1000).substr(1);
    // Every third row is short, with -(i % 7 + 1) from -1 to -7; the others are long, with 1 to 5.
    // For example, i = 3 gives -4 and i = 4 gives 5.
    const std::string qtty = FormatInt(i % 3 == 0 ? -(i % 7 + 1) : i % 5 + 1);
    // Type and expiration both follow the parity of i, so all calls expire in September and all
    // puts in June. The code column is left empty.
    grid.SetRowCells(i + 1, {"1", "Опцион", i % 2 ? "Call" : "Put", strike, kExpiries[i % 2], "",
                             qtty, "1 000", "", "", "", "", "", "", "", "", qtty, "0", "0"});
  }
  SaveStringGrid(grid, file);
}

void BM_RefreshAll100(benchmark::State& state) {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer rather
  // than a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "card-bench-XXXXXX").string();
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  const std::filesystem::path data = root / "settings" / "data";
  std::filesystem::create_directories(data);
  // The ini lines end in CRLF. BaseValue and ChartStep are set here for the card to read.
  std::ofstream(root / "RTS.ini") << "[StrategySetting]\r\nWorkingDir=" << root.string()
                                  << "\r\nDataFolder=data\r\nWorkBook=\r\nOptPrefix=RI\r\n"
                                     "ChartStep=250\r\nRate=0\r\nBaseValue=100000\r\n";
  // Two portfolios. The second is named Спред, the same name as the portfolio file written below.
  std::ofstream(data / "PortfelList.txt")
      << "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
         "Спред|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  WriteBoard((data / "DescArray_1.txt").string());
  WritePortfel((data / "Спред.txt").string());

  BenchOwner owner;
  TStrategyItem card(owner);
  card.Init("RTS", (root / "RTS.ini").string());
  // The check below runs before the timed loop. If it fails, SkipWithError makes Google Benchmark
  // run no iterations.
  card.SetSelectedTrader(1);
  if (card.View().TodayProfile.PL.size() != 241 || card.View().ExpProfile.PL.size() != 241 ||
      card.View().WhatIfProfile.PL.size() != 241)
    state.SkipWithError("the card does not draw three profiles of 241 points");
  for (auto _ : state) {
    // Each iteration refreshes the whole card with the same data, so every refresh does the same
    // work.
    card.RefreshAll(true);
    benchmark::DoNotOptimize(card.GetOptTableRec());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RefreshAll100)->Unit(benchmark::kMillisecond);

// A card connected through the terminal's transaction file.
struct TradingOwner : BenchOwner {
  // Terminal options are held as a field so the benchmark can fill them before the card reads
  // them.
  TTerminalOptions terminal;
  TTerminalOptions GetTerminalOptions() const override { return terminal; }
};

// Wraps a number as a Variant cell, the form in which the terminal's tables arrive.
Variant Number(double x) {
  return Variant(x);
}

// 40 strikes 500 apart around 100 000 in June, with their codes, as the terminal sends them.
TVariantTable RobotBoard() {
  TVariantTable t;
  t.ColCount = kBoardColumns;
  // 41 rows: the header cells T0, T1, … fill row 0, followed by 40 option lines.
  t.RowCount = 41;
  for (int c = 0; c < kBoardColumns; ++c) t.Cells.emplace_back("T" + std::to_string(c));
  for (int i = 0; i < 40; ++i) {
    // Strikes run from 90 000 to 109 500, and each line carries call and put codes built from the
    // strike.
    const double k = 90000 + 500.0 * i;
    // Prices are the intrinsic value plus a flat 900, with no smile.
    const double call = std::max(100000 - k, 0.0) + 900;
    const double put = std::max(k - 100000, 0.0) + 900;
    const std::string code = FormatInt(static_cast<long long>(k));
    const std::vector<Variant> line = {Number(call - 10),
                                       Number(call + 10),
                                       Number(call),
                                       Number(call),
                                       Number(1000),
                                       Number(5),
                                       Number(k),
                                       Number(put - 10),
                                       Number(put + 10),
                                       Number(put),
                                       Number(put),
                                       Number(900),
                                       Number(3),
                                       Variant(kExpiries[0]),
                                       Number(25),
                                       Number(31),
                                       Variant("RI" + code + "BF4"),
                                       Variant("RI" + code + "BR4")};
    // Cells are stored row-major, so each line is appended after the previous one.
    t.Cells.insert(t.Cells.end(), line.begin(), line.end());
  }
  return t;
}

// Builds a table from its rows. rows must not be empty, and every row must be as wide as the
// first, because cells are appended row-major.
TVariantTable Table(const std::vector<std::vector<Variant>>& rows) {
  TVariantTable t;
  t.RowCount = static_cast<int>(rows.size());
  t.ColCount = static_cast<int>(rows[0].size());
  for (const auto& row : rows) t.Cells.insert(t.Cells.end(), row.begin(), row.end());
  return t;
}

void Deliver(TTableManager& tables, const std::string& topic, const TVariantTable& t) {
  // The rectangle spans the whole table. For example, the 41-row board is delivered as {0, 0,
  // ColCount - 1, 40}.
  tables.Deliver(topic, {0, 0, t.ColCount - 1, t.RowCount - 1}, t);
}

// 20 planned options of which half is executed, each on the board, and a futures.
void WriteRobotPortfel(const std::string& file, int strategy) {
  // 21 rows: the title row plus 20 options.
  StringGrid grid(kPortfelColumns, 21, 0, 1);
  for (int i = 0; i < 20; ++i) {
    // Shifting by the strategy number gives each strategy a different window of the 40 board
    // strikes. Strategy 1 starts at 90 500, and the index wraps past 40.
    const long long k = 90000 + 500LL * ((i + strategy) % 40);
    // Even rows are calls with the BF4 suffix, and odd rows are puts with BR4, matching the codes
    // RobotBoard sends.
    const bool call = i % 2 == 0;
    const std::string code = "RI" + FormatInt(k) + (call ? "BF4" : "BR4");
    // Every third row plans -10 and the rest +10. Columns 16 and 17 split the plan in halves, for
    // example 10 into 5 and 5, or -10 into -5 and -5.
    const int plan = i % 3 == 0 ? -10 : 10;
    grid.SetRowCells(i + 1, {"1", "Опцион", call ? "Call" : "Put", FormatInt(k), kExpiries[0], code,
                             FormatInt(plan), "900", "", "", "25", "31", "", "", "", "",
                             FormatInt(plan / 2), FormatInt(plan - plan / 2), "0"});
  }
  SaveStringGrid(grid, file);
}

// A refresh of a card whose ten strategies of 20 rows each have both robots on: the market
// maker follows an order on every unfinished row (placed in the first refresh) and the delta
// hedger checks every strategy's band, wide enough that it sends nothing.
void BM_RefreshWithRobots(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "card-bench-XXXXXX").string();
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  const std::filesystem::path data = root / "settings" / "data";
  std::filesystem::create_directories(data);
  // An empty trans.tri is created under terminal/tr_files, inside the terminal folder set in the
  // options below.
  std::filesystem::create_directories(root / "terminal" / "tr_files");
  std::ofstream(root / "terminal" / "tr_files" / "trans.tri") << "";
  std::ofstream(root / "RTS.ini") << "[StrategySetting]\r\nWorkingDir=" << root.string()
                                  << "\r\nDataFolder=data\r\nWorkBook=Книга\r\nStartDde=TRUE"
                                     "\r\nOptPrefix=RI\r\nChartStep=250\r\nRate=0\r\n"
                                     "BaseValue=100000\r\nLoadFromFile=TRUE\r\n"
                                     // A hundred orders in the first refresh: far past the
                                     // rate that stops a runaway robot.
                                     "RiskMaxOrdersPerMinute=0\r\n";
  // Eleven portfolios: the general one, then Стратегия1 to Стратегия10, each with the same
  // settings and a portfolio file of the same name.
  std::ofstream list(data / "PortfelList.txt");
  list << "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  for (int s = 1; s <= 10; ++s) {
    list << "Стратегия" << s << "|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
    WriteRobotPortfel((data / ("Стратегия" + std::to_string(s) + ".txt")).string(), s);
  }
  // The list is closed so that it is fully written before the card reads it in Init.
  list.close();

  TradingOwner owner;
  owner.terminal = {.TerminalConnect = true,
                    .ConnectionType = 1,
                    .SendTransantion = true,
                    .TerminalPath = (root / "terminal").string(),
                    .AccountForts = "SPBFUT00abc"};
  TStrategyItem card(owner);
  card.Init("RTS", (root / "RTS.ini").string());
  // Topics carry the workbook name Книга from the ini. They are delivered after Init and before
  // the robots are switched on.
  Deliver(owner.tables, "[Книга]Desc_1", RobotBoard());
  // Two minute candles of RIM4, at 12:44 and 12:43 on 15.05.2034, matching the frozen clock.
  Deliver(owner.tables, "[Книга]CandleSeries",
          Table({{Variant("Код"), Variant("Дата"), Variant("Время"), Variant("О"), Variant("М"),
                  Variant("Н"), Variant("З"), Variant("В"), Variant("Мини")},
                 {Variant("RIM4"), Number(20340515), Number(124400), Number(100000), Number(100000),
                  Number(100000), Number(100000), Number(0), Number(1000)},
                 {Variant("RIM4"), Number(20340515), Number(124300), Number(100000), Number(100000),
                  Number(100000), Number(100000), Number(0), Number(1000)}}));
  // The order list holds only its header row, so the card starts with no orders.
  Deliver(owner.tables, "[Книга]OrderList",
          Table({{Variant("Код бумаги"), Variant(""), Variant(""), Variant(""), Variant(""),
                  Variant(""), Variant(""), Variant(""), Variant(""), Variant(""), Variant(""),
                  Variant(""), Variant(""), Variant(""), Variant(""), Variant("")}}));
  for (int s = 1; s <= 10; ++s) {
    // Strategies 1 to 10 are fetched by the same numbers used to write their files.
    TTrader& t = card.GetStrategyManager()->GetTrader(s);
    t.MarketMakerParams = {
        .FActive = 1, .FDeviation = 3, .FLimit = 50, .FTimeOut = 7, .FTimeIn = 1, .FAlgo = 0};
    t.DeltaHedgerParams = {.FActive = 1,
                           .FDelta = 0,
                           .FDeviation = 1e9,
                           .FStep = 0,
                           .FExpDate = kExpiries[0],
                           .FQtty = 1,
                           .FAlgo = 0,
                           .FMini = 0};
  }
  card.SetSelectedTrader(1);
  // This untimed first refresh places the market maker's orders. The loop below then times
  // refreshes that only follow them.
  card.RefreshAll(true);
  const std::size_t orders = card.GetMarketMaker().ActiveOrders().size();
  // Fewer than 100 active orders means the setup did not take effect. The error message includes
  // the data-stream sync status and order readiness to show where it stopped.
  if (orders < 100) {
    const std::string why = "the market maker works " + std::to_string(orders) +
                            " orders; fresh data " +
                            std::to_string(card.GetDataStreamSyncStatus()) + ", orders ready " +
                            std::to_string(card.OrdersReady());
    state.SkipWithError(why.c_str());
  }
  for (auto _ : state) {
    card.RefreshAll(true);
    benchmark::DoNotOptimize(card.GetOptTableRec());
  }
  // Order count after the timed refreshes, reported next to the timing.
  state.counters["orders"] = static_cast<double>(card.GetMarketMaker().ActiveOrders().size());
  // The card is closed before its folder is removed.
  card.Close();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_RefreshWithRobots)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnelle

// The card's timers need a Qt application object.
int main(int argc, char** argv) {
  // The application object lives on the stack of main for the whole run, so it outlives every card
  // the benchmarks create.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Any argument the benchmark library does not recognise ends the run with exit code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
