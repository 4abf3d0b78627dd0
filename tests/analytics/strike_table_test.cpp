/*
 * Tests MakeAgrTable, which writes one 21-column row per portfolio position under a title row. Put
 * figures sit left of the strike column and call figures right of it, mirrored. SideCells
 * recomputes the expected cells with the OptionPricing functions and the same grouped formats, and
 * ExpectOptionRow compares both sides of a row with them. The Table fixture gives every option row
 * a volatility of 20,46 and forwards the day, the what-if moment, the volatility offsets, a price
 * text and a rate to MakeAgrTable.
 */
#include "StrikeTable.h"

#include <gtest/gtest.h>

#include <array>

#include "AnalyticsCard.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionPricing.h"

namespace varnelle {
namespace {

using namespace analytics_test;

// Columns of price, delta, gamma, vega, theta on each side.
constexpr std::array<int, 5> kCall = {11, 14, 15, 16, 17};
// These mirror kCall around strike column 10: 11 and 9 are prices, 14 and 6 are deltas, down to 17
// and 3 for theta.
constexpr std::array<int, 5> kPut = {9, 6, 5, 4, 3};

struct Valuation {
  // The defaults match the fixture's volatility cell, so an empty Valuation describes a plain
  // valuation today.
  double F = 100000, vol = 20.46, days = kDays, rate = 0;
};

// The side's cells by the rules: prices with 3 decimals (7 digits), gamma with 4, the
// others with 3; theta at the model price.
std::array<std::string, 5> SideCells(const Valuation& v, double strike, TPaper paper) {
  const Currency F = C(v.F), K = C(strike), V = C(v.vol), D = C(v.days), R = C(v.rate);
  // Theta takes the model price just computed, and the year is 365 days for every figure.
  const double price = OptionPrice(F, K, V, D, R, 365, paper);
  return {FormatGrouped(price, 3, 7), FormatGrouped(OptionDelta(F, K, V, D, R, 365, paper), 3),
          FormatGrouped(OptionGamma(F, K, V, D, R, 365, paper), 4),
          FormatGrouped(OptionVega(F, K, V, D, R, 365, paper), 3),
          FormatGrouped(OptionTheta(F, C(price), K, V, D, R, 365, paper), 3)};
}

void ExpectOptionRow(const StringGrid& t, int row, const Valuation& v, double strike) {
  const auto call = SideCells(v, strike, pCallOption), put = SideCells(v, strike, pPutOption);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.Cell(kCall[i], row), call[i]) << "call column " << kCall[i];
    EXPECT_EQ(t.Cell(kPut[i], row), put[i]) << "put column " << kPut[i];
  }
}

struct Table {
  AnalyticsCard card;
  StringGrid portfel{kPortfelColumnCount, 2, 0, 1};
  StringGrid table{3, 3, 0, 0};

  explicit Table(const std::vector<Position>& rows) {
    FillPortfel(portfel, rows);
    for (int row = 1; row < portfel.RowCount(); ++row)
      if (portfel.Cell(pcKind, row) == kOptionKind) portfel.SetCell(pcVolaty, row, "20,46");
  }
  // With an empty price the table values at 100000. A rate of −1 makes it use the card's rate,
  // which the last checks of ValuesAtTheRequestedMoment show: card rate 7 is used, while an
  // explicit 3 replaces it.
  void Make(TValuationDay day, DateTime whatIf = kNow, double volatyOffset = 0, double hv = 0,
            std::string_view price = "", Currency rate = Currency::FromInt(-1)) {
    MakeAgrTable(card, portfel, table, price, rate, day, whatIf, volatyOffset, hv);
  }
};

TEST(MakeAgrTable, LongCallShowsBothSidesAndHoldsThePositionOnTheCallSide) {
  Table t({Option("Call", "100 000", "10", "3 000")});
  t.Make(vdToday);
  ASSERT_EQ(t.table.ColCount(), 21);
  ASSERT_EQ(t.table.RowCount(), 2);
  const std::vector<std::string> titles = {
      "N п/п",    "IV",        "P",    "Theta",  "Vega", "Gamma",     "Delta",
      "Position", "Ave price", "Put",  "Strike", "Call", "Ave price", "Position",
      "Delta",    "Gamma",     "Vega", "Theta",  "P",    "Exp. Date", "Mini"};
  EXPECT_EQ(t.table.RowCells(0), titles);
  EXPECT_EQ(t.table.Cell(0, 1), "1");
  EXPECT_EQ(t.table.Cell(1, 1), "20,46");
  // The strike is written without grouping, while prices such as "3 000" are grouped.
  EXPECT_EQ(t.table.Cell(10, 1), "100000");
  ExpectOptionRow(t.table, 1, {}, 100000);
  EXPECT_EQ(t.table.Cell(12, 1), "3 000");
  EXPECT_EQ(t.table.Cell(13, 1), "10");
  // Position and average price live on one side only. A long call leaves the put side at zero.
  EXPECT_EQ(t.table.Cell(8, 1), "0");
  EXPECT_EQ(t.table.Cell(7, 1), "0");
  EXPECT_EQ(t.table.Cell(19, 1), kExpiry);
  EXPECT_EQ(t.table.Cell(20, 1), "");
}

// A future fills both price columns with its own price and shows "-" as its strike. A short one
// stands on the put side and a long one on the call side. The mini row's delta is 0,100 per
// contract, and column 20 flags it.
TEST(MakeAgrTable, ShortFuturesStandsOnThePutSideWithADeltaOfOne) {
  Table t({Futures("RIM4", "-2", "100000"), Futures("RMM4", "3", "990,5")});
  t.Make(vdToday);
  const std::vector<std::string> shortRi = {
      "1",      "",  "",  "0,000", "0,000",  "0,0000", "1,000", "-2", "100000", "100000", "-",
      "100000", "0", "0", "1,000", "0,0000", "0,000",  "0,000", "",   kExpiry,  "false"};
  EXPECT_EQ(t.table.RowCells(1), shortRi);
  EXPECT_EQ(t.table.Cell(6, 2), "0,100");
  EXPECT_EQ(t.table.Cell(14, 2), "0,100");
  EXPECT_EQ(t.table.Cell(12, 2), "990,5");
  EXPECT_EQ(t.table.Cell(13, 2), "3");
  EXPECT_EQ(t.table.Cell(7, 2), "0");
  EXPECT_EQ(t.table.Cell(20, 2), "true");
}

// The inactive row keeps its place with 21 empty cells, and numbering still counts it, so the
// third position is "3".
TEST(MakeAgrTable, InactiveRowStaysEmptyAndTheOthersKeepTheirNumbers) {
  Position off = Option("Put", "105 000", "1", "6 000");
  off.active = "0";
  Table t({Futures("RIM4", "1", "100000"), off, Option("Put", "105 000", "-1", "6 000")});
  t.Make(vdToday);
  ASSERT_EQ(t.table.RowCount(), 4);
  EXPECT_EQ(t.table.RowCells(2), std::vector<std::string>(21));
  EXPECT_EQ(t.table.Cell(0, 3), "3");
  EXPECT_EQ(t.table.Cell(8, 3), "6 000");
  EXPECT_EQ(t.table.Cell(7, 3), "-1");
  EXPECT_EQ(t.table.Cell(13, 3), "0");
  ExpectOptionRow(t.table, 3, {}, 105000);
}

// At expiration the valuation uses one day to expiry.
TEST(MakeAgrTable, ValuesAtTheRequestedMoment) {
  Table t({Option("Call", "105 000", "1", "1 500")});
  t.Make(vdExpiration);
  ExpectOptionRow(t.table, 1, {.days = 1}, 105000);

  // Ten days and six hours: the what-if moment is 21 days after now.
  const DateTime whatIf = MakeDateTime(MakeDate(2034, 6, 5), 12, 44, 30);
  // The what-if volatility is 20.46 + 2 + 1 = 23.46: both offsets apply on the what-if day.
  t.Make(vdWhatIf, whatIf, 2, 1);
  ExpectOptionRow(t.table, 1, {.vol = 23.46, .days = 10.25}, 105000);

  // Today the what-if volatility shift does not apply, the smile offset does.
  t.Make(vdToday, whatIf, 2, 1);
  ExpectOptionRow(t.table, 1, {.vol = 21.46}, 105000);

  t.card.rate = 7;
  t.Make(vdToday, kNow, 0, 0, "101 000,5");
  ExpectOptionRow(t.table, 1, {.F = 101000.5, .rate = 7}, 105000);
  t.Make(vdToday, kNow, 0, 0, "", C(3));
  ExpectOptionRow(t.table, 1, {.rate = 3}, 105000);
}

// A grid with a row count of 2 but no position yields the title row and one row of empty cells.
TEST(MakeAgrTable, EmptyPortfolioGivesTitlesAndOneEmptyRow) {
  Table t({});
  t.portfel.SetRowCount(2);
  t.Make(vdToday);
  EXPECT_EQ(t.table.RowCount(), 2);
  EXPECT_EQ(t.table.Cell(10, 0), "Strike");
  EXPECT_EQ(t.table.RowCells(1), std::vector<std::string>(21));
}

// A price text or a volatility cell that does not read as a number aborts the table with
// ConvertError.
TEST(MakeAgrTable, ANonNumberPriceIsAConversionError) {
  Table t({Option("Call", "100 000", "1", "3 000")});
  EXPECT_THROW(t.Make(vdToday, kNow, 0, 0, "сто тысяч"), ConvertError);
  t.portfel.SetCell(pcVolaty, 1, "н/д");
  EXPECT_THROW(t.Make(vdToday), ConvertError);
}

}  // namespace
}  // namespace varnelle
