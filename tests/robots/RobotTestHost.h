#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AnalyticsCard.h"
#include "RobotHost.h"
#include "TransanctionManager.h"
#include "TransanctionTestHost.h"

namespace varnelle::robot_test {

// One order as the transaction manager wrote it into its command log: the terminal's keys
// ("SECCODE", "OPERATION", "PRICE", "QUANTITY", "CLIENT_CODE", ...).
using OrderKeys = std::map<std::string, std::string>;

inline OrderKeys ParseOrderText(const std::string& text) {
  OrderKeys keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
    const std::size_t eq = pair.find('=');
    if (eq != std::string::npos) keys[pair.substr(0, eq)] = pair.substr(eq + 1);
    start = end + 1;
  }
  return keys;
}

// A strategy card as its robots see it: the analytics' card (board, pricing year, the typed
// underlying price), the market's own prices, a real transaction manager writing a real
// terminal file in a temporary folder (live) or working its virtual exchange (replay), and
// the log lines, mails and saved portfolios kept for the test to read.
struct RobotTestHost : RobotHost {
  analytics_test::AnalyticsCard card;
  test_support::TransanctionTestHost terminal;
  TransIdCounter counter;
  test_support::TerminalFolder terminalFolder;
  TTransanctionManager manager{terminal, counter};

  double marketPrice = 100000;  // the newest candle's close
  double marketMini = 1000;     // the mini futures' close
  double slippage = 0;          // setting "Проскальзование"
  double hvOffset = 0;
  bool packing = false;
  std::string hint = "Book1";
  std::map<int, StringGrid> portfels;
  std::vector<int> changed;
  std::vector<std::pair<std::string, std::string>> log;   // source, text
  std::vector<std::pair<std::string, std::string>> mail;  // service, text

  RobotTestHost() {
    terminal.journalFolder = (terminalFolder.folder.Path() / "journal").string();
    analytics_test::FillTestBoard(card);
  }

  // Live: orders go into the terminal's transaction file.
  void GoLive() { manager.Init(test_support::TextFileParams(terminalFolder.Path())); }
  // A replay at `moment`: orders go to the virtual exchange.
  void GoReplay(DateTime moment) {
    card.simulation = true;
    terminal.simulation = true;
    manager.Init(test_support::TextFileParams(terminalFolder.Path()));
    manager.SetSimulationMode(true);
    manager.SetSimulationDateTime(moment);
  }
  // Lets the manager's send timer pass every queued row to its channel.
  void SendQueued() {
    for (int i = 0; i < manager.GridTransanctionLog().RowCount(); ++i)
      terminal.clock.Advance(TTransanctionManager::kSendInterval);
  }
  // The orders the manager queued, oldest first.
  std::vector<OrderKeys> QueuedOrders() const {
    std::vector<OrderKeys> orders;
    const StringGrid& queued = manager.GridTransanctionLog();
    for (int row = queued.FixedRows(); row < queued.RowCount(); ++row)
      if (!queued.Cell(0, row).empty()) orders.push_back(ParseOrderText(queued.Cell(0, row)));
    return orders;
  }
  StringGrid& Portfel(int id) {
    StringGrid& grid = portfels[id];
    if (grid.ColCount() < kPortfelColumnCount) analytics_test::FillPortfel(grid, {});
    return grid;
  }
  bool LoggedContaining(const std::string& part) const {
    for (const auto& [source, text] : log)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }

  // PortfolioHost: the analytics' card.
  const StringGrid& GridOptionDesk() const override { return card.GridOptionDesk(); }
  double PriceStep() const override { return card.PriceStep(); }
  double GetBaseValue(bool mini) const override { return card.GetBaseValue(mini); }
  const Clock& GetClock() const override { return card.GetClock(); }
  std::string BaName() const override { return card.BaName(); }
  int PriceDigits() const override { return card.PriceDigits(); }
  double RubKoef() const override { return card.RubKoef(); }
  int DaysOfYear() const override { return card.DaysOfYear(); }
  double Rate() const override { return card.Rate(); }
  double ChartStep() const override { return card.ChartStep(); }
  bool ShowRuble() const override { return card.ShowRuble(); }
  bool SimulationMode() const override { return card.SimulationMode(); }
  DateTime SimulationCurrentTime() const override { return card.SimulationCurrentTime(); }
  DateTime CurrentDate() const override { return card.CurrentDate(); }
  TMarketSession Session() const override { return card.Session(); }

  // RobotHost.
  DateTime RobotTime() const override {
    return card.simulation ? card.simulationTime : card.clock.Now();
  }
  TContractInfo RobotContract(std::string_view code) const override {
    TContractInfo info;
    GetContractInfo(info, *this, code);
    return info;
  }
  double MarketBasePrice(bool mini) override { return mini ? marketMini : marketPrice; }
  // The mini futures are priced a hundredth of the full ones, and so is their slippage.
  double BaseActiveSlippage(bool mini) const override { return mini ? slippage / 100 : slippage; }
  double HvVolatyOffset() const override { return hvOffset; }
  OrderSink& Orders() override { return manager; }
  bool OrdersReady() const override { return manager.InitStatus() || card.simulation; }
  StringGrid* RobotPortfel(int id) override {
    auto found = portfels.find(id);
    return found == portfels.end() ? nullptr : &found->second;
  }
  void RobotPortfelChanged(int id) override { changed.push_back(id); }
  bool PortfelPacking() const override { return packing; }
  void RobotLog(const std::string& source, const std::string& text) override {
    log.emplace_back(source, text);
  }
  void RobotMail(const std::string& service, const std::string& text) override {
    mail.emplace_back(service, text);
  }
  void StopRobot(int id, TRobotKind kind, const std::string& why) override {
    stopped.push_back({id, kind, why});
  }
  std::string CardHint() const override { return hint; }

  struct Stop {
    int id;
    TRobotKind kind;
    std::string why;
  };
  std::vector<Stop> stopped;
};

}  // namespace varnelle::robot_test
