#include <gtest/gtest.h>

#include "AnalyticsCard.h"
#include "ProfitProfile.h"

namespace varnelle {
namespace {

using namespace analytics_test;

// One position of each kind the expiration profile sums by its own rule.
std::vector<Position> OnePerRule() {
  return {Option("Call", "100 000", "3", "3 000"), Option("Put", "105 000", "-2", "6 500"),
          Futures("RIM4", "-1", "99 870"), Futures("RMM4", "4", "1 001,5")};
}

// Worked by hand, price by price:
//   call 100 000, 3 bought at 3 000: -9 000 up to the strike, (x - 103 000) x 3 above it;
//   put 105 000, 2 sold at 6 500: +13 000 from the strike up, (98 500 - x) x -2 below it;
//   futures, 1 sold at 99 870: (x - 99 870) x -1;
//   mini futures, 4 bought at 1 001,5: (x / 10 - 10 015) x 4.
TEST(MakeExpPL, ExpirationProfileSumsEachKindOfPositionByItsOwnRule) {
  AnalyticsCard card;
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(portfel, OnePerRule());
  const struct {
    std::size_t point;
    const char* price;
    double pl;
  } cases[] = {
      {0, "90000", -20190},   // -9 000 - 17 000 + 9 870 - 4 060
      {40, "100000", -6190},  // -9 000 + 3 000 - 130 - 60
      {50, "102500", 4810},   // -1 500 + 8 000 - 2 630 + 940
      {60, "105000", 15810},  // 6 000 + 13 000 - 5 130 + 1 940
      {80, "110000", 27810},  // 21 000 + 13 000 - 10 130 + 3 940
  };
  for (const bool rubles : {false, true}) {
    card.showRuble = rubles;  // the card's ruble factor is 1,5
    const TProfileSeries s = MakeExpPL(card, portfel, TOptTableRec{},
                                       {.Day = vdExpiration,
                                        .MiddleStrike = C(100000),
                                        .LeftZoom = C(0.1),
                                        .RightZoom = C(0.1),
                                        .WhatIfDate = kNow,
                                        .HvVolatyOffset = 2});
    ASSERT_EQ(s.PL.size(), 81u);
    for (const auto& c : cases) {
      EXPECT_EQ(s.PL[c.point].Label, c.price);
      EXPECT_NEAR(s.PL[c.point].Y, rubles ? c.pl * 1.5 : c.pl, 1e-6)
          << c.price << (rubles ? " in rubles" : "");
    }
  }
}

}  // namespace
}  // namespace varnelle
