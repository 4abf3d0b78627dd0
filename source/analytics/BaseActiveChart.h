#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "MarketSession.h"

namespace varnelle {

// One hour of a series: X is the number of the hour's price bar, so that the price, HV,
// IV and spread bars of one hour stand above each other.
struct TChartBar {
  double X = 0;
  double Open = 0;
  double High = 0;
  double Low = 0;
  double Close = 0;
  std::string Label;  // dd.mm.yyyy hh:mm of the hour's first minute
};

struct TFilterPoint {
  double X = 0;
  double Y = 0;
};

// The adaptive filter of one series and its band (the band from the 49th bar on).
struct TFilterLines {
  std::vector<TFilterPoint> Filter;
  std::vector<TFilterPoint> Up;
  std::vector<TFilterPoint> Down;
};

// The chart pages the filter follows, in the order of the card's chart tabs.
enum class TChartPage { Price = 0, HistoryVolaty = 1, OptionVolaty = 2 };

struct TFilterRequest {
  TChartPage Page = TChartPage::Price;
  double Deviation = 0;  // band half-width in percent of the value
};

// What a history load found, for the chart's own message when there is nothing to draw.
struct THistoryLoadResult {
  int ArchiveDays = 0;  // day folders with a base file
  std::int64_t Minutes = 0;
};

// The underlying's market charts: hourly bars of the price, of its historical volatility
// (from minute log returns), of the implied volatility delivered with the price and of the
// spread between them; fed minute by minute from the archive and then from the candle feed.
class TBaseActiveChartController {
 public:
  static constexpr int kHistoryLength = 100;      // archive days a history load looks for
  static constexpr int kWalkLimit = 500;          // calendar days a history load examines
  static constexpr int kBarDays = 14;             // the last archive days a load draws as bars
  static constexpr std::size_t kHvWindow = 4150;  // minute returns behind one HV value
  static constexpr int kFilterPeriod = 45;
  using LogFn = std::function<void(const std::string&)>;

  TBaseActiveChartController(TMarketSession session, LogFn log);

  // The session's opening minutes spread the opening jump; the settings may change them.
  void SetSession(const TMarketSession& session) { FSession = session; }
  void ClearCharts();
  // Reloads every chart from the day folders of `archiveDir` up to `date` inclusive.
  THistoryLoadResult LoadHistory(Date date, const std::string& archiveDir);
  // One minute. The label is dd.mm.yyyy, a blank, then hhmm... of the minute's start.
  void AddPoint(double Price, double Volatility, const std::string& ALabel, bool AddBars);
  // Recomputes the filter and band of the requested page's close series.
  void RefreshFilters(const TFilterRequest& request);

  const std::vector<TChartBar>& PriceBars() const { return FPriceBars; }
  const std::vector<TChartBar>& HistoryVolatyBars() const { return FHistoryVolatyBars; }
  const std::vector<TChartBar>& OptionVolatyBars() const { return FOptionVolatyBars; }
  const std::vector<TChartBar>& VolatySpreadBars() const { return FVolatySpreadBars; }
  const TFilterLines& Filter(TChartPage page) const { return FFilters[static_cast<int>(page)]; }
  const std::vector<double>& MinutePrices() const { return FMinutePrices; }
  const std::vector<double>& LogReturns() const { return FLogReturns; }

 private:
  double MinuteReturn(double price, int hour, int minute);
  double NextHistoryVolaty(double logReturn);
  void LoadDay(const std::string& folder, Date day, bool addBars);

  TMarketSession FSession;
  LogFn FLog;
  std::vector<double> FMinutePrices;  // the minute store
  std::vector<double> FLogReturns;    // one per minute that had a price before it
  std::vector<TChartBar> FPriceBars, FHistoryVolatyBars, FOptionVolatyBars, FVolatySpreadBars;
  TFilterLines FFilters[3];
  double FDstributionLogPrir = 0;  // share of the opening jump spread over the hour
  double FLastPositivePrice = 0;
  double FLastHv = 0;
  double FWindowSum = 0, FWindowSquares = 0;
  std::size_t FSlides = 0;
  std::string FPreviousHour;  // "dd.mm.yyyy hh" of the current bar; empty at start
  double FBarX = 0;
  bool FBarsOpen = false;  // the current hour was opened with bars
};

// An annual volatility over the terms the trader reads: a day is a year / √daysOfYear, a
// week / √52, a month / √12, a quarter / 2.
struct TVolatyTerms {
  double Annual = 0;
  double Daily = 0;
  double Weekly = 0;
  double Monthly = 0;
  double Quarterly = 0;
};
TVolatyTerms VolatyTerms(double annual, int daysOfYear);

// The charts page's read-outs: the last close of the price, HV and IV bars; 0 when a
// series has no bars.
struct TVolatilityReadouts {
  double BaseActive = 0;
  TVolatyTerms History;
  TVolatyTerms Option;
};
TVolatilityReadouts VolatilityReadouts(const TBaseActiveChartController& charts, int daysOfYear);

// The text of an archive price with only a trailing run of zeros after the decimal point
// (and the point itself when nothing is left after it) removed: 98650.0000000 gives 98650.
std::string StripTrailingZeros(std::string_view text);

}  // namespace varnelle
