#include "OptionBoardSnapshot.h"

#include <gtest/gtest.h>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionDescItem.h"
#include "TempFolder.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

struct Line {
  double strike;
  std::string exp;
  int days;
  std::string vol;
  std::string callLast = "1234";
  std::string putTeor = "4321";
};

// An archived board of the given lines; every other cell holds 1000 + its column.
std::string ArchiveBoard(const TempFolder& folder, const std::string& name,
                         const std::vector<Line>& lines) {
  StringGrid grid(kBoardColumns, static_cast<int>(lines.size()) + 1, 0, 1);
  for (int c = 0; c < kBoardColumns; ++c) grid.SetCell(c, 0, "T" + FormatInt(c));
  for (int r = 1; r <= static_cast<int>(lines.size()); ++r) {
    const Line& line = lines[r - 1];
    for (int c = 0; c < kBoardColumns; ++c) grid.SetCell(c, r, FormatInt(1000 + c));
    grid.SetCell(kCallColumns.last, r, line.callLast);
    grid.SetCell(kPutColumns.teor, r, line.putTeor);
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

// Bid, offer and theoretical price of one side of a board row.
std::vector<std::string> Quotes(const StringGrid& board, int row, const BoardSideColumns& side) {
  return {board.Cell(side.bid, row), board.Cell(side.offer, row), board.Cell(side.teor, row)};
}

// Counts cell notifications, to see whether the grid still reports its changes.
struct CellWatcher : GridObserver {
  void GridCellsChanged(int, int, int, int) override { ++changes; }
  int changes = 0;
};

BoardSnapshotRequest AsArchived() {
  return {};
}

BoardSnapshotRequest Repriced(double basePrice) {
  BoardSnapshotRequest request;
  request.Recalculate = true;
  request.BasePrice = basePrice;
  request.Rate = 7;
  request.SmoothPasses = 1;
  return request;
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
  LoadOptionBoardSnapshot(board, MonthAhead(), AsArchived());
  EXPECT_EQ(board.ColCount(), kBoardColumns);
  EXPECT_EQ(board.Cell(17, 0), "T17");
  EXPECT_EQ(Strikes(board), (std::vector<std::string>{"120000", "135000"}));
  EXPECT_EQ(board.Cell(VolCol, 2), "28,5");
  EXPECT_EQ(board.Cell(2, 1), "1002");  // prices as archived
}

// Base 130000, rate 7 %, 31 days of 365; two points are too few to smooth, so one pass only
// lowers the smile by 0.03. The prices are Black-76 values worked out apart from the program
// (call 10996.16 and put 1055.44 at strike 120000 and 29.97 %; call 2318.55 and put 7288.91
// at 135000 and 28.47 %), rounded to tens, with quotes 10 either side.
TEST_F(OptionBoardSnapshotTest, RepricingRewritesSmileTheoreticalPricesAndQuotes) {
  LoadOptionBoardSnapshot(board, MonthAhead(), Repriced(130000));
  ASSERT_EQ(Strikes(board), (std::vector<std::string>{"120000", "135000"}));
  EXPECT_EQ(board.Cell(VolCol, 1), "29,97");
  EXPECT_EQ(board.Cell(VolCol, 2), "28,47");
  using Q = std::vector<std::string>;
  EXPECT_EQ(Quotes(board, 1, kCallColumns), (Q{"10990", "11010", "11000"}));
  EXPECT_EQ(Quotes(board, 1, kPutColumns), (Q{"1050", "1070", "1060"}));
  EXPECT_EQ(Quotes(board, 2, kCallColumns), (Q{"2310", "2330", "2320"}));
  EXPECT_EQ(Quotes(board, 2, kPutColumns), (Q{"7280", "7300", "7290"}));
}

// Near expiry the call's last trade and the put's theoretical price are rounded to tens,
// a half going to the even ten; a bid or offer below 5 becomes 10.
TEST_F(OptionBoardSnapshotTest, NearExpiryRoundsArchivedPricesToTensWithAFloorOfTen) {
  const struct {
    const char* archived;
    std::vector<std::string> quotes;  // bid, offer, theoretical
  } cases[] = {
      {"1234", {"1220", "1240", "1230"}}, {"1235", {"1230", "1250", "1240"}},
      {"1225", {"1210", "1230", "1220"}}, {"16", {"10", "30", "20"}},
      {"14", {"10", "20", "10"}},         {"3", {"10", "10", "0"}},
  };
  std::vector<Line> lines;
  for (const auto& c : cases)
    lines.push_back(
        {100000.0 + 1000 * lines.size(), "16.01.2024", 1, "30", c.archived, c.archived});
  LoadOptionBoardSnapshot(board, ArchiveBoard(folder, "15.01.2024 180000.txt", lines),
                          Repriced(130000));
  ASSERT_EQ(board.RowCount(), static_cast<int>(std::size(cases)) + 1);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(board.Cell(VolCol, i + 1), "30");
    EXPECT_EQ(Quotes(board, i + 1, kCallColumns), cases[i].quotes) << cases[i].archived;
    EXPECT_EQ(Quotes(board, i + 1, kPutColumns), cases[i].quotes) << cases[i].archived;
  }
}

// Far from expiry the prices come from the smile: a text in the call's last or the put's
// theoretical price is none of the repricing's business.
TEST_F(OptionBoardSnapshotTest, TextInACellTheRepricingDoesNotReadIsNoError) {
  const std::string file = ArchiveBoard(folder, "15.01.2024 103000.txt",
                                        {{120000, "15.02.2024", 31, "30", "нет сделок", "-"}});
  ASSERT_NO_THROW(LoadOptionBoardSnapshot(board, file, Repriced(130000)));
  EXPECT_EQ(Quotes(board, 1, kCallColumns)[2], "11000");
  EXPECT_EQ(Quotes(board, 1, kPutColumns)[2], "1060");
  EXPECT_EQ(board.Cell(kCallColumns.last, 1), "нет сделок");
}

TEST_F(OptionBoardSnapshotTest, LineWithATextVolatilityIsKeptUnlessRepricing) {
  const std::string file =
      ArchiveBoard(folder, "15.01.2024 103000.txt",
                   {{120000, "15.02.2024", 31, "н/д"}, {135000, "15.02.2024", 31, "28,5"}});
  LoadOptionBoardSnapshot(board, file, AsArchived());
  EXPECT_EQ(Strikes(board), (std::vector<std::string>{"120000", "135000"}));
  EXPECT_EQ(board.Cell(VolCol, 1), "н/д");
  // Repricing needs the number: the line is left out and the other keeps its own point.
  LoadOptionBoardSnapshot(board, file, Repriced(130000));
  EXPECT_EQ(Strikes(board), (std::vector<std::string>{"135000"}));
  EXPECT_EQ(board.Cell(VolCol, 1), "28,47");
}

TEST_F(OptionBoardSnapshotTest, AThrowLeavesTheBoardReportingItsChanges) {
  CellWatcher watcher;
  board.AddObserver(&watcher);
  const std::string file = ArchiveBoard(folder, "15.01.2024 180000.txt",
                                        {{120000, "16.01.2024", 1, "30", "нет сделок"}});
  EXPECT_THROW(LoadOptionBoardSnapshot(board, file, Repriced(130000)), ConvertError);
  const int before = watcher.changes;
  board.SetCell(0, 1, "1");
  EXPECT_EQ(watcher.changes, before + 1);
  board.RemoveObserver(&watcher);
}

TEST_F(OptionBoardSnapshotTest, FilesItCannotUse) {
  board.SetCell(0, 0, "header");
  const std::string noCounts = folder.Write("15.01.2024 100000.txt", "a,b,c\r\n");
  LoadOptionBoardSnapshot(board, noCounts, AsArchived());
  EXPECT_EQ(board.RowCount(), 2);
  EXPECT_EQ(board.Cell(0, 0), "header");
  EXPECT_EQ(board.Cell(0, 1), "");
  EXPECT_THROW(LoadOptionBoardSnapshot(board, folder.File("15.01.2024 missing.txt"), AsArchived()),
               FileError);
  const std::string undated = folder.Write("board.txt", "1\r\n1\r\nx\r\n");
  EXPECT_THROW(LoadOptionBoardSnapshot(board, undated, AsArchived()), FileError);
  EXPECT_EQ(board.RowCount(), 2);
  EXPECT_EQ(board.Cell(0, 0), "header");
}

}  // namespace
}  // namespace varnelle
