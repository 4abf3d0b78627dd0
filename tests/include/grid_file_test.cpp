/*
 * Tests saving and loading StringGrid files. As the round trip shows, the saved form is the column
 * count, the row count, then every cell on its own CRLF line, column by column. Loading also reads
 * Windows-1251 files, replaces stray bytes in UTF-8 ones and returns how many it replaced, accepts
 * an older comma-separated board format, and throws FileError on a damaged or missing file without
 * touching the grid.
 */
#include <gtest/gtest.h>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "StringUtils.h"
#include "TempFolder.h"
#include "TextEncoding.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

// A portfolio grid: 19 columns, titles in row 0, two positions.
void FillPortfolio(StringGrid& grid) {
  grid.SetColCount(19);
  grid.SetRowCount(3);
  const char* titles[] = {"",         "Инструмент",   "Тип",           "Страйк", "Дата исп.",
                          "Контракт", "Кол-во",       "Поза откр. по", "Цена",   "Цена, руб.",
                          "IV, %",    "До исп.",      "Дельта",        "Гамма",  "Вега",
                          "Тетта",    "Кол-во факт.", "Баланс",        "Группа"};
  for (int c = 0; c < 19; ++c) grid.SetCell(c, 0, titles[c]);
  const char* call[] = {
      "1", "Опцион", "Call", "122 500", "21.03.2024", "RI122500BC4", "-5", "1 234,50", "", "", "",
      "",  "",       "",     "",        "",           "-5",          "0",  "0"};
  const char* fut[] = {"0", "Фьючерс", "-", "-", "21.03.2024", "RIH4", "2", "120 000,00", "",  "",
                       "",  "",        "",  "",  "",           "",     "2", "0",          "-1"};
  for (int c = 0; c < 19; ++c) grid.SetCell(c, 1, call[c]), grid.SetCell(c, 2, fut[c]);
}

void ExpectSameCells(const StringGrid& a, const StringGrid& b) {
  ASSERT_EQ(a.ColCount(), b.ColCount());
  ASSERT_EQ(a.RowCount(), b.RowCount());
  for (int r = 0; r < a.RowCount(); ++r)
    for (int c = 0; c < a.ColCount(); ++c) EXPECT_EQ(a.Cell(c, r), b.Cell(c, r)) << c << "," << r;
}

TEST(GridFile, PortfolioRoundTripKeepsEveryCellColumnByColumn) {
  TempFolder folder;
  StringGrid saved(19, 3, 0, 1);
  FillPortfolio(saved);
  const std::string file = folder.File("Strategy1.txt");
  SaveStringGrid(saved, file);

  const auto lines = ParseString("\r\n", TempFolder::Read(file));
  // 19 columns by 3 rows give 57 cell lines after the two counts.
  ASSERT_EQ(lines.size(), 2u + 57u);
  EXPECT_EQ(lines[0], "19");
  EXPECT_EQ(lines[1], "3");
  EXPECT_EQ(lines[2 + 3 * 1 + 0], "Инструмент");  // column 1, row 0
  EXPECT_EQ(lines[2 + 3 * 3 + 1], "122 500");     // column 3, row 1

  // The target starts with other counts, which loading must replace.
  StringGrid loaded(5, 5, 0, 1);
  LoadStringGrid(loaded, file);
  ExpectSameCells(saved, loaded);
}

TEST(GridFile, ReadsWindowsCyrillicFiles) {
  TempFolder folder;
  // The counts stay ASCII; only the cell text is converted to the single-byte Cyrillic code page.
  const std::string bytes = "2\r\n2\r\n" + Utf8ToCp1251("Инструмент\r\nОпцион\r\nТип\r\nCall\r\n");
  StringGrid grid;
  LoadStringGrid(grid, folder.Write("old.txt", bytes));
  EXPECT_EQ(grid.Cell(0, 0), "Инструмент");
  EXPECT_EQ(grid.Cell(0, 1), "Опцион");
  EXPECT_EQ(grid.Cell(1, 1), "Call");
}

TEST(GridFile, DamagedOrMissingFileLeavesTheGridAsItWas) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"short", "3\r\n2\r\na\r\nb\r\n"},
               // Counts stating fewer cells than the file holds: the rest would be lost.
               {"fewer rows stated", "2\r\n1\r\nNo\r\nName\r\n1\r\nA\r\n"},
               {"fewer columns stated", "1\r\n2\r\nNo\r\n1\r\nName\r\nA\r\n"},
               {"surplus after blank lines", "1\r\n1\r\nA\r\n\r\n\r\nB\r\n"},
               {"bad row count", "3\r\nx\r\n"},
               {"zero columns", "0\r\n2\r\n"},
               {"legacy line too short", "a,b,c\r\n"}};
  for (const auto& c : cases) {
    StringGrid grid(2, 2, 0, 1);
    grid.SetCell(1, 1, "keep");
    EXPECT_THROW(LoadStringGrid(grid, folder.Write("f.txt", c.bytes)), FileError) << c.name;
    EXPECT_EQ(grid.Cell(1, 1), "keep") << c.name;
    EXPECT_EQ(grid.ColCount(), 2) << c.name;
  }
  StringGrid grid;
  EXPECT_THROW(LoadStringGrid(grid, folder.File("missing.txt")), FileError);
}

TEST(GridFile, BlankLinesAfterTheCountedCellsLoseNothing) {
  TempFolder folder;
  StringGrid grid;
  // The return value is the count of replaced bytes, 0 here; blank lines at the end are not cells,
  // while text after blank lines is refused as surplus.
  EXPECT_EQ(LoadStringGrid(grid, folder.Write("f.txt", "1\r\n2\r\nA\r\nB\r\n\r\n\r\n")), 0u);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "B");
}

TEST(GridFile, AStrayByteInAUtf8FileIsReplacedAndCounted) {
  TempFolder folder;
  StringGrid grid;
  // 0xFF never occurs in UTF-8, so it becomes U+FFFD and the count is 1.
  const std::string file = folder.Write("f.txt", "1\r\n2\r\nКол-во\xFF факт.\r\nБаланс\r\n");
  EXPECT_EQ(LoadStringGrid(grid, file), 1u);
  EXPECT_EQ(grid.Cell(0, 0), "Кол-во\uFFFD факт.");
  EXPECT_EQ(grid.Cell(0, 1), "Баланс");
}

// The first line counts as titles and each further line fills a row below them, so two lines give
// three rows; a field beyond the 18th is dropped.
TEST(GridFile, OlderCommaSeparatedBoardLoadsEveryLineBelowTheTitles) {
  TempFolder folder;
  std::string line;
  for (int c = 0; c < 18; ++c) line += (c ? "," : "") + std::to_string(c);
  StringGrid grid(18, 2, 0, 1);
  LoadStringGrid(grid, folder.Write("DescArray_1.txt", line + "\r\n" + line + ",extra\r\n"));
  EXPECT_EQ(grid.ColCount(), 18);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 1), "0");
  EXPECT_EQ(grid.Cell(17, 2), "17");
}

TEST(GridFile, LineBreakInACellCannotShiftTheOtherCells) {
  TempFolder folder;
  StringGrid saved(2, 2, 0, 0);
  saved.SetCell(0, 0, "first\r\nsecond");
  saved.SetCell(1, 1, "last");
  SaveStringGrid(saved, folder.File("g.txt"));
  StringGrid loaded;
  LoadStringGrid(loaded, folder.File("g.txt"));
  // Each of the saved CR and LF ends up as a space, so the cell stays on one line and the cells
  // after it keep their places.
  EXPECT_EQ(loaded.Cell(0, 0), "first  second");
  EXPECT_EQ(loaded.Cell(1, 1), "last");
}

}  // namespace
}  // namespace varnelle
