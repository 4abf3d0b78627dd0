/*
 * Checks TStrategyManager::SavePortfelList: each strategy becomes one bar-separated line with
 * currency and decimals in a comma format and a what-if date of zero written from the card's day
 * offset. A second manager loading the saved file gets every field back except the two on/off
 * switches, which load as 0, and the blanks of names. Text fields lose any bar or line break, so
 * one strategy stays on one line.
 */
#include <gtest/gtest.h>

#include "StrategyTestCard.h"
#include "StringUtils.h"

namespace varnelle::strategy_test {
namespace {

using test_support::TempFolder;

// The seed shifts most numbers so that each strategy in a round trip differs; both switches are
// set on to show that they do not survive a reload.
void SetEveryField(TTrader& t, int seed) {
  t.FLeftZoom = Currency::FromDouble(0.35 + seed);
  t.FRightZoom = Currency::FromDouble(1234.5 + seed);
  t.FAggregate = 1;
  t.FWhatIfVolaty = -2 - seed;
  t.FExpProfileVisible = 1;
  t.FPlInRuble = 0;
  t.FZigzagActive = 1;
  t.FZigzagVolaty = -2.5 + seed;
  t.FZigzagTime = 6 + seed;
  t.DeltaHedgerParams = {1, 0.25 + seed, 1.5, 5 + seed, "21.03.2024", 4 + seed, 1, 1};
  t.MarketMakerParams = {1, 2.5, 12345.68 + seed, 9, 3, 2 + seed};
}

TEST(StrategyListSave, WritesEachFieldInItsFormAndTheWhatIfDefault) {
  TestCard card;
  // With the what-if date at zero, the saved date is the test card's today plus this day count,
  // and 2.5 days round to 2.
  card.whatIfDay = 2.5;  // a half goes to the even 2
  card.WriteList("Моя стратегия|\r\n");
  TStrategyManager manager(card);
  manager.Init();
  TTrader& t = manager.GetTrader(0);
  t.FTraderName = "Моя стратегия";
  SetEveryField(t, 0);
  manager.SavePortfelList();

  // Numbers keep their own form: currency and the doubles get two decimals and a blank between
  // thousands, integers are plain, and the hedger's switch is written as 1 at part 7.
  EXPECT_EQ(TempFolder::Read(card.ListFile()),
            "Моя стратегия|0,35|1 234,50|1|07.03.2024|-2|1|1|0,25|1,50|5,00|21.03.2024|4|1|0|1|"
            "-2,50|6|1|2,50|12 345,68|9|2|3|\r\n");
}

TEST(StrategyListSave, ReloadKeepsEveryFieldButTheHedgerSwitchAndTheBlanks) {
  TestCard card;
  card.WriteList("A|\r\nB|\r\nC|\r\n");
  TStrategyManager saved(card);
  saved.Init();
  for (int i = 0; i < saved.GetTradersCount(); ++i) SetEveryField(saved.GetTrader(i), i);
  saved.GetTrader(1).FTraderName = "Вторая стратегия";
  saved.GetTrader(2).FWhatIfDate = MakeDate(2024, 4, 19);
  saved.SavePortfelList();

  TStrategyManager loaded(card);
  loaded.Init();
  ASSERT_EQ(loaded.GetTradersCount(), 3);
  // The saved name keeps its blank, which is dropped again when it is read.
  EXPECT_EQ(loaded.GetTrader(1).FTraderName, "Втораястратегия");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TTrader& a = saved.GetTrader(i);
    const TTrader& b = loaded.GetTrader(i);
    // With no blank line in the file, each index equals the line position counted from 0.
    EXPECT_EQ(b.FTraderIndex, i);
    EXPECT_EQ(b.FLeftZoom, a.FLeftZoom);
    EXPECT_EQ(b.FRightZoom, a.FRightZoom);
    EXPECT_EQ(b.FAggregate, a.FAggregate);
    EXPECT_EQ(b.FWhatIfVolaty, a.FWhatIfVolaty);
    EXPECT_EQ(b.FExpProfileVisible, a.FExpProfileVisible);
    EXPECT_EQ(b.FPlInRuble, a.FPlInRuble);
    EXPECT_EQ(b.FZigzagActive, a.FZigzagActive);
    EXPECT_EQ(b.FZigzagVolaty, a.FZigzagVolaty);
    EXPECT_EQ(b.FZigzagTime, a.FZigzagTime);
    TDeltaHedgerParams hedger = a.DeltaHedgerParams;
    // Both switches come back as 0, so the comparison clears them on the saved copy.
    hedger.FActive = 0;
    EXPECT_EQ(b.DeltaHedgerParams, hedger);
    TMarketMakerParams maker = a.MarketMakerParams;
    maker.FActive = 0;
    EXPECT_EQ(b.MarketMakerParams, maker);
  }
  // A date of zero was written as today + 3 days.
  EXPECT_EQ(loaded.GetTrader(0).FWhatIfDate, MakeDate(2024, 3, 8));
  EXPECT_EQ(loaded.GetTrader(2).FWhatIfDate, MakeDate(2024, 4, 19));
}

TEST(StrategyListSave, TextsCannotBreakTheLineApart) {
  TestCard card;
  card.WriteList("A|\r\n");
  TStrategyManager saved(card);
  saved.Init();
  // A bar and a line break inside a text field would otherwise split the strategy's line.
  saved.GetTrader(0).DeltaHedgerParams.FExpDate = "21.03|2024\r\n";
  saved.GetTrader(0).MarketMakerParams.FTimeIn = 7;
  saved.SavePortfelList();

  TStrategyManager loaded(card);
  loaded.Init();
  EXPECT_EQ(loaded.GetTrader(0).DeltaHedgerParams.FExpDate, "21.032024");
  // The field after the cleaned text is still read from its own place, so the part count did not
  // change.
  EXPECT_EQ(loaded.GetTrader(0).MarketMakerParams.FTimeIn, 7);
}

}  // namespace
}  // namespace varnelle::strategy_test
