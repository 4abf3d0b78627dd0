#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContractCodes.h"
#include "NumberFormat.h"

namespace varnelle::contract_card_test {

// A strategy card reduced to what the code operations read. Its clock stands in 2031, so
// a decade taken from the clock shows as 203x, not as the year the test runs in.
struct TestCard : ContractCatalogHost {
  StringGrid board{2, 2};  // the card's empty board before the feed fills it
  ManualClock clock{MakeDateTime(MakeDate(2031, 5, 20), 12, 0)};
  int strikeCol = ::varnelle::StrikeCol;
  int expCol = ::varnelle::ExpCol;
  double priceStep = 10;
  double base = 98650;
  double mini = 9865.5;

  const StringGrid& GridOptionDesk() const override { return board; }
  int StrikeCol() const override { return strikeCol; }
  int ExpCol() const override { return expCol; }
  double PriceStep() const override { return priceStep; }
  double GetBaseValue(bool futuresMini) const override { return futuresMini ? mini : base; }
  const Clock& GetClock() const override { return clock; }
};

struct Line {
  std::string strike, exp, call, put;
};

// Price cells hold row * 100 + column + 0.25, so a price tells the cell it came from.
inline double PriceCell(int row, int col) {
  return row * 100 + col + 0.25;
}

inline void FillBoard(TestCard& card, const std::vector<Line>& lines, int cols = kBoardColumns) {
  StringGrid& grid = card.board;
  grid.SetColCount(cols);
  grid.SetRowCount(static_cast<int>(lines.size()) + 1);
  for (int row = 1; row <= static_cast<int>(lines.size()); ++row) {
    const Line& line = lines[row - 1];
    for (int col : {0, 1, 2, 3, 7, 8, 9, 10})
      grid.SetCell(col, row, FormatFixed(PriceCell(row, col), 2));
    grid.SetCell(card.strikeCol, row, line.strike);
    grid.SetCell(card.expCol, row, line.exp);
    if (cols > 17) grid.SetCell(16, row, line.call), grid.SetCell(17, row, line.put);
  }
}

inline const std::vector<Line> kBrentBoard = {
    {"60", "15.11.2034", "BR00060BK4", "BR00060BW4"},
    {"65", "15.12.2034", "BR00065BL4", "BR00065BX4"},
    {"65", "19.12.2034", "BR00065BL4A", "BR00065BX4A"},
    {"99", "15.12.2034", "BR00065BL4", "BR00099BX4"},  // a later duplicate of row 2's call
};

inline void ExpectSidePrices(const TContractInfo& info, int row, int firstCol) {
  EXPECT_DOUBLE_EQ(info.Bid, PriceCell(row, firstCol));
  EXPECT_DOUBLE_EQ(info.Ask, PriceCell(row, firstCol + 1));
  EXPECT_DOUBLE_EQ(info.TeorPrice, PriceCell(row, firstCol + 2));
  EXPECT_DOUBLE_EQ(info.LastPrice, PriceCell(row, firstCol + 3));
  EXPECT_EQ(info.TeorPriceString, FormatFixed(PriceCell(row, firstCol + 2), 2));
}

inline void ExpectNoPrices(const TContractInfo& info) {
  EXPECT_EQ(info.Bid, 0);
  EXPECT_EQ(info.Ask, 0);
  EXPECT_EQ(info.TeorPrice, 0);
  EXPECT_EQ(info.LastPrice, 0);
  EXPECT_EQ(info.TeorPriceString, "0");
}

}  // namespace varnelle::contract_card_test
