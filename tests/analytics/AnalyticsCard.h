#pragma once

#include <string>
#include <vector>

#include "Currency.h"
#include "OptionDescItem.h"
#include "PortfolioCells.h"
#include "PortfolioHost.h"

namespace varnelle::analytics_test {

inline Currency C(double value) {
  return Currency::FromDouble(value);
}

// The expiration of the test board and a "now" 31 days and 6 hours before its moment
// (18:44, a minute before the main session ends at 18:45); the seconds are dropped.
inline const std::string kExpiry = "15.06.2034";
inline const DateTime kNow = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);
inline constexpr double kDays = 31.25;

// A strategy card reduced to what the analytics read.
struct AnalyticsCard : PortfolioHost {
  StringGrid board{kBoardColumns, 1, 0, 1};
  ManualClock clock{kNow};
  DateTime currentDate = kNow;
  DateTime simulationTime = kNow;
  bool simulation = false;
  TMarketSession session;  // the main session ends at 18:45
  std::string baName = "RI";
  int priceDigits = 0;
  double rubKoef = 1.5;
  int daysOfYear = 365;
  double rate = 0;
  double chartStep = 250;
  bool showRuble = false;
  double base = 100000;
  double mini = 1000;

  const StringGrid& GridOptionDesk() const override { return board; }
  double PriceStep() const override { return rubKoef; }
  double GetBaseValue(bool futuresMini) const override { return futuresMini ? mini : base; }
  const Clock& GetClock() const override { return clock; }
  std::string BaName() const override { return baName; }
  int PriceDigits() const override { return priceDigits; }
  double RubKoef() const override { return rubKoef; }
  int DaysOfYear() const override { return daysOfYear; }
  double Rate() const override { return rate; }
  double ChartStep() const override { return chartStep; }
  bool ShowRuble() const override { return showRuble; }
  bool SimulationMode() const override { return simulation; }
  DateTime SimulationCurrentTime() const override { return simulationTime; }
  DateTime CurrentDate() const override { return currentDate; }
  TMarketSession Session() const override { return session; }
};

// One line of the option board: its strike and expiration cells, the quotes of both sides
// and the volatility, as the terminal writes them.
struct BoardLine {
  std::string strike, exp;
  std::string callBid, callOffer, callTeor;
  std::string putBid, putOffer, putTeor;
  std::string vol;
};

inline void AddBoardLine(AnalyticsCard& card, const BoardLine& line) {
  StringGrid& b = card.board;
  const int row = b.RowCount();
  b.SetRowCount(row + 1);
  b.SetCell(0, row, line.callBid);
  b.SetCell(1, row, line.callOffer);
  b.SetCell(2, row, line.callTeor);
  b.SetCell(7, row, line.putBid);
  b.SetCell(8, row, line.putOffer);
  b.SetCell(9, row, line.putTeor);
  b.SetCell(StrikeCol, row, line.strike);
  b.SetCell(ExpCol, row, line.exp);
  b.SetCell(VolCol, row, line.vol);
}

// The board the portfolio tests value against; the underlying stands at 100 000.
inline void FillTestBoard(AnalyticsCard& card) {
  AddBoardLine(card,
               {"100000", kExpiry, "3200", "3220", "3210", "3180", "3200", "3190", "20,4567"});
  AddBoardLine(card, {"105000", kExpiry, "1510", "1530", "1520", "6470", "6490", "6480", "21,1"});
  // Quoted below its intrinsic value: the theta floor makes a long put's decay positive.
  AddBoardLine(card, {"122500", kExpiry, "10", "20", "15", "22470", "22490", "22480", "30"});
  AddBoardLine(card, {"100000", "16.06.2034", "1", "2", "3", "4", "5", "6", "99"});
}

// A portfolio row as the trader entered it.
struct Position {
  std::string active = "1";
  std::string kind;
  std::string type;
  std::string strike;
  std::string exp = kExpiry;
  std::string code;
  std::string qtty;
  std::string open;
  std::string fact;
  std::string group = "0";
};

inline Position Option(std::string type, std::string strike, std::string qtty, std::string open,
                       std::string fact = "") {
  Position p;
  p.kind = std::string(kOptionKind);
  p.code = "RI" + strike + (type == "Call" ? "BF4" : "BR4");
  p.type = std::move(type);
  p.strike = std::move(strike);
  p.fact = fact.empty() ? qtty : std::move(fact);
  p.qtty = std::move(qtty);
  p.open = std::move(open);
  return p;
}

inline Position Futures(std::string code, std::string qtty, std::string open) {
  Position p;
  p.kind = std::string(kFuturesKind);
  p.type = "-";
  p.strike = "-";
  p.code = std::move(code);
  p.fact = qtty;
  p.qtty = std::move(qtty);
  p.open = std::move(open);
  return p;
}

inline void FillPortfel(StringGrid& grid, const std::vector<Position>& rows) {
  grid.SetColCount(kPortfelColumnCount);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (int i = 1; i <= static_cast<int>(rows.size()); ++i) {
    const Position& p = rows[i - 1];
    grid.SetRowCells(i, {p.active, p.kind, p.type, p.strike, p.exp, p.code, p.qtty, p.open, "", "",
                         "", "", "", "", "", "", p.fact, "0", p.group});
  }
}

}  // namespace varnelle::analytics_test
