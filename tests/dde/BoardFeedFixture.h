#pragma once

#include <gtest/gtest.h>

#include "OptionDescDdeFeed.h"

#include <filesystem>
#include <limits>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "FeedHostFixture.h"
#include "NumberFormat.h"
#include "TempFolder.h"

// A board feed on a test card: a small host standing in for the strategy card, board rows
// built cell by cell, and the card's board grid.
namespace varnelle::board_feed_test {

using Row = std::vector<Variant>;
inline const std::string kTopic = "[Книга]Desc_1";
inline const std::string kExp = "15.06.2024";

// 15.01.2024 is a Monday.
inline DateTime At(int day, int hour, int minute, int second = 0) {
  return MakeDateTime(MakeDate(2024, 1, day), hour, minute, second);
}

struct TestHost : TestFeedHost<OptionBoardHost> {
  TestHost() : TestFeedHost(At(15, 10, 30)) {}

  double baseValue = 125000;  // halfway between the fixture's 120 000 and 130 000 strikes
  std::vector<DateTime> boardTimes;

  double GetBaseValue() const override { return baseValue; }
  void SetDtOptDescDde(DateTime moment) override { boardTimes.push_back(moment); }
};

inline std::vector<std::string> TitleTexts() {
  std::vector<std::string> titles;
  for (int c = 0; c < kBoardColumns; ++c) titles.push_back("T" + std::to_string(c));
  return titles;
}

inline Row Titles() {
  const std::vector<std::string> texts = TitleTexts();
  return Row(texts.begin(), texts.end());
}

// A board line as the terminal sends it: numbers as numbers, the date and codes as texts.
inline Row Line(double strike, const std::string& exp = kExp, double callBid = 100,
                double vol = 27.35) {
  const std::string s = FormatGeneral(strike);
  return {callBid, callBid + 10, callBid + 5, callBid + 2, 1500.0, 12.0, strike, 90.0,    95.0,
          92.0,    91.0,         700.0,       3.0,         exp,    vol,  150.0,  "C" + s, "P" + s};
}

inline TVariantTable Table(const std::vector<Row>& rows) {
  TVariantTable table;
  table.RowCount = static_cast<int>(rows.size());
  table.ColCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const Row& row : rows) table.Cells.insert(table.Cells.end(), row.begin(), row.end());
  return table;
}

// Rows placed at terminal row `top`, all their columns.
inline void Send(TOptionDescDdeFeed& feed, const std::vector<Row>& rows, int top = 0) {
  const TVariantTable table = Table(rows);
  feed.OnUpdate(kTopic, table, {0, top, table.ColCount - 1, top + table.RowCount - 1});
}

class OptionDescFeedTest : public testing::Test {
 protected:
  void SetUp() override {
    host.archive = folder.Path().string();
    feed.Init(&host, true);
  }

  void SendBoard(const std::vector<double>& strikes, double vol = 27.35) {
    std::vector<Row> rows{Titles()};
    for (double strike : strikes) rows.push_back(Line(strike, kExp, 100, vol));
    Send(feed, rows);
  }
  std::vector<std::string> GridColumn(int col) const {
    std::vector<std::string> texts;
    for (int r = 1; r < grid.RowCount(); ++r) texts.push_back(grid.Cell(col, r));
    return texts;
  }
  // Strike of each line by the grid row it says it is in.
  std::map<int, double> RowIndexes() const {
    std::map<int, double> rows;
    for (const auto& [key, item] : feed.GetOptionData()) rows[item.row_index] = item.Strike;
    return rows;
  }

  test_support::TempFolder folder;
  TestHost host;
  StringGrid grid{18, 2, 0, 1};
  TOptionDescDdeFeed feed{grid, kTopic};
};

}  // namespace varnelle::board_feed_test
