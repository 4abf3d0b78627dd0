#pragma once

#include <gtest/gtest.h>

#include "CandleDdeFeed.h"

#include <ostream>

#include "BoardFeedFixture.h"
#include "TempFolder.h"

// A candle feed on a test card: a small host standing in for the strategy card, a chart
// that records its points, and candle rows built as the terminal sends them.
namespace varnelle::candle_feed_test {

using board_feed_test::At;  // January 2024: the 15th and the 22nd are Mondays
using Row = std::vector<Variant>;
inline const std::string kTopic = "[Книга]CandleSeries";

struct ChartPoint {
  double price;
  double volatility;
  std::string label;
  bool addBars;
  bool operator==(const ChartPoint&) const = default;
  friend void PrintTo(const ChartPoint& p, std::ostream* out) {
    *out << "{" << p.price << ", " << p.volatility << ", " << p.label << ", " << p.addBars << "}";
  }
};

struct ChartRecorder : CandleChartSink {
  std::vector<ChartPoint> points;
  void AddPoint(double price, double volatility, const std::string& label, bool addBars) override {
    points.push_back({price, volatility, label, addBars});
  }
};

struct TestHost : TestFeedHost<CandleFeedHost> {
  TestHost() : TestFeedHost(At(15, 10, 30, 20)) {}

  const TOptionDescDdeFeed* board = nullptr;
  ChartRecorder chart;
  std::vector<double> baseValues;
  std::vector<DateTime> candleTimes;

  std::string GetOptionPrefix() const override { return "RI"; }
  const TOptionDescDdeFeed* GetOptionDescDdeFeed() const override { return board; }
  CandleChartSink& BaseActiveChart() override { return chart; }
  void SetBaseActiveValue(double value) override { baseValues.push_back(value); }
  void SetDtCandlesDde(DateTime moment) override { candleTimes.push_back(moment); }
};

inline Row Titles() {
  return {std::string("Код"),  std::string("Дата"),  std::string("Время"),
          std::string("Откр"), std::string("Макс"),  std::string("Мин"),
          std::string("Закр"), std::string("Волат"), std::string("Мини")};
}

// A minute candle of January 2024 with numbers as numbers; the mini future at half price.
inline Row Candle(int day, int hhmm, double close, double vol = 0) {
  return {std::string("RIH4"),
          20240100.0 + day,
          hhmm * 100.0,
          close - 20,
          close + 50,
          close - 70,
          close,
          vol,
          close / 2};
}

// Monday 15.01.2024 up to 10:30, newest first, and Friday's last candle below.
inline std::vector<Row> MondayTable() {
  return {Titles(), Candle(15, 1030, 98650), Candle(15, 1029, 98600, 27.1),
          Candle(15, 1028, 98550.5), Candle(12, 2349, 97000)};
}

// Rows placed at terminal row `top`, all their columns.
inline void Send(TCandleDdeFeed& feed, const std::vector<Row>& rows, int top = 0) {
  const TVariantTable table = board_feed_test::Table(rows);
  feed.OnUpdate(kTopic, table, {0, top, table.ColCount - 1, top + table.RowCount - 1});
}

// A real board feed that recorded 27.35 at 10:28 and 30 at 10:29 of 15.01.2024, its own
// timer taking each minute as the clock reaches it.
struct RecordingBoard {
  explicit RecordingBoard(bool record) {
    host.archive = folder.Path().string();
    feed.Init(&host, record);
    Record(At(15, 10, 28), 27.35);
    Record(At(15, 10, 29), 30);
  }
  void Record(DateTime minute, double vol) {
    namespace board = board_feed_test;
    host.clock.Set(minute - std::chrono::seconds(1));
    board::Send(feed, {board::Titles(), board::Line(120000, board::kExp, 100, vol),
                       board::Line(130000, board::kExp, 100, vol)});
    host.clock.Set(minute);
  }

  test_support::TempFolder folder;
  board_feed_test::TestHost host;
  StringGrid grid{18, 2, 0, 1};
  TOptionDescDdeFeed feed{grid, board_feed_test::kTopic};
};

class CandleFeedTest : public testing::Test {
 protected:
  void SetUp() override {
    host.archive = folder.Path().string();
    feed.Init(&host);
  }
  const std::vector<ChartPoint>& Points() const { return host.chart.points; }

  test_support::TempFolder folder;
  TestHost host;
  StringGrid grid{2, 2, 0, 1};
  TCandleDdeFeed feed{grid, kTopic};
};

}  // namespace varnelle::candle_feed_test
