/*
 * Keeps the records of one card's client position table as the terminal sends changed blocks, and
 * shows them in the display grid. OnUpdate passes each row of a block to ApplyRow, which reads the
 * cells into a TSecurityDdeItem keyed by its table row. Contracts entered on the card wait in
 * FRegistered until a table row lists them. RefreshPostionTable writes every record whose code the
 * prefix accepts into the display, and ProcessPostionTable then adds the portfolio's executed
 * quantity in column 14 and sums the money columns. Init must come first: without a host every
 * block is ignored.
 */
#include "PositionBalance.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

const std::string kLogSource = "Загрузчик данных";
// Block columns past 13 are never read, because OnUpdate clamps its last column to this value.
constexpr int kLastTableColumn = 13;  // the terminal's columns read

using Item = TSecurityDdeItem;
// Listed in column order, so column c (2-9) maps to kIntFields[c - 2]. ReadCell and DisplayCells
// both rely on this order, so reordering changes both what is read and what is shown.
constexpr int Item::*kIntFields[] = {&Item::VhodLong,    &Item::VhodShort,    &Item::VhodOst,
                                     &Item::CurrentLong, &Item::CurrentShort, &Item::CurrentOst,
                                     &Item::ActiveBuy,   &Item::ActiveSell};  // columns 2-9
// Columns 10-13 map to kRealFields[c - 10] in the same way.
constexpr double Item::*kRealFields[] = {&Item::PlanPos, &Item::VarMarzha, &Item::EffectPrice,
                                         &Item::PositionPrice};  // columns 10-13

// An all-whitespace text gives ""; otherwise both ends are stripped, e.g. "  RIH5 \r" gives
// "RIH5".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only ASCII a-z are raised; every other byte passes unchanged.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A numeric cell is used as it is unless it is NaN or infinite, which throws ConvertError; any
// other cell is parsed from its text.
double CellReal(const Variant& cell) {
  const auto* x = std::get_if<double>(&cell);
  if (!x) return StringToFloat(CellText(cell));
  if (!std::isfinite(*x)) throw ConvertError("'" + FormatGeneral(*x) + "' - неверное число");
  return *x;
}

// A numeric cell must be finite, whole and within int range: 3.0 gives 3, while 2.5 or 3e10 throws
// ConvertError.
int CellInt(const Variant& cell) {
  const auto* x = std::get_if<double>(&cell);
  if (!x) return StringToInt(CellText(cell));
  if (!std::isfinite(*x) || *x != std::trunc(*x) || *x < INT_MIN || *x > INT_MAX)
    throw ConvertError("'" + FormatGeneral(*x) + "' - неверное целое число");
  return static_cast<int>(*x);
}

// Column 0 (the code) is handled by ApplyRow; columns above 13 are ignored here.
void ReadCell(Item& item, int col, const Variant& cell) {
  if (col == 1) {
    item.ExpDate = Trimmed(CellText(cell));
  } else if (col >= 2 && col <= 9) {
    item.*kIntFields[col - 2] = CellInt(cell);
  } else if (col >= 10 && col <= kLastTableColumn) {
    item.*kRealFields[col - 10] = CellReal(cell);
  }
}

// Display order: code, expiration, the eight integer columns, the four real columns, then column
// 14, which ProcessPostionTable fills.
std::vector<std::string> DisplayCells(const Item& item) {
  std::vector<std::string> cells{item.SecCode, item.ExpDate};
  for (const auto field : kIntFields) cells.push_back(FormatInt(item.*field));
  for (const auto field : kRealFields) cells.push_back(FormatGeneral(item.*field));
  cells.emplace_back();  // column 14, the strategies' quantity, comes with the portfolio
  return cells;
}

// The program's own texts, or a saved file's: a cell that is not a number is counted out.
bool ReadNumber(const std::string& text, double& sum, std::string& problem) {
  // An empty cell adds nothing and counts as read.
  if (text.empty()) return true;
  try {
    sum += StringToFloat(text);
    return true;
  } catch (const ConvertError& e) {
    // Only the first failing cell's message is kept, for a single log line.
    if (problem.empty()) problem = e.what();
    return false;
  }
}

}  // namespace

// The display grid is held by reference and must outlive this object.
TPositionBalance::TPositionBalance(StringGrid& display, std::string tableName)
    : DdeBuffer(display), TableName(std::move(tableName)) {}

void TPositionBalance::Init(PositionBalanceHost* host, const std::string& prefix) {
  host_ = host;
  // Stored upper-cased, so Accepted matches the first two letters of a code without regard to
  // case.
  Prefix = UpperAscii(prefix);
}

void TPositionBalance::OnUpdate(const std::string& topic, const TVariantTable& newCells,
                                const TRect& newAddr) {
  // Before Init and during a replay, blocks are dropped and the table is not marked as arrived.
  if (host_ == nullptr || host_->SimulationMode()) return;
  // The last row is the smaller of the block's bottom and the rows actually delivered, computed in
  // long long so that Top + RowCount - 1 cannot overflow. For example, Top 5, Bottom 20 and
  // RowCount 4 give 8.
  const long long lastRow =
      std::min<long long>(newAddr.Bottom, 0LL + newAddr.Top + newCells.RowCount - 1);
  // The last column is clamped the same way and also to 13: Left 0, Right 20 and ColCount 15 give
  // 13.
  const int lastCol = static_cast<int>(std::min<long long>(
      {0LL + newAddr.Right, 0LL + newAddr.Left + newCells.ColCount - 1, kLastTableColumn}));
  int refused = 0;
  std::string first;
  // While this flag is set, AddSecurity does nothing, so no card entry is added while rows are
  // being applied.
  Updating = true;
  // Negative row addresses start at row 0.
  for (long long i = std::max(newAddr.Top, 0); i <= lastRow; ++i) {
    try {
      ApplyRow(static_cast<int>(i), newCells, newAddr, lastCol);
    } catch (const std::exception& e) {
      // Every failing row is counted, but only the first one's message is kept, with its row
      // numbered from 1.
      if (refused++ == 0) first = "строка " + FormatInt(i + 1) + ": " + e.what();
    }
  }
  Updating = false;
  // Set even when every row failed, so from now on AddSecurity and RefreshPostionTable work.
  DdeInit = true;
  if (refused > 0)
    Report("Таблица \"" + topic + "\": не приняты строки (" + FormatInt(refused) +
           "), их прежние значения сохранены; " + first);
  // The host is told after every block, including one whose rows were all refused.
  host_->PositionTableChanged();
}

// Column 0 present: the row holds the contract written there, or none when it is empty.
// Column 0 absent: the row's contract is the one it held before; a row never seen with its
// code is not known and is left alone.
void TPositionBalance::ApplyRow(int row, const TVariantTable& cells, const TRect& addr,
                                int lastCol) {
  const auto at = [&](int col) -> const Variant& {
    // Cells are addressed relative to the block's top-left corner.
    return cells.Cell(row - addr.Top, col - addr.Left);
  };
  const int firstCol = std::max(addr.Left, 0);
  const auto known = FTableRows.find(row);
  if (firstCol > 0) {
    if (known == FTableRows.end()) return;
    // The cells are read into a copy, and the record is replaced only after all of them are read,
    // so a throwing cell leaves the stored values as they were.
    Item item = known->second;
    for (int col = firstCol; col <= lastCol; ++col) ReadCell(item, col, at(col));
    known->second = std::move(item);
    return;
  }
  const std::string code = Trimmed(CellText(at(0)));
  if (code.empty()) {
    FTableRows.erase(row);
    return;
  }
  // The title row goes to TakeTitles and never becomes a record.
  if (code == kTitleCode) return TakeTitles(row, cells, addr, lastCol);
  Item item;
  // Old values carry over only when the row still holds the same code. A different code starts
  // from zeros, so the previous contract's quantities do not stay on the row.
  if (known != FTableRows.end() && known->second.SecCode == code) item = known->second;
  item.SecCode = code;
  for (int col = 1; col <= lastCol; ++col) ReadCell(item, col, at(col));
  FTableRows[row] = std::move(item);
  // Listed by the terminal, the contract entered on the card is the terminal's row now.
  std::erase_if(FRegistered, [&](const Item& r) { return r.SecCode == code; });
}

// The grid file brings the titles; a grid that has none takes the terminal's.
void TPositionBalance::TakeTitles(int row, const TVariantTable& cells, const TRect& addr,
                                  int lastCol) {
  // The grid is widened to 15 columns so that column 14 exists.
  if (DdeBuffer.ColCount() < kPositionTableColumns) DdeBuffer.SetColCount(kPositionTableColumns);
  // Only empty title cells are filled, so titles the grid already has take precedence.
  for (int col = 0; col <= lastCol; ++col)
    if (DdeBuffer.Cell(col, 0).empty())
      DdeBuffer.SetCell(col, 0, CellText(cells.Cell(row - addr.Top, col - addr.Left)));
  // Column 14 never comes in the terminal's block, so its title is set here.
  if (DdeBuffer.Cell(kPositionExecutedCol, 0).empty())
    DdeBuffer.SetCell(kPositionExecutedCol, 0, kExecutedTitle);
}

void TPositionBalance::AddSecurity(const std::string& SecCode, const std::string& ExpDate) {
  // Nothing is added during a block, before the first block, for an empty code, or for a code
  // already in either list, so each code is entered once.
  if (Updating || !DdeInit || SecCode.empty()) return;
  const auto same = [&](const Item& item) { return item.SecCode == SecCode; };
  if (std::any_of(FRegistered.begin(), FRegistered.end(), same)) return;
  for (const auto& [row, item] : FTableRows)
    if (same(item)) return;
  Item item;
  item.SecCode = SecCode;
  item.ExpDate = ExpDate;
  item.IsValid = true;
  FRegistered.push_back(std::move(item));
}

std::vector<TSecurityDdeItem> TPositionBalance::Securities() const {
  std::vector<Item> items;
  // Table rows come out in ascending row number, because FTableRows is ordered by row.
  for (const auto& [row, item] : FTableRows) items.push_back(item);
  items.insert(items.end(), FRegistered.begin(), FRegistered.end());
  return items;
}

bool TPositionBalance::Accepted(const std::string& code) const {
  // Prefix "RI" accepts "RIH5" and "riM5", and also codes beginning with "RM". A one-character
  // code compares only that character.
  const std::string base = UpperAscii(code.substr(0, 2));
  return base == Prefix || (Prefix == "RI" && base == "RM");
}

std::vector<std::vector<std::string>> TPositionBalance::ShownRows() const {
  std::vector<std::vector<std::string>> rows;
  for (const Item& item : Securities())
    if (Accepted(item.SecCode)) rows.push_back(DisplayCells(item));
  return rows;
}

// Rows are rewritten in place and the count changed only by the difference, so the view
// keeps its place rather than being emptied and refilled on every block.
void TPositionBalance::RefreshPostionTable() {
  if (!DdeInit) return;
  std::vector<std::vector<std::string>> rows = ShownRows();
  const GridUpdate batch(DdeBuffer);
  if (DdeBuffer.ColCount() < kPositionTableColumns) DdeBuffer.SetColCount(kPositionTableColumns);
  // At least two rows remain, a title row and one data row, even when no record is shown.
  DdeBuffer.SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  if (DdeBuffer.FixedRows() < 1) DdeBuffer.SetFixedRows(1);
  // With no rows to show, the single data row is emptied.
  if (rows.empty()) DdeBuffer.SetRowCells(1, {});
  for (std::size_t r = 0; r < rows.size(); ++r)
    DdeBuffer.SetRowCells(static_cast<int>(r) + 1, std::move(rows[r]));
}

TPostionTableRec TPositionBalance::ProcessPostionTable(const StringGrid& SgAgrPortfel) {
  TPostionTableRec rec;
  std::string problem;
  std::map<std::string, double> executed;
  for (int r = 1; r < SgAgrPortfel.RowCount(); ++r)
    ReadNumber(SgAgrPortfel.Cell(16, r), executed[SgAgrPortfel.Cell(5, r)], problem);
  const GridUpdate batch(DdeBuffer);
  // The refresh runs inside the same batch, so the view is redrawn once.
  RefreshPostionTable();
  if (DdeBuffer.ColCount() < kPositionTableColumns) DdeBuffer.SetColCount(kPositionTableColumns);
  std::set<std::string> shown;
  for (int r = 1; r < DdeBuffer.RowCount(); ++r) {
    const std::string code = DdeBuffer.Cell(0, r);
    if (code.empty()) continue;
    // Column 11 is variation margin and column 13 accumulated income; both are summed over every
    // shown line.
    ReadNumber(DdeBuffer.Cell(11, r), rec.VarMarzha, problem);
    ReadNumber(DdeBuffer.Cell(13, r), rec.NakopDohod, problem);
    // Only a code's first line gets the executed quantity. Later lines of the same contract on
    // another account get "", so the quantity is shown once.
    const bool firstLine = shown.insert(code).second;
    const auto found = executed.find(code);
    DdeBuffer.SetCell(kPositionExecutedCol, r,
                      !firstLine ? "" : FormatGeneral(found == executed.end() ? 0 : found->second));
  }
  rec.Summa = rec.VarMarzha + rec.NakopDohod;
  // Cells that are not numbers were counted as nothing, and one log line names the first of them.
  if (!problem.empty()) Report("Таблица позиций: не числа не учтены в сумме; " + problem);
  return rec;
}

void TPositionBalance::Clear() {
  ClearPositionDisplay(DdeBuffer);
}

void TPositionBalance::ClearSecurityDdeBuffer() {
  // AddSecurity and RefreshPostionTable do nothing until the next block arrives. The display grid
  // is not touched here.
  FTableRows.clear();
  FRegistered.clear();
  DdeInit = false;
}

void TPositionBalance::Report(const std::string& text) const {
  if (host_) host_->LogMsg(kLogSource, text);
}

void DeletePositionDisplayRow(StringGrid& display, int row) {
  // Rows out of range are ignored, and so is the title row.
  if (row < 1 || row >= display.RowCount()) return;
  if (display.RowCount() > 2) {
    display.DeleteRow(row);
  } else {
    display.SetRowCells(row, {});
  }
}

void ClearPositionDisplay(StringGrid& display) {
  const GridUpdate batch(display);
  // The grid shrinks to a title row plus one data row. A grid that has only a title row is left as
  // it is.
  if (display.RowCount() > 2) display.SetRowCount(2);
  if (display.RowCount() > 1) display.SetRowCells(1, {});
}

}  // namespace varnelle
