/*
 * Turns the terminal's option board blocks into one line per strike and expiration, kept in
 * FOptionData ordered by OptionDescKey, and mirrors that map into the card's board grid. OnUpdate
 * passes each block to ApplyBlock. ApplyBlock copies row 0 into the grid titles and converts every
 * other cell into an Item with StoreCell. StoreLine inserts a line or refreshes the stored one in
 * place. Whenever the map size changes, RebuildRows rewrites every grid row in key order and
 * records each item's row_index, which StoreLine and RemoveCurrentRow rely on.
 */
#include "OptionDescDdeFeed.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

using Item = TOptionDescItem;

const std::string kLogSource = "Загрузчик данных";

// Pairs a board column with the Item member it fills, so StoreCell and ItemCellText read and write
// through the same tables.
template <typename T>
struct Field {
  int col;
  T Item::*member;
};
constexpr Field<double> kRealFields[] = {{kCallColumns.bid, &Item::call_bid},
                                         {kCallColumns.offer, &Item::call_offer},
                                         {kCallColumns.teor, &Item::call_teorprice},
                                         {kCallColumns.last, &Item::call_last},
                                         {StrikeCol, &Item::Strike},
                                         {kPutColumns.bid, &Item::put_bid},
                                         {kPutColumns.offer, &Item::put_offer},
                                         {kPutColumns.teor, &Item::put_teorprice},
                                         {kPutColumns.last, &Item::put_last},
                                         {VolCol, &Item::Volatility}};
constexpr Field<int> kIntFields[] = {{kCallColumns.openInt, &Item::call_openint},
                                     {kCallColumns.tradeToday, &Item::call_tradetoday},
                                     {kPutColumns.openInt, &Item::put_openint},
                                     {kPutColumns.tradeToday, &Item::put_tradetoday},
                                     {ExpColDay, &Item::RestDays}};

// Linear search over a small table. It returns nullptr when the column is absent, which lets
// callers fall through to the next kind of field.
template <typename T, std::size_t N>
T Item::*FieldAt(const Field<T> (&fields)[N], int col) {
  for (const Field<T>& f : fields)
    if (f.col == col) return f.member;
  return nullptr;
}

// Empty cells are skipped, so the matching Item member keeps its default-constructed value for
// that row.
bool IsEmptyCell(const Variant& cell) {
  const auto* text = std::get_if<std::string>(&cell);
  return std::holds_alternative<std::monostate>(cell) || (text && text->empty());
}

// The value the program's general text would show: rounded to 15 significant digits. Most
// terminal numbers already are, and the shortest form tells so without building a string.
double Rounded15(double x) {
  // The scientific shortest form has one digit per significant digit before the exponent, e.g. 0.1
  // gives "1e-01", one digit, and is returned unchanged. Only values needing 16 or 17 digits take
  // the slower text round trip.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const auto digits =
      std::count_if(buf, std::find(buf, r.ptr, 'e'), [](char c) { return c >= '0' && c <= '9'; });
  return digits <= 15 ? x : StringToFloat(FormatGeneral(x));
}

// Non-double cells are parsed from their text. Infinite and NaN values go through the general text
// form, since Rounded15 is meant for finite numbers.
double CellReal(const Variant& cell) {
  const auto* x = std::get_if<double>(&cell);
  if (!x) return StringToFloat(CellText(cell));
  return std::isfinite(*x) ? Rounded15(*x) : StringToFloat(FormatGeneral(*x));
}

// The check uses the value after 15-digit rounding. So 2.9999999999999996 becomes 3 and is
// accepted, while 3.5 or anything outside the int range throws ConvertError quoting the cell as
// received.
int CellInt(const Variant& cell) {
  const auto* x = std::get_if<double>(&cell);
  if (!x) return StringToInt(CellText(cell));
  const double value = CellReal(cell);
  if (value != std::trunc(value) || value < INT_MIN || value > INT_MAX)
    throw ConvertError("'" + FormatGeneral(*x) + "' - неверное целое число");
  return static_cast<int>(value);
}

// Columns at or past kBoardColumns are ignored. A column that is neither real, int nor ExpCol is
// treated as a code column: kCallColumns.code fills CallCode and any other fills PutCode. The
// expiration text is kept as received, beside its parsed date.
void StoreCell(Item& line, int col, const Variant& cell) {
  if (col >= kBoardColumns) return;
  if (const auto field = FieldAt(kRealFields, col)) {
    line.*field = CellReal(cell);
  } else if (const auto intField = FieldAt(kIntFields, col)) {
    line.*intField = CellInt(cell);
  } else if (col == ExpCol) {
    line.ExpDateStr = CellText(cell);
    line.ExpDate = StringToDate(line.ExpDateStr);
  } else {
    (col == kCallColumns.code ? line.CallCode : line.PutCode) = CellText(cell);
  }
}

// Reverse of StoreCell for the grid: numbers in general text, the expiration as its original text,
// and codes by the same call/put split.
std::string ItemCellText(const Item& item, int col) {
  if (const auto field = FieldAt(kRealFields, col)) return FormatGeneral(item.*field);
  if (const auto intField = FieldAt(kIntFields, col)) return FormatInt(item.*intField);
  if (col == ExpCol) return item.ExpDateStr;
  return col == kCallColumns.code ? item.CallCode : item.PutCode;
}

// The start is clamped, so a short expiration text gives a shorter or empty piece instead of an
// out_of_range exception.
std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  return text.substr(std::min(from, text.size()), count);
}

}  // namespace

// For example, strike 62.5 and "15.06.2024" give "62500" + "15" + "06". A strike of 0.0625 gives
// "62.5", which fails the digit check and throws.
std::int64_t OptionDescKey(double strike, std::string_view expDateStr) {
  const std::string text = FormatGeneral(strike * 1000) + std::string(Part(expDateStr, 0, 2)) +
                           std::string(Part(expDateStr, 3, 2));
  // The integer reader would drop a decimal comma and merge two different strikes.
  if (text.find_first_not_of("0123456789", text.starts_with('-') ? 1 : 0) != std::string::npos)
    throw ConvertError("'" + text + "' - неверный ключ строки доски опционов");
  return StringToInt64(text);
}

TOptionDescDdeFeed::TOptionDescDdeFeed(StringGrid& board, std::string tableName)
    : DdeBuffer(board), TableName(std::move(tableName)) {}

// host must be non-null from here on. The day's volatility is loaded before the timer starts, so
// the first archived minute already writes the restored records.
void TOptionDescDdeFeed::Init(OptionBoardHost* host, bool calculateIVolaty) {
  host_ = host;
  FCalculateIVolaty = calculateIVolaty;
  archiveGate_.Init(host->Session());
  if (FCalculateIVolaty) LoadDayVolatility();
  FMainTimer.Start(host->GetClock(), kMainTimerInterval, [this] { TimerMainTimer(); });
}

void TOptionDescDdeFeed::OnUpdate(const std::string& topic, const TVariantTable& newCells,
                                  const TRect& newAddr) {
  // Blocks are dropped until Init has run, in simulation and while charts load; no line is taken
  // and no time is recorded.
  if (host_ == nullptr || host_->SimulationMode() || host_->IsChartsLoading()) return;
  const GridUpdate batch(DdeBuffer);
  // Only a change in the number of lines forces a full rebuild, because StoreLine already rewrote
  // the grid rows of updated lines in place.
  const std::size_t linesBefore = FOptionData.size();
  bool complete = false;
  std::string error;
  try {
    ApplyBlock(newCells, newAddr);
    complete = true;
  } catch (const std::exception& e) {
    error = e.what();
  }
  try {
    // Lines taken before a bad cell stay, so the grid shows them too.
    if (FOptionData.size() != linesBefore) RebuildRows();
    // The block time and DdeInit are set only for a block applied whole. DdeInit is what lets the
    // timer start archiving.
    if (complete) {
      DtOptDescDde = host_->GetClock().Now();
      host_->SetDtOptDescDde(DtOptDescDde);
      DdeInit = true;
      return;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Reached after a failure in either stage, with the message of the last exception.
  Log("Таблица \"" + topic + "\": " + error);
}

// The last row and column are bounded by the rectangle, by the table's size and by
// kMaxTableColumns. The sums are in long long so they cannot overflow int, e.g. Top 0, Bottom 10
// and RowCount 5 give lastRow 4.
void TOptionDescDdeFeed::ApplyBlock(const TVariantTable& cells, const TRect& addr) {
  const long long lastRow = std::min<long long>(addr.Bottom, 0LL + addr.Top + cells.RowCount - 1);
  const long long lastCol = std::min(
      {0LL + addr.Right, 0LL + addr.Left + cells.ColCount - 1, 0LL + kMaxTableColumns - 1});
  // With no lines stored yet, the grid is reset to 2x2 and widened to the block's columns, so the
  // titles of this block fit.
  if (FOptionData.empty()) {
    ClearDdeBuffer(0);
    DdeBuffer.SetColCount(static_cast<int>(std::max<long long>(DdeBuffer.ColCount(), lastCol + 1)));
  }
  for (long long i = std::max(addr.Top, 0); i <= lastRow; ++i) {
    Item line;
    for (long long j = std::max(addr.Left, 0); j <= lastCol; ++j) {
      const Variant& cell =
          cells.Cell(static_cast<int>(i - addr.Top), static_cast<int>(j - addr.Left));
      if (IsEmptyCell(cell)) continue;
      if (i == 0) {
        WriteTitle(static_cast<int>(j), cell);
        continue;
      }
      StoreCell(line, static_cast<int>(j), cell);
      // Once both codes are set, each later cell stores the line again, so the map holds the row's
      // cells read so far even if a later cell throws.
      if (!line.CallCode.empty() && !line.PutCode.empty()) StoreLine(line);
    }
  }
}

// A new key is inserted as is. For an existing key the values are replaced, but the stored codes
// and row_index are kept. The line's grid row is rewritten only when it already has one, since
// rows start at 1 below the titles.
void TOptionDescDdeFeed::StoreLine(const Item& line) {
  const auto [it, added] =
      FOptionData.try_emplace(OptionDescKey(line.Strike, line.ExpDateStr), line);
  if (added) return;
  Item& item = it->second;
  Item updated = line;
  updated.CallCode = std::move(item.CallCode);
  updated.PutCode = std::move(item.PutCode);
  updated.row_index = item.row_index;
  item = std::move(updated);
  if (item.row_index > 0) WriteItem(item, item.row_index);
}

// Titles may arrive for columns past the current width, so the grid is widened first.
void TOptionDescDdeFeed::WriteTitle(int col, const Variant& cell) {
  if (col >= DdeBuffer.ColCount()) DdeBuffer.SetColCount(col + 1);
  DdeBuffer.SetCell(col, 0, CellText(cell));
}

void TOptionDescDdeFeed::WriteItem(const Item& item, int row) {
  if (DdeBuffer.ColCount() < kBoardColumns) DdeBuffer.SetColCount(kBoardColumns);
  for (int col = 0; col < kBoardColumns; ++col)
    DdeBuffer.SetCell(col, row, ItemCellText(item, col));
}

// Rows from 1 on are cleared and refilled in map order, so the grid stays sorted by key and every
// row_index matches its row.
void TOptionDescDdeFeed::RebuildRows() {
  const int cols = DdeBuffer.ColCount();
  // Our grid forgets the cells of dropped columns, so the titles are carried over by hand.
  std::vector<std::string> titles = DdeBuffer.RowCells(0);
  ClearDdeBuffer(1);
  DdeBuffer.SetColCount(cols);
  DdeBuffer.SetRowCells(0, std::move(titles));
  for (auto& [key, item] : FOptionData) {
    const int row = NextBoardRow();
    WriteItem(item, row);
    item.row_index = row;
  }
}

// ClearDdeBuffer leaves two rows, so row 1 is reused while its first cell is empty and later rows
// are appended. For example, after a clear the first call returns 1, and the next grows the grid
// to 3 rows and returns 2.
int TOptionDescDdeFeed::NextBoardRow() {
  const int rows = DdeBuffer.RowCount();
  if (rows > 2 || (rows == 2 && !DdeBuffer.Cell(0, 1).empty())) DdeBuffer.SetRowCount(rows + 1);
  return DdeBuffer.RowCount() - 1;
}

// A startRow of 0 also clears the title row; 1 keeps it for the caller to restore.
void TOptionDescDdeFeed::ClearDdeBuffer(int startRow) {
  const GridUpdate batch(DdeBuffer);
  DdeBuffer.SetRowCount(2);
  DdeBuffer.SetColCount(2);
  for (int r = std::max(startRow, 0); r < DdeBuffer.RowCount(); ++r) DdeBuffer.SetRowCells(r, {});
}

void TOptionDescDdeFeed::RemoveAll() {
  FOptionData.clear();
  ClearDdeBuffer(0);
}

// With no lines stored, the grid row is deleted directly. Otherwise the line is found by its
// row_index; a selection matching no line changes nothing, and a match is erased and the grid
// rebuilt.
void TOptionDescDdeFeed::RemoveCurrentRow() {
  const GridUpdate batch(DdeBuffer);
  const int row = DdeBuffer.Row();
  if (FOptionData.empty()) return GridDeleteRow(row, DdeBuffer);
  const auto it = std::find_if(FOptionData.begin(), FOptionData.end(),
                               [row](const auto& entry) { return entry.second.row_index == row; });
  if (it == FOptionData.end()) return;
  FOptionData.erase(it);
  RebuildRows();
}

// Needs host_, so it is valid only after Init.
void TOptionDescDdeFeed::Log(const std::string& text) const {
  host_->LogMsg(kLogSource, text);
}

}  // namespace varnelle
