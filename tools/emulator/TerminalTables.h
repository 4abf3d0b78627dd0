#pragma once

#include <optional>
#include <string>
#include <vector>

#include <set>

#include "Exchange.h"
#include "MarketModel.h"

namespace varnelle::emulator {

// One poke: topic and item as the workstation sees them (UTF-8), the XlTable bytes.
struct Block {
  std::string topic;
  std::string item;
  std::string data;
};

// A position of the client as the terminal's position table shows it.
struct ClientPosition {
  std::string code;     // exchange code
  std::string expDate;  // dd.mm.yyyy
  int quantity = 0;     // net, entered before today
  double price = 0;     // entry price
  bool futures = false;
  bool call = true;
  double strike = 0;
  // A futures is marked at the market's price times this (0,01 for the mini futures); 0
  // for a contract of a market the terminal does not model, which keeps its entry price.
  double priceFactor = 1;
};

// One line of the position table as the terminal shows it now: code, expiration and the
// twelve numbers of columns 2-13.
struct PositionLine {
  std::string code;
  std::string expDate;
  std::vector<double> numbers;
  bool operator==(const PositionLine&) const = default;
};

std::string TopicOf(const std::string& workbook, const std::string& table);
// "R2C1:R5C18" for zero-based rows 1..4 of an 18-column table.
std::string ItemOf(int firstRow, int lastRow, int columns);

// Turns the market model into the blocks a terminal pokes: the whole tables after a
// connect, then only what changed since the last blocks handed out.
class TerminalTables {
 public:
  TerminalTables(const MarketModel& model, std::vector<ClientPosition> positions);

  std::vector<Block> Full();
  // The whole table of one topic (letter case aside); nothing when it is not ours.
  std::optional<Block> Whole(const std::string& topic);
  // After a step of the model: the changed board lines, the candle table's row 1 (the whole
  // table when a candle opened) and, with a new candle, the positions.
  std::vector<Block> Changes(bool newCandle);
  // The position table now: the entered positions moved by the exchange's trades, the active
  // orders' quantities, and a line for every contract of this market traded since.
  std::vector<PositionLine> Positions();
  // The order and trade tables come from the terminal's exchange once it has one.
  void SetExchange(const Exchange* exchange) { exchange_ = exchange; }
  // One block per changed order row and trade row, and one per position line that changed.
  std::vector<Block> TradingChanges(const std::set<std::size_t>& orders,
                                    const std::set<std::size_t>& trades);
  // One board line by its number, whatever changed, for the flood mode.
  Block BoardLineBlock(std::size_t index) const;

 private:
  Block Board() const;
  Block Candles(std::size_t rows) const;
  Block PositionTable();
  std::vector<Block> PositionChanges();
  PositionLine LineOf(const ClientPosition& p) const;
  void AddTradedContracts();
  // The contract of this market a code names, as the position table writes it.
  std::optional<ClientPosition> ContractOf(const std::string& secCode) const;
  bool SameContract(const std::string& secCode, const ClientPosition& p) const;
  Block Empty(const std::string& table, const std::vector<std::string>& titles) const;
  double MarkPrice(const ClientPosition& p) const;
  Block OrderTable() const;
  Block TradeTable() const;

  const MarketModel& model_;
  std::vector<ClientPosition> positions_;
  std::vector<BoardLine> sent_;
  std::vector<PositionLine> sentPositions_;
  const Exchange* exchange_ = nullptr;
};

}  // namespace varnelle::emulator
