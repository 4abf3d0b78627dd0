#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "ProfitProfile.h"
#include "StrikeTable.h"
#include "StringUtils.h"

namespace varnelle {
namespace {

using namespace analytics_test;

struct Sums {
  double pl = 0, delta = 0, gamma = 0, theta = 0, vega = 0;
};

// The profile as its definition reads: the strike table built for the price x, its cells
// read back as numbers and summed row by row.
Sums SumTable(const StringGrid& t, double x, bool atExpiration) {
  Sums s;
  for (int row = 1; row < t.RowCount(); ++row) {
    auto n = [&](int col) { return StringToFloat(t.Cell(col, row)); };
    s.delta += n(6) * n(7) + n(13) * n(14);
    s.gamma += n(5) * n(7) + n(13) * n(15);
    s.theta += n(3) * n(7) + n(13) * n(17);
    s.vega += n(4) * n(7) + n(13) * n(16);
    if (t.Cell(10, row) == "-") {
      const bool mini = t.Cell(20, row) == "true";
      s.pl += mini ? (x / 10 - 10 * n(8)) * n(7) + (x / 10 - 10 * n(12)) * n(13)
                   : (x - n(8)) * n(7) + (x - n(12)) * n(13);
    } else if (atExpiration) {
      const double k = n(10);
      const double put = k <= x ? -n(8) * n(7) : (k - x - n(8)) * n(7);
      const double call = k >= x ? -n(12) * n(13) : (x - k - n(12)) * n(13);
      s.pl += put + call;
    } else {
      s.pl += (n(9) - n(8)) * n(7) + (n(11) - n(12)) * n(13);
    }
  }
  return s;
}

// A portfolio with every kind of row: repeated options, both sides, futures and the mini,
// an inactive row, an option of an unknown type, options of two expirations and one option
// at two volatilities.
std::vector<Position> MixedPortfolio() {
  Position off = Option("Call", "95 000", "7", "6 000");
  off.active = "0";
  Position odd = Option("Straddle", "100 000", "4", "3 000");
  Position later = Option("Put", "97 500", "2", "1 234,5");
  later.exp = "15.09.2034";
  return {Option("Call", "100 000", "3", "3 000"),
          Option("Put", "105 000", "-2", "6 500,25"),
          Option("Call", "100 000", "-1", "3 100"),
          Futures("RIM4", "-1", "99 870"),
          Futures("RMM4", "4", "1 001,5"),
          off,
          odd,
          later,
          Option("Call", "122 500", "10", "14,5"),
          Option("Put", "105 000", "1", "6 000")};
}

TEST(MakeExpPL, EveryPointIsTheSumOfItsStrikeTableCells) {
  AnalyticsCard card;
  card.rate = 6;
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(portfel, MixedPortfolio());
  const char* vols[] = {"20,46", "21,1", "20,46", "", "", "20", "19,5", "25,37", "33,33", "25"};
  for (int row = 1; row <= 10; ++row) portfel.SetCell(pcVolaty, row, vols[row - 1]);
  TOptTableRec totals;
  totals.VegaPlan = -41.7;
  const DateTime whatIf = MakeDateTime(MakeDate(2034, 6, 1), 10, 0);
  const double volatyOffset = 2.5, hv = -1.25;

  for (TValuationDay day : {vdToday, vdWhatIf, vdExpiration}) {
    SCOPED_TRACE(day);
    const TProfileSeries s =
        MakeExpPL(card, portfel, day, C(100000), C(0.3), C(0.3), totals, whatIf, volatyOffset, hv);
    ASSERT_EQ(s.PL.size(), 241u);
    const double correction = day == vdExpiration ? 0 : -hv * totals.VegaPlan;
    StringGrid table;
    for (std::size_t k = 0; k < s.PL.size(); k += 3) {
      SCOPED_TRACE(s.PL[k].Label);
      MakeAgrTable(card, portfel, table, s.PL[k].Label, Currency::FromInt(-1), day, whatIf,
                   volatyOffset, hv);
      const Sums expected = SumTable(table, StringToFloat(s.PL[k].Label), day == vdExpiration);
      EXPECT_DOUBLE_EQ(s.PL[k].Y, expected.pl + correction);
      EXPECT_DOUBLE_EQ(s.Delta[k].Y, expected.delta);
      EXPECT_DOUBLE_EQ(s.Gamma[k].Y, expected.gamma);
      EXPECT_DOUBLE_EQ(s.Theta[k].Y, expected.theta);
      EXPECT_DOUBLE_EQ(s.Vega[k].Y, expected.vega);
    }
  }
}

}  // namespace
}  // namespace varnelle
