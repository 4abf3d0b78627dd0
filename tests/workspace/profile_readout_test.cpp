/*
 * Checks the chart read-out, which names the underlying's price and each series' value at one
 * point index, and the marker index, which turns a price into a count of steps along the price
 * axis.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ProfileReadout.h"

namespace varnelle {
namespace {

// The three series have different lengths, so at points 1 and 2 some series have no value to show.
const TChartSeries kExpiration = {{0, -100, "90000"}, {1, -50, "90250"}};
const TChartSeries kWhatIf = {{0, -95, "90000"}};
const TChartSeries kToday = {{0, -90, "90000"}, {1, -40.5, "90250"}, {2, 10, "90500"}};

TEST(ChartReadout, NamesThePriceAndTheValuesEachSeriesHasAtThePoint) {
  struct Case {
    int index;
    std::string price;
    std::string values;
  };
  // Values come in the order expiration, today's profile, what-if, with a decimal comma; an index
  // past every series still gives a read-out, with an empty price.
  const Case cases[] = {
      {0, "Базовый актив: 90000", "На экспирацию: -100   Профиль: -90   Сценарий: -95"},
      {1, "Базовый актив: 90250", "На экспирацию: -50   Профиль: -40,5   "},
      {2, "Базовый актив: 90500", "Профиль: 10   "},
      {7, "Базовый актив: ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const auto r = ChartReadout(kExpiration, kWhatIf, kToday, c.index);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Price, c.price);
    EXPECT_EQ(r->Values, c.values);
  }
  // A negative index gives no read-out at all, unlike index 7 above.
  EXPECT_FALSE(ChartReadout(kExpiration, kWhatIf, kToday, -1).has_value());
}

// Sums of many products carry binary noise in their last digits; the read-out shows the
// figures, not the noise, small greeks included.
TEST(ChartReadout, ShowsValuesWithoutTheirBinaryNoise) {
  struct Case {
    double y;
    std::string shown;
  };
  const Case cases[] = {
      {67.9600000000028, "67,96"},
      {-19850.799999999996, "-19850,8"},
      {0.000123450000000001, "0,00012345"},
      {0.1 + 0.2, "0,3"},
      {0, "0"},
  };
  for (const Case& c : cases) {
    const TChartSeries today = {{0, c.y, "90000"}};
    const auto r = ChartReadout({}, {}, today, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Values, "Профиль: " + c.shown + "   ") << c.y;
  }
}

TEST(PriceMarkerIndex, CountsStepsFromTheFirstPriceOfTheAxis) {
  struct Case {
    const char* what;
    double price;
    TChartSeries expiration;
    double step;
    std::optional<int> index;
  };
  const TChartSeries shifted = {{0, 0, "89500"}};
  // The expected index is (price - first axis price) / step, rounded half to even: 90125 gives 0.5
  // and so 0, 90375 gives 1.5 and so 2, 90600 gives 2.4 and so 2.
  const Case cases[] = {
      {"nearest point", 90600, kExpiration, 250, 2},
      {"half a step goes to the even point", 90125, kExpiration, 250, 0},
      {"one and a half steps", 90375, kExpiration, 250, 2},
      {"expiration series starts the axis", 90000, shifted, 250, 2},
      {"today's series without expiration", 90500, {}, 250, 2},
      {"left of the axis", 89500, kExpiration, 250, -2},
      {"no step", 90500, kExpiration, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PriceMarkerIndex(c.price, c.expiration, kToday, c.step), c.index);
  }
  // With both series empty the axis has no first price, so there is no index.
  EXPECT_EQ(PriceMarkerIndex(90000, {}, {}, 250), std::nullopt);
}

}  // namespace
}  // namespace varnelle
