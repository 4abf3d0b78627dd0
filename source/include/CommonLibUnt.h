#pragma once

#include <string>
#include <string_view>

#include "StringGrid.h"

namespace varnelle {

// Grid text file: the column count, the row count, then every cell column by column
// (titles included), one per line. Written UTF-8 with CR LF, replacing the old file only
// once the new one is complete. A line break inside a cell would shift every later cell,
// so it is stored as a blank. Throws FileError.
void SaveStringGrid(const StringGrid& grid, const std::string& fileName);
std::string GridFileText(const StringGrid& grid);

// Reads a grid text file, or the older form of comma-separated board lines (see
// docs/conventions.md). A missing, unreadable or damaged file (counts that do not match its
// cells) throws FileError and leaves the grid as it was. Returns how many bytes could not be
// read as text and were replaced: a file read with loss must be kept aside before it is
// written again (`KeepDamagedCopy`).
std::size_t LoadStringGrid(StringGrid& grid, const std::string& fileName);
void LoadGridFileText(StringGrid& grid, std::string_view text, const std::string& fileName);

// The destination gets the source's counts and every cell, titles included.
void CopyGrid(const StringGrid& source, StringGrid& dest);
// Empties every cell; leaves 2 rows (1 fixed) when the grid had fixed rows, else 1, and
// likewise 2 columns (1 fixed) or 1.
void ClearGrid(StringGrid& grid);
// Selects the row, moves the following rows up and drops the last one.
void GridDeleteRow(int rowNumber, StringGrid& grid);

// Column-width text "64|120|35|": the widths from startColumn to the last, divided by the
// grid's scale factor and rounded half to even. The text stays as it was when startColumn
// is beyond the last column.
void SaveGridColumnsWidth(const StringGrid& grid, int startColumn, std::string& widthText);
// The narrowest a column is ever shown: a stored 0 (a border dragged shut, a damaged text)
// must not hide a column the trader then cannot find to drag open again.
inline constexpr int kMinColumnWidth = 10;
// Item i sets the width of column startColumn + i when that column exists; empty and
// non-numeric items are skipped. With useScaleFactor the widths are scaled back. A width
// below kMinColumnWidth becomes that width.
void LoadGridColumnsWidth(StringGrid& grid, int startColumn, const std::string& widthText,
                          bool useScaleFactor);

// The 15 titles of the order table in row 0.
void FormatOrderListTable(StringGrid& grid);

// "" for "", else the number grouped with two decimals: "1234.5" -> "1 234,50".
std::string FormatOptionPrice(std::string_view optPrice);

// "05.03.2024_101500..." -> "05.03.2024 10:15:00".
std::string GetDtFromOptDescFileName(std::string_view fileName);

}  // namespace varnelle
