/*
 * Checks MarketModel through its public calls: the same seed and step times give exactly the same
 * price and board, quotes and strikes sit on their tick grids, the board lists three expirations
 * with their codes, and candles roll by whole minutes. Each test builds a model with Started,
 * which calls Start at kStart with 30, and then passes Step strictly later times along with the
 * seconds elapsed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ContractCodes.h"
#include "MarketModel.h"

namespace varnelle::emulator {
namespace {

// Half past the minute, so a 20-second step stays in 12:44 while a 40-second step crosses into
// 12:45.
const DateTime kStart = MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30);

// Compares the quotient with its nearest integer, so float noise below 1e-9 of a tick still counts
// as on the grid; 80000 over 2500 gives exactly 32.
bool OnTick(double price, double tick) {
  return std::abs(price / tick - std::round(price / tick)) < 1e-9;
}

MarketModel Started(std::uint64_t seed, double speed = 1) {
  MarketModel model(InstrumentConfig{}, seed, speed);
  model.Start(kStart, 30);
  return model;
}

TEST(MarketModelTest, TheSameSeedRepeatsTheMarketAndAnotherSeedDoesNot) {
  // a and b differ in nothing, while c differs only in its seed; the equality checks below are
  // exact, even on doubles.
  MarketModel a = Started(7, 50), b = Started(7, 50), c = Started(8, 50);
  for (int i = 1; i <= 20; ++i) {
    const DateTime now = kStart + std::chrono::seconds(10 * i);
    a.Step(now, 10);
    b.Step(now, 10);
    c.Step(now, 10);
  }
  EXPECT_EQ(a.Price(), b.Price());
  EXPECT_EQ(a.Board(), b.Board());
  EXPECT_NE(a.Price(), c.Price());
}

TEST(MarketModelTest, QuotesSitOnTheTickGridAroundTheTheoreticalPrice) {
  const MarketModel model = Started(3);
  ASSERT_EQ(model.Board().size(), 3u * 17);
  for (const BoardLine& l : model.Board()) {
    for (const double price :
         {l.callBid, l.callAsk, l.callTeor, l.callLast, l.putBid, l.putAsk, l.putTeor, l.putLast})
      EXPECT_TRUE(OnTick(price, 10)) << price;
    EXPECT_LE(l.callBid, l.callTeor);
    EXPECT_LT(l.callTeor, l.callAsk);
    EXPECT_LE(l.putBid, l.putTeor);
    EXPECT_LT(l.putTeor, l.putAsk);
    EXPECT_GT(l.volatility, 0);
    EXPECT_TRUE(OnTick(l.strike, 2500));
  }
}

TEST(MarketModelTest, BoardCarriesTheNextThreeFifteenthsWithBoardCodes) {
  const MarketModel model = Started(3);
  const BoardLine& first = model.Board().front();
  EXPECT_EQ(first.expDate, "15.06.2034");
  // 31 days from 15 May to 15 June; 15 May itself is the start date and offers no expiration.
  EXPECT_EQ(first.restDays, 31);
  EXPECT_EQ(first.strike, 80000);
  EXPECT_EQ(first.callCode, MakeBoardCode("RI80000BF4"));
  EXPECT_EQ(first.putCode, MakeBoardCode("RI80000BR4"));
  EXPECT_EQ(model.Board().back().expDate, "15.08.2034");
  EXPECT_EQ(model.Futures(), "RIM4");
  // On the 15th itself that month's expiration is gone.
  EXPECT_EQ(NextExpirations(MakeDate(2034, 6, 15), 1).front(), MakeDate(2034, 7, 15));
}

TEST(MarketModelTest, ANewMinuteOpensACandleInFrontAndTheOldestLeaves) {
  MarketModel model = Started(5, 100);
  // Start with 30 leaves 31 candles, newest first: the current 12:44 at index 0 back to 12:14 at
  // index 30.
  ASSERT_EQ(model.Candles().size(), 31u);
  EXPECT_EQ(model.Candles()[0].time, "124400");
  EXPECT_EQ(model.Candles()[30].time, "121400");
  const Candle before = model.Candles()[0];
  // False means no new minute, so candle 0 keeps its open and takes the tick-rounded price as its
  // close.
  EXPECT_FALSE(model.Step(kStart + std::chrono::seconds(20), 20));
  const Candle& same = model.Candles()[0];
  EXPECT_EQ(same.open, before.open);
  EXPECT_EQ(same.close, RoundToTick(model.Price(), 10));
  EXPECT_GE(same.high, std::max(same.open, same.close));
  EXPECT_LE(same.low, std::min(same.open, same.close));

  const Candle closed = model.Candles()[0];
  // The count stays at 31, so the new 12:45 candle pushes out 12:14 and 12:15 becomes the oldest.
  EXPECT_TRUE(model.Step(kStart + std::chrono::seconds(40), 20));
  ASSERT_EQ(model.Candles().size(), 31u);
  EXPECT_EQ(model.Candles()[0].date, "20340515");
  EXPECT_EQ(model.Candles()[0].time, "124500");
  EXPECT_EQ(model.Candles()[0].open, closed.close);
  EXPECT_EQ(model.Candles()[1].time, "124400");
  EXPECT_EQ(model.Candles()[30].time, "121500");
}

}  // namespace
}  // namespace varnelle::emulator
