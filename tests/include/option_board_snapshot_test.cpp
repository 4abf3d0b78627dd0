#include "OptionBoardSnapshot.h"

#include <gtest/gtest.h>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionDescItem.h"
#include "OptionPricing.h"
#include "TempFolder.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

const BoardSnapshotColumns kColumns{StrikeCol, ExpCol, ExpColDay, VolCol};

struct Line {
  double strike;
  std::string exp;
  int days;
  std::string vol;
};

// An archived board of the given lines, call and put prices made up from the strike.
std::string ArchiveBoard(const TempFolder& folder, const std::string& name,
                         const std::vector<Line>& lines) {
  StringGrid grid(kBoardColumns, static_cast<int>(lines.size()) + 1, 0, 1);
  for (int c = 0; c < kBoardColumns; ++c) grid.SetCell(c, 0, "T" + FormatInt(c));
  for (int r = 1; r <= static_cast<int>(lines.size()); ++r) {
    const Line& line = lines[r - 1];
    for (int c = 0; c < kBoardColumns; ++c) grid.SetCell(c, r, FormatInt(1000 + c));
    grid.SetCell(3, r, "1234");  // call last
    grid.SetCell(9, r, "4321");  // put theoretical
    grid.SetCell(StrikeCol, r, FormatGeneral(line.strike));
    grid.SetCell(ExpCol, r, line.exp);
    grid.SetCell(ExpColDay, r, FormatInt(line.days));
    grid.SetCell(VolCol, r, line.vol);
  }
  SaveStringGrid(grid, folder.File(name));
  return folder.File(name);
}

std::vector<std::string> Strikes(const StringGrid& board) {
  std::vector<std::string> strikes;
  for (int r = 1; r < board.RowCount(); ++r) strikes.push_back(board.Cell(StrikeCol, r));
  return strikes;
}

class OptionBoardSnapshotTest : public ::testing::Test {
 protected:
  std::string MonthAhead() {
    return ArchiveBoard(folder, "15.01.2024 103000.txt",
                        {{120000, "15.02.2024", 31, "30"},
                         {125000, "15.02.2024", 30, "29"},    // days do not match the date
                         {130000, "15.02.2024", 31, "0,00"},  // no volatility
                         {135000, "15.02.2024", 31, "28,5"},
                         {140000, "", 31, "27"}});  // no expiration
  }
  TempFolder folder;
  StringGrid board{5, 7, 0, 1};
};

TEST_F(OptionBoardSnapshotTest, KeepsOnlyLinesWhoseDaysMatchTheFileDate) {
  LoadOptionBoardSnapshot(board, MonthAhead(), 0, 0, false, 0, 365, kColumns);
  EXPECT_EQ(board.ColCount(), kBoardColumns);
  EXPECT_EQ(board.Cell(17, 0), "T17");
  EXPECT_EQ(Strikes(board), (std::vector<std::string>{"120000", "135000"}));
  EXPECT_EQ(board.Cell(VolCol, 2), "28,5");
  EXPECT_EQ(board.Cell(2, 1), "1002");  // prices as archived
}

TEST_F(OptionBoardSnapshotTest, RepricingRewritesSmileTheoreticalPricesAndQuotes) {
  LoadOptionBoardSnapshot(board, MonthAhead(), 130000, 7, true, 1, 365, kColumns);
  ASSERT_EQ(Strikes(board), (std::vector<std::string>{"120000", "135000"}));
  // Two points are too few to smooth; one pass still lowers the smile by 0.03.
  const struct {
    int row;
    double strike, vol;
    const char* volText;
  } rows[] = {{1, 120000, 29.97, "29,97"}, {2, 135000, 28.47, "28,47"}};
  for (const auto& r : rows) {
    EXPECT_EQ(board.Cell(VolCol, r.row), r.volText);
    auto price = [&](TPaper paper) {
      const double p = OptionPrice(Currency::FromInt(130000), Currency::FromDouble(r.strike),
                                   Currency::FromDouble(r.vol), Currency::FromInt(31),
                                   Currency::FromInt(7), 365, paper);
      return RoundHalfEven(p / 10) * 10;
    };
    const double call = price(pCallOption), put = price(pPutOption);
    EXPECT_EQ(board.Cell(2, r.row), FormatFixed(call, 0)) << r.row;
    EXPECT_EQ(board.Cell(0, r.row), FormatFixed(call - 10, 0)) << r.row;
    EXPECT_EQ(board.Cell(1, r.row), FormatFixed(call + 10, 0)) << r.row;
    EXPECT_EQ(board.Cell(9, r.row), FormatFixed(put, 0)) << r.row;
    EXPECT_EQ(board.Cell(8, r.row), FormatFixed(put + 10, 0)) << r.row;
  }
}

TEST_F(OptionBoardSnapshotTest, NearExpiryTakesTheArchivedPricesRoundedToTens) {
  const std::string file =
      ArchiveBoard(folder, "15.01.2024 180000.txt", {{120000, "16.01.2024", 1, "30"}});
  LoadOptionBoardSnapshot(board, file, 130000, 7, true, 1, 365, kColumns);
  EXPECT_EQ(board.Cell(VolCol, 1), "30");
  EXPECT_EQ(board.Cell(2, 1), "1230");  // call last 1234
  EXPECT_EQ(board.Cell(9, 1), "4320");  // put theoretical 4321
  EXPECT_EQ(board.Cell(0, 1), "1220");
  EXPECT_EQ(board.Cell(8, 1), "4330");
}

TEST_F(OptionBoardSnapshotTest, FilesItCannotUse) {
  board.SetCell(0, 0, "header");
  const std::string noCounts = folder.Write("15.01.2024 100000.txt", "a,b,c\r\n");
  LoadOptionBoardSnapshot(board, noCounts, 0, 0, false, 0, 365, kColumns);
  EXPECT_EQ(board.RowCount(), 2);
  EXPECT_EQ(board.Cell(0, 0), "header");
  EXPECT_EQ(board.Cell(0, 1), "");
  EXPECT_THROW(LoadOptionBoardSnapshot(board, folder.File("15.01.2024 missing.txt"), 0, 0, false, 0,
                                       365, kColumns),
               FileError);
  const std::string undated = folder.Write("board.txt", "1\r\n1\r\nx\r\n");
  EXPECT_THROW(LoadOptionBoardSnapshot(board, undated, 0, 0, false, 0, 365, kColumns), FileError);
}

}  // namespace
}  // namespace varnelle
