#include "BoardVolatility.h"

#include <gtest/gtest.h>

namespace varnelle {
namespace {

// A board line of one strike and expiration (ddmm of the key).
void AddLine(TOptionBoard& board, double strike, const std::string& exp, double vol,
             int days = 30) {
  TOptionDescItem item;
  item.Strike = strike;
  item.ExpDateStr = exp;
  item.Volatility = vol;
  item.RestDays = days;
  const std::int64_t key = static_cast<std::int64_t>(strike * 1000) * 10000 +
                           std::stoi(exp.substr(0, 2)) * 100 + std::stoi(exp.substr(3, 2));
  board[key] = item;
}

TEST(GetAtmVolatility, TakesTheNearerOfTheTwoStrikesAroundThePrice) {
  TOptionBoard board;
  AddLine(board, 110000, "20.06.2024", 31);
  AddLine(board, 112500, "20.06.2024", 29);
  AddLine(board, 115000, "20.06.2024", 27);
  const struct {
    double price;
    double vol;
  } cases[] = {
      {111000, 31},               // nearer 110000: the previous line's volatility
      {112000, 29},               // nearer 112500: this line's
      {111250, 29},               // halfway counts for the upper strike
      {112500, 29},               // on a strike: the pair below it and the pair above both count
      {114000, 27}, {109000, 0},  // below every strike
      {116000, 0},                // above every strike
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(GetAtmVolatility(board, Currency::FromDouble(c.price)), c.vol) << c.price;
}

TEST(GetAtmVolatility, AveragesExpirationsAndSkipsNearOnesAndLinesWithoutDate) {
  TOptionBoard board;
  AddLine(board, 110000, "20.03.2024", 40);
  AddLine(board, 110000, "20.06.2024", 30);
  AddLine(board, 112500, "20.03.2024", 38);
  AddLine(board, 112500, "20.06.2024", 28);
  // Price 112000, nearer the upper strike: the 112 500 lines of both expirations count.
  EXPECT_DOUBLE_EQ(GetAtmVolatility(board, Currency::FromInt(112000)), (38 + 28) / 2.0);
  std::next(board.begin(), 3)->second.ExpDateStr.clear();
  EXPECT_DOUBLE_EQ(GetAtmVolatility(board, Currency::FromInt(112000)), 38);
  std::next(board.begin(), 2)->second.RestDays = 2;
  EXPECT_EQ(GetAtmVolatility(board, Currency::FromInt(112000)), 0);
  EXPECT_EQ(GetAtmVolatility({}, Currency::FromInt(112000)), 0);
}

}  // namespace
}  // namespace varnelle
