#pragma once

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AnalyticsCard.h"
#include "MarketMaker.h"
#include "OptionPricing.h"
#include "RobotHost.h"
#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle::robot_test {

using analytics_test::AnalyticsCard;
using test_support::Block;
using test_support::OrderRow;
using test_support::TradeRow;
using test_support::WholeRows;

inline const DateTime kStart = MakeDateTime(MakeDate(2024, 3, 5), 10, 0, 0);
inline constexpr const char* kCall = "RI100000BC4";

// A card as its robots see it: the analytics' test card for the portfolio answers, a real
// portfolio grid, and the real transaction manager on a terminal folder of its own (live:
// the test writes the terminal's order and trade tables) or on its virtual exchange
// (replay). The card's time is set by the test.
struct RobotTestCard : RobotHost {
  AnalyticsCard card;
  test_support::TransanctionTestHost terminalHost;
  TransIdCounter counter;
  test_support::TerminalFolder terminal;
  TTransanctionManager manager{terminalHost, counter};
  StringGrid portfel{kPortfelColumnCount, 2};
  DateTime now = kStart;
  bool ready = true;
  bool packing = false;
  double base = 100000;
  double mini = 1000;
  std::vector<std::string> log;
  int changes = 0;
  TRobotStrategy strategy;
  TMarketMaker maker{*this};

  explicit RobotTestCard(bool replay = false) {
    terminalHost.journalFolder = terminal.folder.File("journal");
    terminalHost.simulation = replay;
    manager.Init(test_support::TextFileParams(terminal.Path()));
    if (replay) {
      manager.SetSimulationMode(true);
      manager.SetSimulationDateTime(now);
    }
    portfel.SetRowCount(1);
    strategy.Id = 0;
    strategy.Name = "Колл";
    strategy.MarketMaker = {
        .FActive = 1, .FDeviation = 2, .FLimit = 5, .FTimeOut = 10, .FTimeIn = 0, .FAlgo = 0};
  }

  // PortfolioHost: the analytics' test card.
  const StringGrid& GridOptionDesk() const override { return card.board; }
  double PriceStep() const override { return card.PriceStep(); }
  double GetBaseValue(bool futuresMini) const override { return card.GetBaseValue(futuresMini); }
  const Clock& GetClock() const override { return terminalHost.clock; }
  std::string BaName() const override { return "RI"; }
  int PriceDigits() const override { return 0; }
  double RubKoef() const override { return card.RubKoef(); }
  int DaysOfYear() const override { return 365; }
  double Rate() const override { return 0; }
  double ChartStep() const override { return card.ChartStep(); }
  bool ShowRuble() const override { return false; }
  bool SimulationMode() const override { return terminalHost.simulation; }
  DateTime SimulationCurrentTime() const override { return now; }
  DateTime CurrentDate() const override { return now; }
  TMarketSession Session() const override { return card.Session(); }

  // RobotHost.
  DateTime RobotTime() const override { return now; }
  TContractInfo RobotContract(std::string_view code) const override {
    return terminalHost.ContractInfo(code);
  }
  double MarketBasePrice(bool forMini) override { return forMini ? mini : base; }
  double BaseActiveSlippage(bool) const override { return 0; }
  double HvVolatyOffset() const override { return 0; }
  OrderSink& Orders() override { return manager; }
  bool OrdersReady() const override { return ready; }
  StringGrid* RobotPortfel(int id) override { return id == strategy.Id ? &portfel : nullptr; }
  void RobotPortfelChanged(int) override { ++changes; }
  bool PortfelPacking() const override { return packing; }
  void RobotLog(const std::string& source, const std::string& text) override {
    if (source == TMarketMaker::kLogSource) log.push_back(text);
  }
  void RobotMail(const std::string&, const std::string&) override {}
  void StopRobot(int, TRobotKind kind, const std::string&) override {
    if (kind == TRobotKind::rkMarketMaker) strategy.MarketMaker.FActive = 0;
  }
  std::string CardHint() const override { return "Book1"; }

  // The board's record of a contract: tick, quotes and theoretical price.
  void Quote(const std::string& code, double theor, double bid, double ask, double tick = 10) {
    TContractInfo& c = terminalHost.contracts[code];
    c.SecurityCode = code;
    c.ClassCode = code.size() > 4 ? "SPBOPT" : "SPBFUT";
    c.Tick = tick;
    c.TeorPrice = theor;
    c.Bid = bid;
    c.Ask = ask;
  }
  // A portfolio row: contract, plan, executed, group.
  int AddRow(const std::string& code, int plan, int executed = 0, const std::string& group = "0",
             const std::string& type = "Call", const std::string& strike = "100 000") {
    const int row = portfel.RowCount();
    portfel.SetRowCount(row + 1);
    portfel.SetRowCells(row, {"1", std::string(kOptionKind), type, strike, "21.03.2024", code,
                              std::to_string(plan), "0", "", "", "20", "16", "", "", "", "",
                              std::to_string(executed), std::to_string(plan - executed), group});
    return row;
  }
  // The model price of a call row as AddRow writes it (volatility 20 %, 16 days), on the
  // tick: a board whose theoretical price agrees with the card's own pricing.
  double CallTheor(double strike = 100000) const {
    const double model = OptionPrice(ToFixed(base), ToFixed(strike), ToFixed(20), ToFixed(16),
                                     ToFixed(0), 365, pCallOption);
    return std::round(model / 10) * 10;
  }
  // A refresh cycle as the card runs it: the orders followed, then the quoting pass.
  bool Pass() {
    maker.ProcessPositionList();
    return maker.ProcessMarketData(strategy, portfel);
  }
  void Minutes(int m) { now += std::chrono::minutes(m); }
  void Seconds(int s) { now += std::chrono::seconds(s); }

  // The terminal's tables (live only).
  void Orders(const std::vector<OrderRow>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const OrderRow& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = Block(cells);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
  void Trades(const std::vector<TradeRow>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const TradeRow& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = Block(cells);
    manager.OnTransanctionListUpdate("[Book1]TransanctionList", block, WholeRows(block));
  }
  // The terminal's row for the robot's order `transId` as it was sent.
  OrderRow RowOf(int transId, double number, double rest, const std::string& status) const {
    OrderRow row;
    for (const TOrderMarketMakerItem& o : maker.ActiveOrders()) {
      if (o.TransId != transId) continue;
      row.title = row.secCode = o.SecCode;
      row.operation = o.Operation;
      row.price = o.Price;
      row.qtty = static_cast<double>(o.Qtty);
    }
    row.number = number;
    row.rest = rest;
    row.status = status;
    row.transId = transId;
    return row;
  }

  // KILL_ORDER transactions queued with the manager.
  int Kills() const {
    int kills = 0;
    const StringGrid& grid = manager.GridTransanctionLog();
    for (int row = 0; row < grid.RowCount(); ++row)
      if (grid.Cell(0, row).find("KILL_ORDER") != std::string::npos) ++kills;
    return kills;
  }
  int NewOrders() const {
    int orders = 0;
    const StringGrid& grid = manager.GridTransanctionLog();
    for (int row = 0; row < grid.RowCount(); ++row)
      if (grid.Cell(0, row).find("NEW_ORDER") != std::string::npos) ++orders;
    return orders;
  }
  bool Logged(const std::string& start) const {
    for (const std::string& line : log)
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
  const std::string& Cell(int col, int row) const { return portfel.Cell(col, row); }
};

}  // namespace varnelle::robot_test
