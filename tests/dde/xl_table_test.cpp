/*
 * Checks the decoding of XlTable blocks and item addresses. ParseItemRect turns an RxCy:RxCy range
 * into a zero-based rectangle. DecodeXlTable fills a row-major table from float, string and other
 * records, counting every problem but describing only the first. Blocks are built with
 * XlTableWriter, so the tests also check that writer and decoder agree; broken blocks are made by
 * appending raw bytes. The helpers turn each cell into text, with an empty cell as a dash, so
 * whole tables compare as vectors.
 */
#include "XlTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace varnelle {
namespace {

// A double prints through std::to_string with six decimals and a string with an s: prefix; any
// other alternative, an empty cell, gives a dash.
std::string TextOf(const Variant& v) {
  if (std::holds_alternative<double>(v)) return "d:" + std::to_string(std::get<double>(v));
  if (std::holds_alternative<std::string>(v)) return "s:" + std::get<std::string>(v);
  return "-";
}

std::vector<std::string> Texts(const TVariantTable& t) {
  std::vector<std::string> texts;
  for (const Variant& v : t.Cells) texts.push_back(TextOf(v));
  return texts;
}

TEST(ParseItemRect, ReadsOneBasedRangeIntoZeroBasedRectangle) {
  const struct {
    const char* item;
    TRect rect;
  } cases[] = {
      {"R5C3:R7C4", {2, 4, 3, 6}},
      {"r2c1:r3c2", {0, 1, 1, 2}},
      {"R1C1:R20C18", {0, 0, 17, 19}},
      {"R12C1:R12C18", {0, 11, 17, 11}},
      // Parsing stops at the first number it cannot read; the rest stay 0.
      {"R5Cx:R7C4", {0, 4, 0, 0}},
      {"R5C3:R7Cz", {2, 4, 0, 6}},
      {"garbage", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  // Fields are Left, Top, Right, Bottom, each one less than in the item: R5C3:R7C4 gives 2,4,3,6.
  for (const auto& c : cases) EXPECT_EQ(ParseItemRect(c.item), c.rect) << c.item;
}

TEST(DecodeXlTable, FillsCellsRowByRowFromFloatAndStringRecords) {
  const auto bytes =
      XlTableWriter(2, 3).Floats({1.5, 2, -3.25}).Strings({"RI130000BF4", "", "Страйк"}).Bytes();
  const XlDecodeResult r = DecodeXlTable(bytes);
  ASSERT_TRUE(r.usable);
  EXPECT_EQ(r.problemCount, 0u) << r.firstProblem;
  EXPECT_EQ(r.table.RowCount, 2);
  EXPECT_EQ(r.table.ColCount, 3);
  // Values fill the block row by row: the three floats make row 0 and the three strings make row
  // 1.
  EXPECT_EQ(Texts(r.table), (std::vector<std::string>{"d:1.500000", "d:2.000000", "d:-3.250000",
                                                      "s:RI130000BF4", "s:", "s:Страйк"}));
  EXPECT_EQ(TextOf(r.table.Cell(1, 2)), "s:Страйк");
  // A cell outside the 2 x 3 block reads as empty rather than failing.
  EXPECT_EQ(TextOf(r.table.Cell(2, 0)), "-");  // outside the block
}

TEST(DecodeXlTable, OtherRecordTypesKeepLaterValuesInTheirCells) {
  // Blank, error and skip each take a cell and leave it empty, and a bool is stored as the number
  // 1. The unknown record takes no cell and only adds a problem.
  const auto bytes = XlTableWriter(2, 4)
                         .Float(1)
                         .Blank(1)    // cell 1 empty
                         .Bool(true)  // cell 2
                         .Error(42)   // cell 3 empty
                         .Skip(1)     // cell 4 empty
                         .Int(-7)     // cell 5
                         .Raw(0x99, "unknown payload")
                         .String("last")  // cell 6
                         .Bytes();
  const XlDecodeResult r = DecodeXlTable(bytes);
  ASSERT_TRUE(r.usable);
  std::vector<std::string> cells;
  for (int i = 0; i < 8; ++i) cells.push_back(TextOf(r.table.Cell(i / 4, i % 4)));
  EXPECT_EQ(cells, (std::vector<std::string>{"d:1.000000", "-", "d:1.000000", "-", "-",
                                             "d:-7.000000", "s:last", "-"}));
  EXPECT_EQ(r.problemCount, 1u);  // the unknown record is reported
}

std::string Header(std::uint16_t rows, std::uint16_t cols) {
  return XlTableWriter(rows, cols).Bytes();
}

TEST(DecodeXlTable, BrokenBlocksNeverReachOutsideTheBuffer) {
  std::string pastEnd = Header(1, 2);
  pastEnd += std::string("\x01\x00\x10\x00", 4) + std::string(8, '\0');  // 16 promised, 8 sent
  // One stray byte after a complete float record is too short for a record header; the float
  // already read still counts.
  std::string cutHeader = XlTableWriter(1, 2).Float(4).Bytes() + std::string("\x01", 1);
  std::string cutString = Header(1, 2) + std::string(
                                             "\x02\x00\x03\x00\x05"
                                             "ab",
                                             7);
  const struct {
    const char* name;
    std::string bytes;
    bool usable;
    std::size_t filled;
  } cases[] = {
      {"no bytes", "", false, 0},
      {"shorter than the table record", std::string("\x10\x00\x04\x00\x01", 5), false, 0},
      {"zero rows", XlTableWriter(0, 18).Float(1).Bytes(), false, 0},
      {"absurd size", XlTableWriter(65535, 65535).Bytes(), false, 0},
      {"record past the end", pastEnd, true, 0},
      {"cut record header", cutHeader, true, 1},
      {"string past its record", cutString, true, 0},
      {"more values than cells", XlTableWriter(1, 2).Floats({1, 2, 3, 4}).Bytes(), true, 2},
  };
  // In every case at least one problem is reported and described, and the cells never exceed
  // RowCount times ColCount. Usable is false here only when the table record is missing or short,
  // or when its size is zero or absurd.
  for (const auto& c : cases) {
    const XlDecodeResult r = DecodeXlTable(c.bytes);
    EXPECT_EQ(r.usable, c.usable) << c.name;
    EXPECT_GT(r.problemCount, 0u) << c.name;
    EXPECT_FALSE(r.firstProblem.empty()) << c.name;
    std::size_t filled = 0;
    // Counts the cells that hold a value; monostate marks an empty one.
    for (const Variant& v : r.table.Cells) filled += !std::holds_alternative<std::monostate>(v);
    EXPECT_EQ(filled, c.filled) << c.name;
    EXPECT_LE(r.table.Cells.size(), static_cast<std::size_t>(r.table.RowCount) * r.table.ColCount)
        << c.name;
  }
}

TEST(DecodeXlTable, EveryProblemIsCountedAndOnlyTheFirstPutIntoWords) {
  XlTableWriter block(1, 2);
  block.Float(1);
  // Types 0x40 to 0x42 in turn, each one problem; together with the extra float that makes 50001
  // problems, while firstProblem names only the first type.
  for (int i = 0; i < 50000; ++i) block.Raw(static_cast<std::uint16_t>(0x40 + i % 3), "");
  block.Floats({2, 3});  // one more value than the block has cells
  const XlDecodeResult r = DecodeXlTable(block.Bytes());
  ASSERT_TRUE(r.usable);
  EXPECT_EQ(r.problemCount, 50001u);
  EXPECT_EQ(r.firstProblem, "пропущена запись неизвестного типа 64");
  EXPECT_EQ(Texts(r.table), (std::vector<std::string>{"d:1.000000", "d:2.000000"}));
}

TEST(DecodeXlTable, OnlyTheCellsInsideTheLimitAreKept) {
  // A 3 x 4 block, values 0..11 row by row, of which the top-left 2 x 3 can be used.
  std::vector<double> values(12);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"floats", XlTableWriter(3, 4).Floats(values).Bytes()},
      {"texts", XlTableWriter(3, 4)
                    .Strings({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"})
                    .Bytes()},
  };
  for (const auto& c : cases) {
    // The limit keeps rows 0 to 1 and columns 0 to 2. The values 3, 7 and 8 to 11 fall outside and
    // are counted together as a single problem naming 6.
    const XlDecodeResult r = DecodeXlTable(c.bytes, {.Rows = 2, .Cols = 3});
    ASSERT_TRUE(r.usable) << c.name;
    EXPECT_EQ(r.table.RowCount, 2) << c.name;
    EXPECT_EQ(r.table.ColCount, 3) << c.name;
    std::vector<std::string> kept;
    for (const Variant& v : r.table.Cells)
      kept.push_back(std::holds_alternative<double>(v)
                         ? std::to_string(static_cast<int>(std::get<double>(v)))
                         : std::get<std::string>(v));
    EXPECT_EQ(kept, (std::vector<std::string>{"0", "1", "2", "4", "5", "6"})) << c.name;
    EXPECT_EQ(r.problemCount, 1u) << c.name;
    EXPECT_EQ(r.firstProblem, "отброшено значений за пределами блока: 6") << c.name;
  }
  // A limit of zero rows leaves nothing usable and no cells.
  const XlDecodeResult none = DecodeXlTable(cases[0].bytes, {.Rows = 0, .Cols = 3});
  EXPECT_FALSE(none.usable);
  EXPECT_TRUE(none.table.Cells.empty());
}

TEST(DecodeXlTable, FewerValuesThanCellsLeaveTheRestEmpty) {
  // One value in a 2 x 2 block fills cell (0, 0); leaving the rest empty is not a problem.
  const XlDecodeResult r = DecodeXlTable(XlTableWriter(2, 2).Float(9).Bytes());
  ASSERT_TRUE(r.usable);
  EXPECT_EQ(r.problemCount, 0u) << r.firstProblem;
  EXPECT_EQ(TextOf(r.table.Cell(0, 0)), "d:9.000000");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(TextOf(r.table.Cell(i / 2, i % 2)), "-") << i;
}

TEST(XlTableWriter, SplitsLongRunsIntoRecordsTheDecoderReadsBack) {
  std::vector<double> values(10000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  std::vector<std::string> texts(300, std::string(250, 'x'));
  // 10000 floats and 300 strings of 250 characters each are meant to be split by the writer into
  // several records, which the decoder must join back in order.
  const auto bytes = XlTableWriter(1, 10300).Floats(values).Strings(texts).Bytes();
  const XlDecodeResult r = DecodeXlTable(bytes);
  ASSERT_TRUE(r.usable);
  EXPECT_EQ(r.problemCount, 0u) << r.firstProblem;
  EXPECT_EQ(std::get<double>(r.table.Cell(0, 9999)), 9999);
  EXPECT_EQ(std::get<std::string>(r.table.Cell(0, 10299)), std::string(250, 'x'));
}

}  // namespace
}  // namespace varnelle
