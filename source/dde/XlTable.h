#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnelle {

// A cell of a terminal table block: a number, a text, or nothing (never filled).
using Variant = std::variant<std::monostate, double, std::string>;

// One decoded block, cells relative to the block, row-major. Cells holds the block up to its
// last filled cell; read through Cell().
struct TVariantTable {
  int RowCount = 0;
  int ColCount = 0;
  std::vector<Variant> Cells;

  // Beyond the filled cells or outside the block: an empty cell, so a rectangle that promises
  // more than the block holds never reads beyond it.
  const Variant& Cell(int row, int col) const;
};

// A cell as the grids keep it: a number in the program's general form, a text as it came,
// nothing as an empty text.
std::string CellText(const Variant& cell);

// Zero-based, inclusive cell rectangle of a block in the terminal's table.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// "R5C3:R7C4" (any letter case) -> Left 2, Top 4, Right 3, Bottom 6. Numbers are read one by
// one; at the first that cannot be read parsing stops and the rest stay 0.
TRect ParseItemRect(std::string_view item);

// The largest part of a terminal table the workstation keeps: no feed stores a row or a
// column beyond it, so a block reaching past it is cut there.
inline constexpr int kMaxTableRows = 100000;
inline constexpr int kMaxTableColumns = 256;

// How many of a block's rows and columns, from its top-left cell, can be used; by default
// all a block header can state.
struct TCellLimit {
  int Rows = 0xFFFF;
  int Cols = 0xFFFF;
};

// XlTable block as the terminal pokes it: a table record (rows, columns), then float,
// string, bool, error, blank, int and skip records filling cells row by row. Texts are
// Windows-1251 and come out UTF-8.
struct XlDecodeResult {
  TVariantTable table;
  // How many problems the block had (values dropped count as one), and the first of them;
  // a hostile block may hold millions, so only the first is put into words.
  std::size_t problemCount = 0;
  std::string firstProblem;
  // False when the block has no cells to deliver at all.
  bool usable = false;

  void AddProblem(std::string_view text) {
    if (problemCount++ == 0) firstProblem = text;
  }
};
// Only the cells inside `limit` are kept: the table comes out at most limit.Rows x
// limit.Cols, and values beyond are counted as dropped without being stored.
XlDecodeResult DecodeXlTable(std::string_view bytes, TCellLimit limit = {});

// Builds XlTable blocks the way the terminal writes them: the terminal emulator, the tests
// and the benchmarks speak through it.
class XlTableWriter {
 public:
  XlTableWriter(int rows, int cols);
  XlTableWriter& Float(double value);
  XlTableWriter& Floats(const std::vector<double>& values);
  XlTableWriter& String(std::string_view utf8);  // converted to Windows-1251
  XlTableWriter& Strings(const std::vector<std::string>& utf8);
  XlTableWriter& Blank(int count);
  XlTableWriter& Skip(int count);
  XlTableWriter& Int(std::int16_t value);
  XlTableWriter& Bool(bool value);
  XlTableWriter& Error(std::uint16_t code);
  // Any record as it stands, for blocks the terminal would never send.
  XlTableWriter& Raw(std::uint16_t type, std::string_view payload);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace varnelle
