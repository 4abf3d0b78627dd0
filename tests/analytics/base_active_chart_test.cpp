/*
 * Tests the chart controller's handling of minute prices. They cover how AddPoint turns minute
 * points into hourly price bars and log returns, when the history volatility, option volatility
 * and spread bars begin, and how RefreshFilters draws the filter line and its band. They also
 * cover the VolatyTerms and VolatilityReadouts helpers, and LoadHistory reading day files from an
 * archive folder. ChartFixture gives each test a fresh controller whose log callback appends to a
 * vector, so tests can count logged lines. HistoryFixture adds a temporary archive folder that
 * tests fill through test_support before calling LoadHistory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BaseActiveChart.h"
#include "MinuteArchive.h"
#include "TempFolder.h"

namespace varnelle {
namespace {

using test_support::ArchiveDayPlan;
using test_support::TempFolder;
using test_support::WriteArchiveDay;

// log is declared above chart, so it is constructed before the controller that holds the callback
// writing into it.
struct ChartFixture : ::testing::Test {
  std::vector<std::string> log;
  TBaseActiveChartController chart{TMarketSession{},
                                   [this](const std::string& line) { log.push_back(line); }};
};

// Only the run of zeros after the decimal point goes, and the point goes with it when nothing is
// left after it. "100" has no point, so it keeps its zeros, and "0.000" falls to "0".
TEST(StripTrailingZerosTest, OnlyTheTrailingRunAfterThePointGoes) {
  const std::pair<const char*, const char*> cases[] = {
      {"98650.0000000", "98650"},
      {"98650.00000", "98650"},
      {"100000.0000050", "100000.000005"},  // zeros inside the decimals stay
      {"98650.50", "98650.5"},
      {"98650", "98650"},
      {"100", "100"},
      {"0.000", "0"},
      {"", ""}};
  // Streaming the input into the failure message names the case that failed.
  for (const auto& [text, stripped] : cases) EXPECT_EQ(StripTrailingZeros(text), stripped) << text;
}

// Bars are keyed by date and hour. The three 12:xx points of 15.01 make bar X 0: open 100 from the
// first point, high 103, low 99, close 99 from the last point. The label is the first point's time
// with a colon put in. X counts bars, not hours, so 16.01 12:10 becomes X 1.
TEST_F(ChartFixture, PointsOfOneHourMakeOneBarAndTheSameHourOfTheNextDayAnother) {
  chart.AddPoint(100, 0, "15.01.2024 1205", true);
  chart.AddPoint(103, 0, "15.01.2024 1230", true);
  chart.AddPoint(99, 0, "15.01.2024 1259", true);
  chart.AddPoint(101, 0, "16.01.2024 1210", true);
  ASSERT_EQ(chart.PriceBars().size(), 2u);
  const TChartBar& first = chart.PriceBars()[0];
  EXPECT_EQ(first.X, 0);
  EXPECT_EQ(first.Open, 100);
  EXPECT_EQ(first.High, 103);
  EXPECT_EQ(first.Low, 99);
  EXPECT_EQ(first.Close, 99);
  EXPECT_EQ(first.Label, "15.01.2024 12:05");
  EXPECT_EQ(chart.PriceBars()[1].X, 1);
  EXPECT_EQ(chart.PriceBars()[1].Label, "16.01.2024 12:10");
}

// The first point of the hour passes false, and the true at 12:06 does not start a bar for that
// hour afterwards. Both minutes are still kept as minute prices.
TEST_F(ChartFixture, MinutesWithoutBarsOpenNoBar) {
  chart.AddPoint(100, 0, "15.01.2024 1205", false);
  chart.AddPoint(101, 0, "15.01.2024 1206", true);  // same hour: still without bars
  EXPECT_TRUE(chart.PriceBars().empty());
  EXPECT_EQ(chart.MinutePrices().size(), 2u);
}

// q is p raised by a log jump of 0.06. The jump at the morning opening and the evening opening is
// not booked in one minute; the expected array below spreads it.
TEST_F(ChartFixture, TheMorningOpeningJumpIsSpreadOverItsHourAndTheEveningsOverOneMinute) {
  const double jump = 0.06, move = 0.002;
  const double p = 100, q = p * std::exp(jump);
  const std::pair<const char*, double> minutes[] = {
      {"0958", p},
      {"0959", p},
      {"1000", q},                    // opening: 2/60 of the jump
      {"1001", q},                    // flat: 1/60 of it
      {"1002", q * std::exp(move)},   // up: widened by 1/60
      {"1003", q},                    // down: widened by 1/60
      {"1100", q},                    // the next hour: nothing more
      {"1900", q * std::exp(jump)},   // evening opening: 2/60 of its jump
      {"1901", q * std::exp(jump)}};  // and nothing after it
  for (const auto& [time, price] : minutes)
    chart.AddPoint(price, 0, std::string("15.01.2024 ") + time, true);
  // Worked numbers: share = 0.06 / 60 = 0.001. 10:00 gets 0.002, and the flat 10:01 gets 0.001.
  // The up move at 10:02 gets 0.002 + 0.001 = 0.003, and the down move at 10:03 gets -0.003. 11:00
  // gets 0. The 19:00 opening gets 0.002 and 19:01 gets nothing.
  const double share = jump / 60;
  const double expected[] = {0, 0, 2 * share, share, move + share, -move - share, 0, 2 * share, 0};
  ASSERT_EQ(chart.LogReturns().size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k)
    EXPECT_NEAR(chart.LogReturns()[k], expected[k], 1e-12) << minutes[k].first;
}

// A zero price stores the minute but gives no return. The next return is then measured from 100 to
// 101, which is log(1.01). The bar's low stays 100 because the zero never enters it.
TEST_F(ChartFixture, AMinuteWithoutAPriceGivesNoReturnAndNoBarValue) {
  chart.AddPoint(100, 0, "15.01.2024 1201", true);
  chart.AddPoint(0, 0, "15.01.2024 1202", true);
  chart.AddPoint(101, 0, "15.01.2024 1203", true);
  ASSERT_EQ(chart.LogReturns().size(), 2u);
  EXPECT_NEAR(chart.LogReturns()[1], std::log(1.01), 1e-12);
  EXPECT_EQ(chart.PriceBars().at(0).Low, 100);
  EXPECT_EQ(chart.MinutePrices().size(), 3u);
}

// With no time after the date, the point is dropped from the minute prices and one line goes to
// the log.
TEST_F(ChartFixture, ALabelWithoutATimeIsLoggedAndLeftOut) {
  chart.AddPoint(100, 0, "15.01.2024", true);
  EXPECT_TRUE(chart.MinutePrices().empty());
  ASSERT_EQ(log.size(), 1u);
}

// Minute returns alternating +r and -r: over an even window their mean is 0 and the sample
// variance is window * r^2 / (window - 1).
TEST_F(ChartFixture, HistoryVolatyStartsOnceMoreThanAWindowOfReturnsPrecededAndDrivesTheSpread) {
  // Even points sit at 100 and odd points at 100·e^r, so every return is +r or -r.
  const double r = 0.001;
  const auto price = [r](std::size_t k) { return k % 2 == 0 ? 100.0 : 100.0 * std::exp(r); };
  const std::size_t window = TBaseActiveChartController::kHvWindow;
  // The loop adds window + 1 points, which give exactly window returns; that is not yet enough for
  // HV.
  for (std::size_t k = 0; k <= window; ++k) chart.AddPoint(price(k), 30, "15.01.2024 1230", true);
  EXPECT_TRUE(chart.HistoryVolatyBars().empty());
  EXPECT_TRUE(chart.OptionVolatyBars().empty());  // no IV bars before HV
  // This point makes window + 1 returns, and the first HV, IV and spread bars appear together.
  chart.AddPoint(price(window + 1), 30, "15.01.2024 1231", true);
  const double w = static_cast<double>(window);
  // The sample deviation r·√(w/(w−1)) is scaled by 100 and by √237000, as the controller scales
  // it.
  const double hv = r * std::sqrt(w / (w - 1)) * 100 * std::sqrt(237000.0);
  ASSERT_EQ(chart.HistoryVolatyBars().size(), 1u);
  EXPECT_NEAR(chart.HistoryVolatyBars()[0].Close, hv, hv * 1e-6);
  ASSERT_EQ(chart.OptionVolatyBars().size(), 1u);
  EXPECT_EQ(chart.OptionVolatyBars()[0].Close, 30);
  ASSERT_EQ(chart.VolatySpreadBars().size(), 1u);
  // The spread is the gap between IV and HV as a percentage of HV.
  EXPECT_NEAR(chart.VolatySpreadBars()[0].Close, (30 - hv) * 100 / hv, 1e-6);
  // All points fall in 12:xx of one day, so they share one price bar.
  EXPECT_EQ(chart.PriceBars().size(), 1u);
}

// One close per hour on a straight line: the efficiency ratio is 1, so the filter takes
// 0.4^2 of each new close from the 49th bar on.
TEST_F(ChartFixture, TheFilterFollowsTheBarsAndItsBandTakesTheWiderOfDeviationAndHv) {
  // kHvWindow + 2 points on 14.01 draw no bars but give enough returns that HV exists from the
  // first February bar.
  const std::size_t warm = TBaseActiveChartController::kHvWindow + 2;
  for (std::size_t k = 0; k < warm; ++k)
    chart.AddPoint(k % 2 == 0 ? 100.0 : 100.1, 0, "14.01.2024 1230", false);
  const int hours = 60;
  for (int h = 0; h < hours; ++h) {
    const double close = 100 + h;
    char label[32];
    // Hours 11 to 22 on five days (day 1 + h/12, hour 11 + h%12) give 60 distinct hours, hence 60
    // bars.
    std::snprintf(label, sizeof label, "%02d.02.2024 %02d30", 1 + h / 12, 11 + h % 12);
    // Two points per hour: the high is close·1.001 and the bar closes at close.
    chart.AddPoint(close * 1.001, 0, label, true);
    chart.AddPoint(close, 0, label, true);
  }
  ASSERT_EQ(chart.PriceBars().size(), static_cast<std::size_t>(hours));
  ASSERT_EQ(chart.HistoryVolatyBars().size(), static_cast<std::size_t>(hours));

  // With a deviation of 50, the band's half-width is 50% of the close, which is wider than HV's
  // daily width here.
  chart.RefreshFilters({TChartPage::Price, 50});
  const TFilterLines& lines = chart.Filter(TChartPage::Price);
  ASSERT_EQ(lines.Filter.size(), static_cast<std::size_t>(hours));
  // The first 48 filter points copy the closes, so point 47 equals close 147.
  EXPECT_EQ(lines.Filter[47].Y, 147);  // the lead-in keeps the closes
  // f48 = 0.16·148 + 0.84·147 = 147.16, with 0.16 = 0.4².
  const double f48 = 0.16 * 148 + 0.84 * 147;
  EXPECT_NEAR(lines.Filter[48].Y, f48, 1e-9);
  // The band starts at X 48 with the filter's smoothing, so it has 60 − 48 = 12 points.
  ASSERT_EQ(lines.Up.size(), static_cast<std::size_t>(hours - 48));
  EXPECT_EQ(lines.Up[0].X, 48);
  EXPECT_NEAR(lines.Up[0].Y, f48 + 148 * 0.5, 1e-9);
  EXPECT_NEAR(lines.Down[0].Y, f48 - 148 * 0.5, 1e-9);

  // With deviation 0, the HV width wins: the annual HV over √252 gives a daily percentage of the
  // close.
  chart.RefreshFilters({TChartPage::Price, 0});
  const double hvWidth = chart.HistoryVolatyBars()[48].Close / std::sqrt(252.0);
  EXPECT_NEAR(chart.Filter(TChartPage::Price).Up[0].Y, f48 + 148 * hvWidth / 100, 1e-9);
}

// One bar but no HV bar, so even a deviation of 1 leaves the filter empty.
TEST_F(ChartFixture, NoFilterWithoutHvBars) {
  chart.AddPoint(100, 0, "15.01.2024 1230", true);
  chart.RefreshFilters({TChartPage::Price, 1});
  EXPECT_TRUE(chart.Filter(TChartPage::Price).Filter.empty());
}

// √252 = 15.8745, √52 = 7.2111, √12 = 3.4641.
TEST(VolatyTermsTest, AYearsVolatilityOverTheTermsTheTraderReads) {
  // 25.2 / √252 = 1.58745, 25.2 / √52 = 3.49458 and 25.2 / √12 = 7.27461. Quarterly is 25.2 / √4 =
  // 12.6 exactly.
  const TVolatyTerms terms = VolatyTerms(25.2, 252);
  EXPECT_EQ(terms.Annual, 25.2);
  EXPECT_NEAR(terms.Daily, 1.58745, 1e-4);
  EXPECT_NEAR(terms.Weekly, 3.49458, 1e-4);
  EXPECT_NEAR(terms.Monthly, 7.27461, 1e-4);
  EXPECT_EQ(terms.Quarterly, 12.6);
}

TEST_F(ChartFixture, ReadoutsTakeTheLastClosesAndZeroWithoutBars) {
  // With no points at all every readout is 0.
  EXPECT_EQ(VolatilityReadouts(chart, 252).BaseActive, 0);
  chart.AddPoint(100, 30, "15.01.2024 1201", true);
  chart.AddPoint(101, 30, "15.01.2024 1202", true);
  const TVolatilityReadouts readouts = VolatilityReadouts(chart, 252);
  // BaseActive reads the close of the last price bar, 101.
  EXPECT_EQ(readouts.BaseActive, 101);
  EXPECT_EQ(readouts.History.Annual, 0);  // no HV yet
  // IV of 30 was passed, but without HV no IV bar exists, so the option terms stay 0.
  EXPECT_EQ(readouts.Option.Daily, 0);
}

struct HistoryFixture : ChartFixture {
  TempFolder archive;
  // All archive dates in these tests fall in 2024.
  static Date Day(int month, int day) { return MakeDate(2024, month, day); }
  // The path has the same form as the paths LoadHistory writes into its error line.
  std::string DayFile(Date day, const std::string& suffix) const {
    return test_support::ArchiveDayFolder(archive.Path(), day) + "/" + FormatDate(day) + suffix;
  }
  // Six weekdays of a full session (830 minutes) with noisy prices, so that HV exists
  // from the last day's first minutes on.
  static constexpr int kSessionMinutes = 830;
  const std::vector<Date> week = {Day(1, 8),  Day(1, 9),  Day(1, 10),
                                  Day(1, 11), Day(1, 12), Day(1, 15)};
  // The first five days use the default plan. The last day takes only the caller's other fields,
  // such as IvFrom, Volaty and WriteIv, because Minutes and Price are overwritten.
  void WriteWeek(const ArchiveDayPlan& last) {
    ArchiveDayPlan day;
    day.Minutes = kSessionMinutes;
    day.Price = [](int k) { return k % 2 == 0 ? 100.0 : 100.2; };
    for (std::size_t k = 0; k + 1 < week.size(); ++k) WriteArchiveDay(archive.Path(), week[k], day);
    ArchiveDayPlan plan = last;
    plan.Minutes = kSessionMinutes;
    plan.Price = day.Price;
    WriteArchiveDay(archive.Path(), week.back(), plan);
  }
  // rfind(date, 0) == 0 tests that the label starts with date. The pointers stay valid only while
  // bars is unchanged.
  std::vector<const TChartBar*> BarsOf(const std::vector<TChartBar>& bars,
                                       const std::string& date) {
    std::vector<const TChartBar*> found;
    for (const TChartBar& bar : bars)
      if (bar.Label.rfind(date, 0) == 0) found.push_back(&bar);
    return found;
  }
};

// A default day plan gives 60 minutes, so three days make 180 minutes, one bar per day, and no log
// lines.
TEST_F(HistoryFixture, FewerMinutesThanTheHvWindowDrawPriceBarsOnly) {
  for (int d : {15, 16, 17}) WriteArchiveDay(archive.Path(), Day(1, d), {});
  const THistoryLoadResult loaded = chart.LoadHistory(Day(1, 17), archive.Path().string());
  EXPECT_EQ(loaded.ArchiveDays, 3);
  EXPECT_EQ(loaded.Minutes, 180);
  EXPECT_EQ(chart.PriceBars().size(), 3u);
  EXPECT_TRUE(chart.HistoryVolatyBars().empty());
  EXPECT_TRUE(chart.OptionVolatyBars().empty());
  EXPECT_TRUE(chart.VolatySpreadBars().empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(HistoryFixture, VolatilityIsPairedByMinuteWhenItsFileRunsAMinuteBehind) {
  ArchiveDayPlan last;
  // The volatility file starts one minute late, so its line k belongs to session minute k + 1.
  last.IvFrom = 1;  // the card started a minute after the session
  last.Volaty = [](int k) { return 20 + (k % 60) / 100.0; };
  WriteWeek(last);
  chart.LoadHistory(week.back(), archive.Path().string());
  // Volaty(k) = 20 + (k % 60) / 100, so pairing by minute gives the 10:00 bar an open of 20.01 and
  // a close of 20.59.
  const auto bars = BarsOf(chart.OptionVolatyBars(), "15.01.2024 10:");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_DOUBLE_EQ(bars[0]->Open, 20.01);
  EXPECT_DOUBLE_EQ(bars[0]->Close, 20.59);  // 10:59's own line, not 11:00's
  EXPECT_DOUBLE_EQ(bars[0]->Low, 20.01);
  ASSERT_EQ(log.size(), 1u);  // the line counts differ
}

TEST_F(HistoryFixture, AMissingVolatilityFileIsLoggedAndTheDaysPricesLoadWithVolatilityZero) {
  ArchiveDayPlan last;
  last.WriteIv = false;
  WriteWeek(last);
  // The day still loads all 830 of its prices, so six days give 4980 minutes.
  const THistoryLoadResult loaded = chart.LoadHistory(week.back(), archive.Path().string());
  EXPECT_EQ(loaded.Minutes, kSessionMinutes * 6);
  ASSERT_EQ(log.size(), 1u);
  // The error line joins the base file and the volatility file with " | ".
  EXPECT_EQ(log[0], "Ошибка в данных - " + DayFile(week.back(), "_base.dat") + " | " +
                        DayFile(week.back(), "_iv.dat"));
  // 830 minutes from 10:00 end at 23:49, which spans 14 hourly bars.
  EXPECT_EQ(BarsOf(chart.PriceBars(), "15.01.2024").size(), 14u);  // 10:00 to 23:49
  EXPECT_FALSE(BarsOf(chart.HistoryVolatyBars(), "15.01.2024").empty());
  // The day before's volatility is not carried over.
  EXPECT_TRUE(BarsOf(chart.OptionVolatyBars(), "15.01.2024").empty());
}

// 110 consecutive calendar days each get a folder with two minutes.
TEST_F(HistoryFixture, LeadInDaysAreArchiveDaysAndTheWalkStopsAtAHundredFolders) {
  ArchiveDayPlan day;
  day.Minutes = 2;
  const Date last = Day(5, 1);
  for (int back = 0; back < 110; ++back)
    WriteArchiveDay(archive.Path(), last - std::chrono::days(back), day);
  const THistoryLoadResult loaded = chart.LoadHistory(last, archive.Path().string());
  // Loading stops at kHistoryLength + 1 days, so the minutes are twice that.
  EXPECT_EQ(loaded.ArchiveDays, TBaseActiveChartController::kHistoryLength + 1);
  EXPECT_EQ(loaded.Minutes, 2 * (TBaseActiveChartController::kHistoryLength + 1));
  // A folder every calendar day still draws the last archive days.
  ASSERT_EQ(chart.PriceBars().size(),
            static_cast<std::size_t>(TBaseActiveChartController::kBarDays));
  // Each two-minute day starts at 10:00, so the last bar is the last day's 10:00 hour.
  EXPECT_EQ(chart.PriceBars().back().Label, "01.05.2024 10:00");
}

TEST_F(HistoryFixture, UnreadableLinesAreSkippedAndCounted) {
  WriteArchiveDay(archive.Path(), Day(1, 15), {});
  const std::string base = DayFile(Day(1, 15), "_base.dat");
  // Two appended lines that do not parse: one with non-numeric fields, and one with too few
  // fields.
  std::ofstream(base, std::ios::app) << "RI,1,20240115,110000,x,x,x,abc,1\r\nbroken\r\n";
  const THistoryLoadResult loaded = chart.LoadHistory(Day(1, 15), archive.Path().string());
  // Both bad lines are skipped, and the day keeps its 60 good minutes.
  EXPECT_EQ(loaded.Minutes, 60);
  ASSERT_EQ(log.size(), 2u);  // the line counts differ, and the skipped lines
  EXPECT_NE(log[1].find("Строк с ошибками пропущено: 2"), std::string::npos);
}

TEST_F(HistoryFixture, NoArchiveFolderLoadsNothing) {
  // A missing folder and an empty path both load nothing and leave the chart empty.
  EXPECT_EQ(chart.LoadHistory(Day(1, 15), (archive.Path() / "absent").string()).Minutes, 0);
  EXPECT_EQ(chart.LoadHistory(Day(1, 15), "").ArchiveDays, 0);
  EXPECT_TRUE(chart.PriceBars().empty());
}

}  // namespace
}  // namespace varnelle
