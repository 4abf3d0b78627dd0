#include "XlTable.h"

#include "NumberFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "TextEncoding.h"

namespace varnelle {

static_assert(std::endian::native == std::endian::little, "blocks are read in host order");

namespace {

enum RecordType : std::uint16_t {
  kFloat = 1,
  kString = 2,
  kBool = 3,
  kError = 4,
  kBlank = 5,
  kInt = 6,
  kSkip = 7,
  kTable = 0x10,
};

// A hostile header could ask for 65535 x 65535 cells; no terminal table comes near this.
constexpr std::size_t kMaxCells = std::size_t{1} << 21;

std::uint16_t U16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Places values in the block's cells row by row. Only the cells inside the kept part are
// stored; values elsewhere (outside the limit, or beyond the last cell) are counted, never
// stored. Cells after the last value are not held at all: a header may promise far more
// cells than the block fills. `kCut`: the table keeps fewer columns than the block has (a
// parameter, so the usual block pays nothing for the case).
template <bool kCut>
class CellFiller {
 public:
  CellFiller(TVariantTable& table, int blockCols)
      : table_(table),
        blockCols_(static_cast<std::size_t>(blockCols)),
        keptEnd_(static_cast<std::size_t>(table.RowCount) * blockCols_) {}
  void Put(double value) {
    if (NextKept()) {
      Store(value);
    } else {
      ++dropped_;
    }
    ++next_;
  }
  // Windows-1251 text, converted only when it has a cell to go to.
  void PutText(std::string_view text) {
    if (NextKept()) {
      Store(Cp1251ToUtf8(text));
    } else {
      ++dropped_;
    }
    ++next_;
  }
  void Advance(std::size_t count) { next_ += count; }
  std::size_t Dropped() const { return dropped_; }

 private:
  bool NextKept() const {
    return next_ < keptEnd_ &&
           (!kCut || next_ % blockCols_ < static_cast<std::size_t>(table_.ColCount));
  }
  template <typename T>
  void Store(T&& value) {
    // Without cut columns a cell's place in the block is its place in the table.
    const std::size_t index =
        kCut ? next_ / blockCols_ * table_.ColCount + next_ % blockCols_ : next_;
    if (index > table_.Cells.size()) table_.Cells.resize(index);  // after blanks or skips
    table_.Cells.emplace_back(std::forward<T>(value));
  }

  TVariantTable& table_;
  const std::size_t blockCols_;
  const std::size_t keptEnd_;  // the first cell, in block order, past the kept rows
  std::size_t next_ = 0;       // the next cell in block order
  std::size_t dropped_ = 0;
};

// False when a string runs past its record.
template <typename Filler>
bool PutStrings(std::string_view payload, Filler& cells) {
  for (std::size_t p = 0; p < payload.size();) {
    const auto length = static_cast<std::uint8_t>(payload[p]);
    if (p + 1 + length > payload.size()) return false;
    cells.PutText(payload.substr(p + 1, length));
    p += 1 + length;
  }
  return true;
}

template <typename Filler>
void PutRecord(std::uint16_t type, std::string_view payload, Filler& cells,
               XlDecodeResult& result) {
  switch (type) {
    case kFloat:
      for (std::size_t p = 0; p + 8 <= payload.size(); p += 8) {
        double v;
        std::memcpy(&v, payload.data() + p, 8);
        cells.Put(v);
      }
      break;
    case kString:
      if (!PutStrings(payload, cells)) result.AddProblem("строка выходит за конец записи");
      break;
    case kBool:
    case kInt:
      for (std::size_t p = 0; p + 2 <= payload.size(); p += 2) {
        const auto v = static_cast<std::int16_t>(U16(payload.data() + p));
        cells.Put(type == kBool ? static_cast<double>(v != 0) : static_cast<double>(v));
      }
      break;
    case kError:  // the cell holds an error value: it stays empty
      cells.Advance(payload.size() / 2);
      break;
    case kBlank:
    case kSkip:
      if (payload.size() >= 2) cells.Advance(U16(payload.data()));
      break;
    default:
      // Only the first is put into words: building a text per record would cost more than
      // the whole block.
      if (result.problemCount == 0)
        result.AddProblem("пропущена запись неизвестного типа " + std::to_string(type));
      else
        ++result.problemCount;
  }
}

// The records after the table record, into the result's table; returns the values dropped.
template <bool kCut>
std::size_t PutRecords(std::string_view bytes, int cols, XlDecodeResult& result) {
  CellFiller<kCut> cells(result.table, cols);
  for (std::size_t pos = 8; pos < bytes.size();) {
    if (bytes.size() - pos < 4) {
      result.AddProblem("обрезан заголовок записи в конце блока");
      break;
    }
    const std::uint16_t type = U16(bytes.data() + pos);
    const std::uint16_t count = U16(bytes.data() + pos + 2);
    pos += 4;
    if (count > bytes.size() - pos) {
      result.AddProblem("запись типа " + std::to_string(type) + " длиной " + std::to_string(count) +
                        " выходит за конец блока");
      break;
    }
    PutRecord(type, bytes.substr(pos, count), cells, result);
    pos += count;
  }
  return cells.Dropped();
}

bool ReadNumber(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

const Variant& TVariantTable::Cell(int row, int col) const {
  static const Variant kNothing;
  if (row < 0 || col < 0 || row >= RowCount || col >= ColCount) return kNothing;
  const std::size_t index = static_cast<std::size_t>(row) * ColCount + col;
  return index < Cells.size() ? Cells[index] : kNothing;
}

std::string CellText(const Variant& cell) {
  if (const auto* x = std::get_if<double>(&cell)) return FormatGeneral(*x);
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  return {};
}

TRect ParseItemRect(std::string_view item) {
  std::string s(item);
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  TRect r;
  int v = 0;
  const auto p1 = s.find('R');
  const auto p2 = p1 == std::string::npos ? p1 : s.find('C', p1 + 1);
  if (p2 == std::string::npos || !ReadNumber(std::string_view(s).substr(p1 + 1, p2 - p1 - 1), v))
    return r;
  r.Top = v - 1;
  const auto p3 = s.find('R', p2 + 1);
  if (p3 == std::string::npos || p3 < p2 + 2 ||
      !ReadNumber(std::string_view(s).substr(p2 + 1, p3 - p2 - 2), v))
    return r;
  r.Left = v - 1;
  const auto p4 = s.find('C', p3 + 1);
  if (p4 == std::string::npos || !ReadNumber(std::string_view(s).substr(p3 + 1, p4 - p3 - 1), v))
    return r;
  r.Bottom = v - 1;
  if (!ReadNumber(std::string_view(s).substr(p4 + 1), v)) return r;
  r.Right = v - 1;
  return r;
}

XlDecodeResult DecodeXlTable(std::string_view bytes, TCellLimit limit) {
  XlDecodeResult result;
  if (bytes.size() < 8) {
    result.AddProblem("блок короче заголовка таблицы (" + std::to_string(bytes.size()) + " байт)");
    return result;
  }
  TVariantTable& table = result.table;
  const int rows = U16(bytes.data() + 4);
  const int cols = U16(bytes.data() + 6);
  const std::size_t cellCount = static_cast<std::size_t>(rows) * cols;
  if (cellCount == 0 || cellCount > kMaxCells) {
    result.AddProblem("в блоке " + std::to_string(rows) + " x " + std::to_string(cols) + " ячеек");
    return result;
  }
  table.RowCount = std::clamp(limit.Rows, 0, rows);
  table.ColCount = std::clamp(limit.Cols, 0, cols);
  table.Cells.reserve(
      std::min(static_cast<std::size_t>(table.RowCount) * table.ColCount, bytes.size()));
  const std::size_t dropped = table.ColCount < cols ? PutRecords<true>(bytes, cols, result)
                                                    : PutRecords<false>(bytes, cols, result);
  if (dropped > 0)
    result.AddProblem("отброшено значений за пределами блока: " + std::to_string(dropped));
  result.usable = table.RowCount > 0 && table.ColCount > 0;
  return result;
}

}  // namespace varnelle
