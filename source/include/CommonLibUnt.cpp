/*
 * Saves and loads string grids as a text file of two counts followed by one cell per line, column
 * by column, and falls back to comma-separated board lines when the first line is not a count.
 * Both loaders build a row buffer first and run every check that throws before Apply touches the
 * grid. The other helpers clear, copy and trim grids, keep column widths as bar-separated text,
 * and format option prices and file-name timestamps.
 */
#include "CommonLibUnt.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"
#include "TextFile.h"

namespace varnelle {

namespace {

// Every line of the older format must hold at least this many fields; any beyond it are dropped.
constexpr int kLegacyBoardColumns = 18;

std::vector<std::vector<std::string>> NewRows(int rows, int cols) {
  return std::vector<std::vector<std::string>>(rows, std::vector<std::string>(cols));
}

// The whole-text integer of a count line, or -1.
int CountOf(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  int value = -1;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  // Parses only trimmed, non-empty text that is fully consumed: " 12 " gives 12, while "12a", ""
  // and a value past int give -1. A leading minus parses, so "-3" returns -3.
  return error == std::errc() && end == line.data() + line.size() && !line.empty() ? value : -1;
}

void Apply(StringGrid& grid, std::vector<std::vector<std::string>> rows, int cols) {
  const GridUpdate update(grid);
  grid.SetColCount(cols);
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) grid.SetRowCells(r, std::move(rows[r]));
}

// Older files hold one board line per text line; line k becomes row k + 1 below an empty
// title row, so that no line is lost.
void LoadLegacyBoard(StringGrid& grid, const std::vector<std::string>& lines,
                     const std::string& fileName) {
  // At least two rows, so the empty title row and one data row exist even for an empty file; 3
  // lines give 4 rows of 18.
  auto rows = NewRows(std::max(static_cast<int>(lines.size()) + 1, 2), kLegacyBoardColumns);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::vector<std::string> items = SplitFields(lines[k], ',');
    if (items.size() < kLegacyBoardColumns)
      throw FileError("Файл \"" + fileName + "\" повреждён: в строке " + std::to_string(k + 1) +
                      " меньше " + std::to_string(kLegacyBoardColumns) + " полей");
    items.resize(kLegacyBoardColumns);
    rows[k + 1] = std::move(items);
  }
  Apply(grid, std::move(rows), kLegacyBoardColumns);
}

}  // namespace

// Cells are written column-major: for 2 columns and 3 rows the text is "2", "3", then cells (0,0),
// (0,1), (0,2), (1,0) and so on, each followed by CR LF.
std::string GridFileText(const StringGrid& grid) {
  const int cols = grid.ColCount();
  const int rows = grid.RowCount();
  std::string text = std::to_string(cols) + "\r\n" + std::to_string(rows) + "\r\n";
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      const std::string& cell = grid.Cell(c, r);
      const std::size_t at = text.size();
      text += cell;
      // Only the just-appended cell is scanned from at, so the CR LF separators already written
      // stay intact.
      std::replace_if(
          text.begin() + at, text.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
      text += "\r\n";
    }
  }
  return text;
}

void SaveStringGrid(const StringGrid& grid, const std::string& fileName) {
  WriteFileAtomically(fileName, GridFileText(grid));
}

void LoadGridFileText(StringGrid& grid, std::string_view text, const std::string& fileName) {
  std::vector<std::string> lines = SplitLines(text);
  // A first line that is not a count, or no lines at all, selects the older format.
  const int cols = lines.empty() ? -1 : CountOf(lines[0]);
  if (cols < 0) return LoadLegacyBoard(grid, lines, fileName);
  const int rows = lines.size() > 1 ? CountOf(lines[1]) : -1;
  // long long keeps cols * rows from overflowing int. A negative row count counts as 0 here and is
  // rejected below. With 3 columns and 2 rows, 8 lines are needed.
  const auto needed = 2 + static_cast<long long>(cols) * std::max(rows, 0);
  // Counts that disagree with the file mean it was cut or edited: loading what the counts
  // say would drop the rest of the cells at the next save.
  const bool surplus = static_cast<long long>(lines.size()) > needed &&
                       std::any_of(lines.begin() + needed, lines.end(),
                                   [](const std::string& line) { return !line.empty(); });
  // Trailing empty lines beyond the needed count are accepted.
  if (cols < 1 || rows < 1 || static_cast<long long>(lines.size()) < needed || surplus)
    throw FileError("Файл \"" + fileName + "\" повреждён: число строк (" +
                    std::to_string(lines.size()) + ") не совпадает с размером таблицы " +
                    std::to_string(cols) + " x " + std::to_string(rows));
  auto cells = NewRows(rows, cols);
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) cells[r][c] = std::move(lines[2 + c * rows + r]);
  Apply(grid, std::move(cells), cols);
}

std::size_t LoadStringGrid(StringGrid& grid, const std::string& fileName) {
  DecodedText read = ReadDecodedTextFile(fileName);
  // A FileError from loading propagates past the return, so the replaced-byte count is returned
  // only after a successful load.
  LoadGridFileText(grid, read.text, fileName);
  return read.doubtfulBytes;
}

void CopyGrid(const StringGrid& source, StringGrid& dest) {
  // Without this guard ClearGrid would empty the source before its cells are read.
  if (&source == &dest) return;
  const GridUpdate update(dest);
  // Clears first, so dest keeps at most one fixed row and one fixed column before the source's
  // counts are set.
  ClearGrid(dest);
  dest.SetColCount(source.ColCount());
  dest.SetRowCount(source.RowCount());
  for (int r = 0; r < source.RowCount(); ++r) dest.SetRowCells(r, source.RowCells(r));
}

void ClearGrid(StringGrid& grid) {
  const GridUpdate update(grid);
  // A grid with 3 fixed rows ends with 2 rows, 1 of them fixed; a grid with none ends with a
  // single row.
  const bool fixedRows = grid.FixedRows() > 0;
  const bool fixedCols = grid.FixedCols() > 0;
  grid.SetRowCount(fixedRows ? 2 : 1);
  grid.SetFixedRows(fixedRows ? 1 : 0);
  grid.SetColCount(fixedCols ? 2 : 1);
  grid.SetFixedCols(fixedCols ? 1 : 0);
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetRowCells(r, {});
}

void GridDeleteRow(int rowNumber, StringGrid& grid) {
  if (rowNumber < 0 || rowNumber >= grid.RowCount()) return;
  grid.SetRow(rowNumber);
  grid.DeleteRow(rowNumber);
}

void SaveGridColumnsWidth(const StringGrid& grid, int startColumn, std::string& widthText) {
  // A negative start is clamped to 0. widthText is assigned only when at least one column is
  // written.
  startColumn = std::max(startColumn, 0);
  if (startColumn >= grid.ColCount()) return;
  std::string text;
  for (int c = startColumn; c < grid.ColCount(); ++c)
    text += FormatInt(RoundToInt64(grid.ColWidth(c) / grid.ScaleFactor())) + "|";
  widthText = std::move(text);
}

void LoadGridColumnsWidth(StringGrid& grid, int startColumn, const std::string& widthText,
                          bool useScaleFactor) {
  if (widthText.empty()) return;
  const std::vector<std::string> items = ParseString("|", widthText);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const int col = startColumn + i;
    const int width = CountOf(items[i]);
    // Skips items beyond the last column, empty items such as one after a trailing bar, and
    // unparsable items. A negative start also skips the first items.
    if (col < 0 || col >= grid.ColCount() || width < 0) continue;
    const int shown =
        useScaleFactor ? static_cast<int>(RoundToInt64(width * grid.ScaleFactor())) : width;
    grid.SetColWidth(col, std::max(shown, kMinColumnWidth));
  }
}

void FormatOrderListTable(StringGrid& grid) {
  static const char* const kTitles[] = {"Код бумаги",  "Код класса", "Счет",          "Номер",
                                        "Дата",        "Выставлена", "Снята",         "Операция",
                                        "Цена",        "Кол-во",     "Остаток",       "Объем",
                                        "Комментарий", "Состояние",  "ИД транзанкции"};
  constexpr int kCount = static_cast<int>(std::size(kTitles));
  const GridUpdate update(grid);
  // Only widens: a grid with more than 15 columns keeps them all, and only row 0 of the first 15
  // is overwritten.
  if (grid.ColCount() < kCount) grid.SetColCount(kCount);
  for (int c = 0; c < kCount; ++c) grid.SetCell(c, 0, kTitles[c]);
}

std::string FormatOptionPrice(std::string_view optPrice) {
  // Empty input returns "" without converting.
  if (optPrice.empty()) return "";
  return FormatGrouped(StringToFloat(optPrice), 2);
}

std::string GetDtFromOptDescFileName(std::string_view fileName) {
  // A part that starts past the end becomes empty and a short one clips, so "05.03.2024" gives
  // "05.03.2024 ::".
  auto part = [fileName](std::size_t from, std::size_t count) {
    return from < fileName.size() ? std::string(fileName.substr(from, count)) : std::string();
  };
  // Character 10, between the date and the time, is skipped: in "05.03.2024_101500" the hours
  // start at 11, the minutes at 13 and the seconds at 15.
  return part(0, 10) + " " + part(11, 2) + ":" + part(13, 2) + ":" + part(15, 2);
}

}  // namespace varnelle
