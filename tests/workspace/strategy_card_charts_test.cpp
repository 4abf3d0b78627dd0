/*
 * Tests the card's underlying-price charts against archive days written on disk. The fixture
 * writes day folders under a temporary archive, opens the card pointed at it, and reads back the
 * bars, minute prices, chart notes and read-outs. Some tests also build the card's frame on the
 * same card and drive its widgets: the load-data menu action, the tab pages and the deviation
 * fields. They then check the card's view or state.
 */
#include <QAction>
#include <QApplication>
#include <QCandlestickSeries>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>

#include "BarChartView.h"
#include "MinuteArchive.h"
#include "StrategyCardFixture.h"
#include "StrategyFrame.h"

// The charts page of a card opened from real files: the archive loaded at start and on
// "Загрузить данные", the candle feed's minutes continuing it, and empty charts saying why.
namespace varnelle::card_test {
namespace {

using test_support::ArchiveDayPlan;
using test_support::WriteArchiveDay;

class CardChartsTest : public CardTest {
 protected:
  std::string Archive() const { return folder.Path().string() + "/archive"; }
  // Each number is a day of May 2034; the plan decides what that day's files hold, and the default
  // plan is the fixture's.
  void WriteDays(std::initializer_list<int> mayDays, const ArchiveDayPlan& plan = {}) {
    for (int day : mayDays) WriteArchiveDay(Archive(), MakeDate(2034, 5, day), plan);
  }
  const TBaseActiveChartController& Charts() const { return card->BaseActiveCharts(); }
};

TEST_F(CardChartsTest, OpeningLoadsTheArchiveAndTheCandleFeedContinuesIt) {
  WriteDays({10, 11, 12});
  Open({.archiveDir = Archive()});
  // The archive gives one price bar per day, and the last one is labelled with its day and 10:00.
  ASSERT_EQ(Charts().PriceBars().size(), 3u);
  EXPECT_EQ(Charts().PriceBars().back().Label, "12.05.2034 10:00");
  EXPECT_EQ(card->View().Readouts.BaseActive, 100);  // the fixture archive's price
  EXPECT_TRUE(card->View().ChartNotes[0].empty());
  EXPECT_EQ(
      card->View().ChartNotes[1],
      "нет данных за 4150 минут, нужных для исторической волатильности в \"" + Archive() + "\"");

  // The zero-dated candle adds no minute, and the two minutes arrive newest first; the day's bar
  // still opens at 12:43's price and closes at 12:44's.
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124400, 98650), Candle(20340515, 124300, 98600)});
  ASSERT_EQ(Charts().PriceBars().size(), 4u);
  const TChartBar& today = Charts().PriceBars().back();
  EXPECT_EQ(today.Label, "15.05.2034 12:43");
  EXPECT_EQ(today.Open, 98600);
  EXPECT_EQ(today.Close, 98650);
  // Three archived days of 60 minutes each, plus the feed's two minutes.
  EXPECT_EQ(Charts().MinutePrices().size(), 3u * 60 + 2);
}

TEST_F(CardChartsTest, AMissingVolatilityFileGoesToTheCardsLog) {
  ArchiveDayPlan noIv;
  noIv.WriteIv = false;
  WriteDays({12}, noIv);
  Open({.archiveDir = Archive()});
  // The log line names that day's base data file, and the day's price bar is still built.
  EXPECT_TRUE(LogHas("Ошибка в данных - " + Archive() + "/2034.05.12/12.05.2034_base.dat | "));
  EXPECT_EQ(Charts().PriceBars().size(), 1u);
}

TEST_F(CardChartsTest, EmptyChartsSayWhereTheCardLooked) {
  Open();
  const std::string unset =
      "нет данных за последние 100 дней архива: не задана «Директория с архивами» в "
      "параметрах инструмента";
  // With no archive directory set, every chart note says so, and the frame's price chart shows
  // that note over zero candles.
  for (const std::string& note : card->View().ChartNotes) EXPECT_EQ(note, unset);
  TStrategyFrame frame(*card);
  frame.ReadView();
  auto* price = frame.findChild<TBarChartView*>("ChartBaseActive");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->Note().toStdString(), unset);
  EXPECT_EQ(price->Candles()->count(), 0);
}

TEST_F(CardChartsTest, LoadingTheDataPicksUpArchiveDaysWrittenSinceTheStart) {
  std::filesystem::create_directories(Archive());
  Open({.archiveDir = Archive()});
  EXPECT_EQ(card->View().ChartNotes[0],
            "нет данных за последние 100 дней архива в \"" + Archive() + "\"");
  WriteDays({11, 12});
  TStrategyFrame frame(*card);
  auto* load = frame.findChild<QAction*>("mnuLoadChartData");
  ASSERT_NE(load, nullptr);
  // The menu action rereads the archive, so days written after opening become bars and the note
  // clears.
  load->trigger();
  EXPECT_EQ(Charts().PriceBars().size(), 2u);
  frame.ReadView();
  auto* price = frame.findChild<TBarChartView*>("ChartBaseActive");
  EXPECT_EQ(price->Candles()->count(), 2);
  EXPECT_TRUE(price->Note().isEmpty());
  auto* readouts = frame.findChild<QLabel*>("lbVolatyReadouts");
  ASSERT_NE(readouts, nullptr);
  EXPECT_TRUE(readouts->text().startsWith("Базовый актив: 100   ПВ, годовая: 0"))
      << readouts->text().toStdString();
}

TEST_F(CardChartsTest, TurningTheChartPageMovesTheFilterThere) {
  Open();
  TStrategyFrame frame(*card);
  auto* pages = frame.findChild<QTabWidget*>("pcCandles");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 4);
  pages->setCurrentIndex(2);
  EXPECT_EQ(card->View().CandlesPage, 2);
}

// Twenty weekdays of full sessions: bars with HV on the last fourteen, enough for a band.
TEST_F(CardChartsTest, TheBandOfThePageShownFollowsItsDeviation) {
  ArchiveDayPlan day;
  day.Minutes = 830;
  // The k % 3 term keeps consecutive minutes off a straight line.
  day.Price = [](int k) { return 100000.0 + 40 * (k % 3) + 3 * k; };
  for (int d = 1; d <= 14; ++d)
    if (std::chrono::weekday(MakeDate(2034, 5, d)).iso_encoding() <= 5) WriteDays({d}, day);
  for (int d = 20; d <= 30; ++d)
    if (std::chrono::weekday(MakeDate(2034, 4, d)).iso_encoding() <= 5)
      WriteArchiveDay(Archive(), MakeDate(2034, 4, d), day);
  Open({.archiveDir = Archive()});
  // This is a reference into the controller, so reading it after SetChartDeviation shows the
  // recomputed band.
  const TFilterLines& lines = Charts().Filter(TChartPage::Price);
  ASSERT_FALSE(lines.Up.empty());
  card->SetChartDeviation(TChartPage::Price, 50);
  const TChartBar& bar = Charts().PriceBars().at(48);
  ASSERT_EQ(lines.Up.front().X, bar.X);
  // A deviation of 50 puts the upper band 50% of the bar's close above the filter at bar 48, where
  // the band begins.
  EXPECT_NEAR(lines.Up.front().Y - lines.Filter.at(48).Y, bar.Close * 0.5, 1e-6);
  EXPECT_EQ(card->GetCardState().BaseDeviation, 50);
}

TEST_F(CardChartsTest, TheDeviationFieldsShowAndSetTheCardsBands) {
  Open();
  card->GetCardState().HistoryVolDeviation = 7.5;
  TStrategyFrame frame(*card);
  frame.ReadView();
  auto* hv = frame.findChild<QDoubleSpinBox*>("txtHistoryVolDeviation");
  auto* price = frame.findChild<QDoubleSpinBox*>("txtBaseDeviation");
  ASSERT_TRUE(hv && price);
  EXPECT_EQ(hv->value(), 7.5);
  // Setting the price field writes the card's BaseDeviation and leaves the HV deviation as it was.
  price->setValue(2.5);
  EXPECT_EQ(card->GetCardState().BaseDeviation, 2.5);
  EXPECT_EQ(card->GetCardState().HistoryVolDeviation, 7.5);
}

}  // namespace
}  // namespace varnelle::card_test
