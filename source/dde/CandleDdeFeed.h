#pragma once

#include <string>

#include "ArchiveMinuteGate.h"
#include "CandleFeedHost.h"
#include "Clock.h"
#include "DateTime.h"
#include "StringGrid.h"
#include "XlTable.h"

namespace varnelle {

// Columns of the terminal's candle table and of the card's candle grid. Row 0 holds the
// titles, row 1 the newest candle, older ones below; column 0 is not read.
inline constexpr int kCandleDateCol = 1;  // yyyymmdd
inline constexpr int kCandleTimeCol = 2;  // hhmmss of the candle's start
inline constexpr int kCandleOpenCol = 3;
inline constexpr int kCandleHighCol = 4;
inline constexpr int kCandleLowCol = 5;
inline constexpr int kCandleCloseCol = 6;      // the underlying price
inline constexpr int kCandleVolatyCol = 7;     // implied volatility, 0 when the terminal has none
inline constexpr int kCandleMiniCloseCol = 8;  // close of the mini futures, optional

// The minute candles of one strategy card's underlying: mirrors the terminal's table into
// the card's candle grid, charts one point per new weekday candle, and once a minute in
// session archives the day's candles.
class TCandleDdeFeed {
 public:
  static constexpr std::chrono::milliseconds kMainTimerInterval{60000};

  TCandleDdeFeed(StringGrid& candles, std::string tableName);
  TCandleDdeFeed(const TCandleDdeFeed&) = delete;
  TCandleDdeFeed& operator=(const TCandleDdeFeed&) = delete;

  // Starts the feed's timer on the card's clock; it stops when the feed goes.
  void Init(CandleFeedHost* host);

  // A changed block of the terminal's candle table. Never throws: a block without a usable
  // newest candle is logged, its cells staying in the grid.
  void OnUpdate(const std::string& topic, const TVariantTable& newCells, const TRect& newAddr);

  // Charts the grid's candles of today, oldest first, and sets the card's price. Never
  // throws: a candle that does not read is logged and left out.
  void InitChart();

  // The timer's handler, once a minute: archives the day's candles at each session minute.
  void TimerMainTimer();
  // "dd.mm.yyyy_base.dat", "_base_mini.dat" and, unless the board records the volatility,
  // "_iv.dat" of the day of `present`. Throws FileError.
  void SaveBufferData(DateTime present);

  // Time stamp yyyymmddhhmmss of the newest charted candle; 0 before the first.
  double GetCurrentBar() const { return FCurrentBar; }
  bool IsDdeInit() const { return FDdeInit; }
  DateTime GetDtCandlesDde() const { return DtCandlesDde; }
  const std::string& GetTableName() const { return TableName; }

 private:
  struct CandleRow {
    std::string date;  // yyyymmdd
    std::string time;  // hhmmss
    Date day;
    double stamp = 0;
    double close = 0;
    double volatility = 0;
  };
  struct ArchiveLines {
    std::string base, mini, iv;
  };

  int CopyBlock(const TVariantTable& cells, const TRect& addr);
  int FindAnchor(int top, int lastRow) const;
  bool IsChartedCandle(int row) const;
  bool SkipsDay(Date day) const;
  void TakeCandle(int anchor);
  double ChartToday();
  void AddPoint(const CandleRow& candle, double volatility);
  bool HasStamp(int row) const;
  double StampOf(int row) const;
  std::string RowTime(int row) const;
  CandleRow ReadCandle(int row) const;
  double NewestRecordedVolatility() const;

  std::string DayFolder(DateTime present) const;
  void ArchiveRow(int row, const std::string& prefix, ArchiveLines& lines) const;
  std::string ArchiveNumber(int col, int row) const;
  void Log(const std::string& text) const;
  void LogTableError(const std::string& error) const;

  StringGrid& DdeBuffer;
  std::string TableName;
  CandleFeedHost* host_ = nullptr;
  bool FCalculateIVolaty = false;
  bool FDdeInit = false;
  double FCurrentBar = 0;
  DateTime DtCandlesDde{};
  ArchiveMinuteGate archiveGate_{"Данные по базовому активу корректно инициализированы"};
  ClockTimer FMainTime;  // last, so that it stops before anything it reads goes
};

}  // namespace varnelle
