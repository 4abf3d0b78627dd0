/*
 * Builds the XlTable blocks a terminal pokes for five tables of one workbook: the option board
 * (Desc_1), candles, positions, orders and trades. Full, Whole and the table builders emit tables
 * with a title row at row 0, while Changes, PositionChanges and TradingChanges emit one-row blocks
 * addressed at row index + 1. Two snapshots drive the diffs: sent_ holds the board lines last
 * handed out and sentPositions_ the position lines, and each is refreshed whenever its whole table
 * goes out. Until Full or Whole("Desc_1") fills sent_, Changes sends no board lines.
 */
#include "TerminalTables.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "XlTable.h"

namespace varnelle::emulator {
namespace {

// Each column count equals the size of its titles vector, and the row writers below fill exactly
// that many cells per row.
constexpr int kBoardColumns = 18;
constexpr int kCandleColumns = 9;
constexpr int kPositionColumns = 14;

const std::vector<std::string> kBoardTitles = {
    "Покупка", "Продажа",   "Теор. цена",    "Посл.",        "Откр. поз.", "Сделок",
    "Страйк",  "Покупка",   "Продажа",       "Теор. цена",   "Посл.",      "Откр. поз.",
    "Сделок",  "Дата исп.", "Волатильность", "Дней до исп.", "Код колл",   "Код пут"};
const std::vector<std::string> kCandleTitles = {"Код",  "Дата",  "Время",         "Откр.", "Макс.",
                                                "Мин.", "Закр.", "Волатильность", "Мини"};
const std::vector<std::string> kPositionTitles = {
    "Код инструмента", "Дата исп.",  "Вход. длин.", "Вход. кор.",   "Вход. чист.",
    "Тек. длин.",      "Тек. кор.",  "Тек. чист.",  "Акт. покупка", "Акт. продажа",
    "План. чист.",     "Вар. маржа", "Эфф. цена",   "Накоп. доход"};
const std::vector<std::string> kOrderTitles = {
    "Код инструмента", "Код бумаги",  "Код класса", "Счет",         "Номер",  "Дата",
    "Выставлена",      "Снята",       "Операция",   "Цена",         "Кол-во", "Остаток",
    "Объем",           "Комментарий", "Состояние",  "ИД транзакции"};
const std::vector<std::string> kTradeTitles = {
    "Код инструмента", "Код бумаги", "Код класса", "Счет",   "Номер", "Заявка",     "Дата сделки",
    "Время",           "Операция",   "Цена",       "Кол-во", "Объем", "Комментарий"};

constexpr int kOrderColumns = 16;
constexpr int kTradeColumns = 13;

const char* OperationText(bool buy) {
  return buy ? "Купля" : "Продажа";
}

// Writes the 16 order cells in title order; secCode fills both of the first two columns, and the
// order number and transaction id go out as floats.
void WriteOrder(XlTableWriter& w, const ExchangeOrder& o) {
  w.Strings({o.secCode, o.secCode, o.classCode, o.account});
  w.Float(static_cast<double>(o.number));
  w.Strings({o.date, o.timeOn, o.timeOff, OperationText(o.buy)});
  w.Floats({o.price, double(o.qtty), double(o.rest), o.volume});
  w.Strings({o.comment, o.state});
  w.Float(static_cast<double>(o.transId));
}

// Writes the 13 trade cells in title order, with the trade and order numbers written as floats.
void WriteTrade(XlTableWriter& w, const ExchangeTrade& t) {
  w.Strings({t.secCode, t.secCode, t.classCode, t.account});
  w.Floats({static_cast<double>(t.number), static_cast<double>(t.order)});
  w.Strings({t.date, t.time, OperationText(t.buy)});
  w.Floats({t.price, double(t.qtty), t.volume});
  w.String(t.comment);
}

// Writes the 18 board cells: the call side's six numbers, the strike, the put side's six, then
// expiration, volatility, days left and the two codes.
void WriteLine(XlTableWriter& w, const BoardLine& l) {
  w.Floats({l.callBid, l.callAsk, l.callTeor, l.callLast, double(l.callOpenInt),
            double(l.callTrades), l.strike, l.putBid, l.putAsk, l.putTeor, l.putLast,
            double(l.putOpenInt), double(l.putTrades)});
  w.String(l.expDate);
  w.Floats({l.volatility, double(l.restDays)});
  w.Strings({l.callCode, l.putCode});
}

}  // namespace

std::string TopicOf(const std::string& workbook, const std::string& table) {
  // For example, workbook "book" and table "Desc_1" give "[book]Desc_1".
  return "[" + workbook + "]" + table;
}

std::string ItemOf(int firstRow, int lastRow, int columns) {
  // Zero-based rows become one-based R/C addresses; for example, ItemOf(0, 5, 9) gives
  // "R1C1:R6C9".
  return "R" + std::to_string(firstRow + 1) + "C1:R" + std::to_string(lastRow + 1) + "C" +
         std::to_string(columns);
}

TerminalTables::TerminalTables(const MarketModel& model, std::vector<ClientPosition> positions)
    : model_(model), positions_(std::move(positions)) {}

std::vector<Block> TerminalTables::Full() {
  // Resetting sent_ here makes later Changes compare against exactly what this call sends.
  sent_ = model_.Board();
  return {Board(), Candles(model_.Candles().size()), PositionTable(), OrderTable(), TradeTable()};
}

std::vector<Block> TerminalTables::Changes(bool newCandle) {
  std::vector<Block> blocks;
  const std::vector<BoardLine>& board = model_.Board();
  // Only indices present in both the board and sent_ are compared. Each changed line is stored
  // back into sent_, so a given change goes out once.
  for (std::size_t i = 0; i < board.size() && i < sent_.size(); ++i) {
    if (board[i] == sent_[i]) continue;
    blocks.push_back(BoardLineBlock(i));
    sent_[i] = board[i];
  }
  // Without a new candle only row 1, the newest candle, is resent; with one, the whole candle
  // table and a fresh position table follow.
  blocks.push_back(Candles(newCandle ? model_.Candles().size() : 1));
  if (newCandle) blocks.push_back(PositionTable());
  return blocks;
}

Block TerminalTables::BoardLineBlock(std::size_t index) const {
  // This does not touch sent_. at() throws std::out_of_range for an index past the board, and the
  // row is index + 1 because row 0 holds the titles.
  XlTableWriter w(1, kBoardColumns);
  WriteLine(w, model_.Board().at(index));
  const int row = static_cast<int>(index) + 1;
  return {TopicOf(model_.Config().workbook, "Desc_1"), ItemOf(row, row, kBoardColumns), w.Bytes()};
}

std::optional<Block> TerminalTables::Whole(const std::string& topic) {
  const auto is = [&](const std::string& table) {
    // Comparison goes through QString and ignores case, so "[Book]desc_1" matches a workbook named
    // "book".
    return QString::fromStdString(TopicOf(model_.Config().workbook, table))
               .compare(QString::fromStdString(topic), Qt::CaseInsensitive) == 0;
  };
  if (is("Desc_1")) {
    sent_ = model_.Board();  // every line goes out now
    return Board();
  }
  if (is("CandleSeries")) return Candles(model_.Candles().size());
  if (is("FortsPosition")) return PositionTable();
  if (is("OrderList")) return OrderTable();
  if (is("TransanctionList")) return TradeTable();
  // A topic of another workbook, or of a table not built here, yields nothing.
  return std::nullopt;
}

Block TerminalTables::Board() const {
  const std::vector<BoardLine>& board = model_.Board();
  // One extra row for the titles: with 20 board lines the item is "R1C1:R21C18".
  const int rows = static_cast<int>(board.size()) + 1;
  XlTableWriter w(rows, kBoardColumns);
  w.Strings(kBoardTitles);
  for (const BoardLine& line : board) WriteLine(w, line);
  return {TopicOf(model_.Config().workbook, "Desc_1"), ItemOf(0, rows - 1, kBoardColumns),
          w.Bytes()};
}

// Row 0 holds the titles; rows 1.. the candles, newest first. A one-row block is row 1 only.
Block TerminalTables::Candles(std::size_t rows) const {
  // Any count other than 1 builds the whole table with titles. With exactly one candle, Full and
  // Whole therefore send row 1 alone, without the title row.
  const bool whole = rows != 1;
  const std::vector<Candle>& candles = model_.Candles();
  XlTableWriter w(static_cast<int>(rows) + (whole ? 1 : 0), kCandleColumns);
  if (whole) w.Strings(kCandleTitles);
  const std::string& code = model_.Futures();
  for (std::size_t i = 0; i < rows && i < candles.size(); ++i) {
    const Candle& c = candles[i];
    w.Strings({code, c.date, c.time});
    // The last two cells are a zero in the volatility column and the close divided by 100, passed
    // through RoundToTick with 0.01, in the "Мини" column; a close of 123450 gives 1234.5.
    w.Floats({c.open, c.high, c.low, c.close, 0, RoundToTick(c.close / 100, 0.01)});
  }
  // A whole table spans rows 0..rows, so 30 candles give "R1C1:R31C9", while a one-row block is
  // "R2C1:R2C9".
  const int first = whole ? 0 : 1;
  return {TopicOf(model_.Config().workbook, "CandleSeries"),
          ItemOf(first, static_cast<int>(rows), kCandleColumns), w.Bytes()};
}

std::vector<PositionLine> TerminalTables::Positions() {
  // positions_ only grows and keeps its order. A newly traded contract is appended at the end, so
  // existing lines keep their row numbers.
  AddTradedContracts();
  std::vector<PositionLine> lines;
  for (const ClientPosition& p : positions_) lines.push_back(LineOf(p));
  return lines;
}

Block TerminalTables::PositionTable() {
  // This refreshes the snapshot that later PositionChanges diff against.
  sentPositions_ = Positions();
  const int rows = static_cast<int>(sentPositions_.size()) + 1;
  XlTableWriter w(rows, kPositionColumns);
  w.Strings(kPositionTitles);
  for (const PositionLine& line : sentPositions_) {
    w.Strings({line.code, line.expDate});
    w.Floats(line.numbers);
  }
  return {TopicOf(model_.Config().workbook, "FortsPosition"), ItemOf(0, rows - 1, kPositionColumns),
          w.Bytes()};
}

// A line per changed or new position, as the terminal pokes a row that changed.
std::vector<Block> TerminalTables::PositionChanges() {
  std::vector<Block> blocks;
  // Calling Positions() may append lines for newly traded contracts before the diff.
  const std::vector<PositionLine> lines = Positions();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines past the old snapshot always go out. With 3 lines sent and 4 now, line index 3 is
    // poked at "R5C1:R5C14".
    if (i < sentPositions_.size() && lines[i] == sentPositions_[i]) continue;
    XlTableWriter w(1, kPositionColumns);
    w.Strings({lines[i].code, lines[i].expDate});
    w.Floats(lines[i].numbers);
    const int row = static_cast<int>(i) + 1;
    blocks.push_back({TopicOf(model_.Config().workbook, "FortsPosition"),
                      ItemOf(row, row, kPositionColumns), w.Bytes()});
  }
  // The snapshot is replaced whole, so the next call diffs against what went out here.
  sentPositions_ = lines;
  return blocks;
}

// Entered quantities and prices stand since yesterday; the day's trades move the current
// position and bring their own variation margin; active orders show what is still bid.
PositionLine TerminalTables::LineOf(const ClientPosition& p) const {
  const double mark = MarkPrice(p);
  const double entered = p.quantity;
  double net = entered;
  // Yesterday's quantity is marked from its entry price: 2 contracts entered at 100 with a mark of
  // 105 give a margin of 10.
  double margin = (mark - p.price) * entered;
  double activeBuy = 0;
  double activeSell = 0;
  if (exchange_ != nullptr) {
    for (const ExchangeTrade& t : exchange_->Trades()) {
      if (!SameContract(t.secCode, p)) continue;
      // A buy adds and a sell subtracts. Selling 1 at 106 against a mark of 105 takes net from 2
      // to 1 and adds (105 - 106) * -1 = 1 to the margin.
      const double signedQtty = t.buy ? t.qtty : -t.qtty;
      net += signedQtty;
      margin += (mark - t.price) * signedQtty;
    }
    for (const ExchangeOrder& o : exchange_->Orders())
      if (o.state == "Активна" && SameContract(o.secCode, p))
        (o.buy ? activeBuy : activeSell) += o.rest;
  }
  const auto longPart = [](double q) { return q > 0 ? q : 0; };
  const auto shortPart = [](double q) { return q < 0 ? -q : 0; };
  // The twelve numbers follow the titles: entered long, short and net; current long, short and
  // net; active buy and sell; planned net (the current net); margin rounded to kopecks (10.456
  // becomes 10.46); effective price (the entry price); accumulated income 0.
  return {p.code,
          p.expDate,
          {longPart(entered), shortPart(entered), entered, longPart(net), shortPart(net), net,
           activeBuy, activeSell, net, std::round(margin * 100) / 100, p.price, 0}};
}

// A contract of this market traded and not yet listed gets a line at the end of the table.
void TerminalTables::AddTradedContracts() {
  // Without an exchange there are no trades, and positions_ stays as given.
  if (exchange_ == nullptr) return;
  for (const ExchangeTrade& t : exchange_->Trades()) {
    const bool listed =
        std::any_of(positions_.begin(), positions_.end(),
                    [&](const ClientPosition& p) { return SameContract(t.secCode, p); });
    if (listed) continue;
    // Codes outside this market are skipped. A new line starts at quantity 0 with that first
    // trade's price as entry price, and LineOf then moves its net by the trades themselves.
    if (std::optional<ClientPosition> p = ContractOf(t.secCode)) {
      p->price = t.price;
      positions_.push_back(*p);
    }
  }
}

std::optional<ClientPosition> TerminalTables::ContractOf(const std::string& secCode) const {
  const QString code = QString::fromStdString(secCode);
  const auto same = [&](const std::string& other) {
    return code.compare(QString::fromStdString(other), Qt::CaseInsensitive) == 0;
  };
  // A futures match yields quantity 0, price 0, futures true, call false, strike 0 and the default
  // priceFactor of 1.
  if (same(model_.Futures()))
    return ClientPosition{
        model_.Futures(), FormatDate(model_.FuturesExpiration()), 0, 0, true, false, 0};
  const std::string& base = model_.Config().baseCode;
  for (const BoardLine& line : model_.Board())
    for (const bool call : {true, false}) {
      const std::string exchangeCode = ExchangeOptionCode(base, line.strike, line.expDate, call);
      if (same(exchangeCode) || same(call ? line.callCode : line.putCode))
        return ClientPosition{exchangeCode, line.expDate, 0, 0, false, call, line.strike};
    }
  return std::nullopt;
}

bool TerminalTables::SameContract(const std::string& secCode, const ClientPosition& p) const {
  const std::optional<ClientPosition> contract = ContractOf(secCode);
  // Codes this market knows are compared by their exchange code; any other code is compared as
  // given, ignoring case.
  const std::string code = contract ? contract->code : secCode;
  return QString::fromStdString(code).compare(QString::fromStdString(p.code),
                                              Qt::CaseInsensitive) == 0;
}

Block TerminalTables::Empty(const std::string& table,
                            const std::vector<std::string>& titles) const {
  // A title-only table has one row, and its width is taken from the titles, so the item is
  // "R1C1:R1Cn".
  const int columns = static_cast<int>(titles.size());
  XlTableWriter w(1, columns);
  w.Strings(titles);
  return {TopicOf(model_.Config().workbook, table), ItemOf(0, 0, columns), w.Bytes()};
}

// Row 0 the titles, row i + 1 the order i: a row keeps its place for the order's life.
Block TerminalTables::OrderTable() const {
  // Without an exchange the workstation still gets the table's title row.
  if (exchange_ == nullptr) return Empty("OrderList", kOrderTitles);
  const auto& orders = exchange_->Orders();
  const int rows = static_cast<int>(orders.size()) + 1;
  XlTableWriter w(rows, kOrderColumns);
  w.Strings(kOrderTitles);
  for (const ExchangeOrder& o : orders) WriteOrder(w, o);
  return {TopicOf(model_.Config().workbook, "OrderList"), ItemOf(0, rows - 1, kOrderColumns),
          w.Bytes()};
}

Block TerminalTables::TradeTable() const {
  if (exchange_ == nullptr) return Empty("TransanctionList", kTradeTitles);
  const auto& trades = exchange_->Trades();
  const int rows = static_cast<int>(trades.size()) + 1;
  XlTableWriter w(rows, kTradeColumns);
  w.Strings(kTradeTitles);
  for (const ExchangeTrade& t : trades) WriteTrade(w, t);
  return {TopicOf(model_.Config().workbook, "TransanctionList"), ItemOf(0, rows - 1, kTradeColumns),
          w.Bytes()};
}

std::vector<Block> TerminalTables::TradingChanges(const std::set<std::size_t>& orders,
                                                  const std::set<std::size_t>& trades) {
  std::vector<Block> blocks;
  // Indices refer to the exchange's Orders() and Trades(). std::set delivers them ascending and
  // without duplicates, and at() throws for an index past the end.
  if (exchange_ == nullptr) return blocks;
  const std::string& book = model_.Config().workbook;
  for (const std::size_t i : orders) {
    XlTableWriter w(1, kOrderColumns);
    WriteOrder(w, exchange_->Orders().at(i));
    const int row = static_cast<int>(i) + 1;
    blocks.push_back({TopicOf(book, "OrderList"), ItemOf(row, row, kOrderColumns), w.Bytes()});
  }
  for (const std::size_t i : trades) {
    XlTableWriter w(1, kTradeColumns);
    WriteTrade(w, exchange_->Trades().at(i));
    const int row = static_cast<int>(i) + 1;
    blocks.push_back(
        {TopicOf(book, "TransanctionList"), ItemOf(row, row, kTradeColumns), w.Bytes()});
  }
  // Position lines are diffed last, after the order and trade rows that moved them.
  for (Block& block : PositionChanges()) blocks.push_back(std::move(block));
  return blocks;
}

double TerminalTables::MarkPrice(const ClientPosition& p) const {
  // priceFactor 0 keeps the entry price. Otherwise, with a factor of 0.01, a rounded market price
  // of 123450 marks at 1234.5.
  if (p.futures && p.priceFactor == 0) return p.price;
  if (p.futures) return RoundToTick(model_.Price(), model_.Config().tick) * p.priceFactor;
  // An option is marked at the theoretical price of the board line with the same strike and
  // expiration; when none matches, it keeps its entry price.
  for (const BoardLine& line : model_.Board())
    if (line.strike == p.strike && line.expDate == p.expDate)
      return p.call ? line.callTeor : line.putTeor;
  return p.price;
}

}  // namespace varnelle::emulator
