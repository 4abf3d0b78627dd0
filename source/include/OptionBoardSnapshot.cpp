#include "OptionBoardSnapshot.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionPricing.h"
#include "RegressionFilter.h"
#include "StringUtils.h"
#include "TextFile.h"

namespace varnelle {

namespace {

constexpr int kDaysCol = 15;  // the repricing reads the days from here whatever ExpColDay is

bool NoVolatility(const std::string& vol) {
  return vol.empty() || vol == "0" || vol == "0.00" || vol == "0,00";
}

template <typename T, typename Parse>
std::optional<T> Try(Parse parse, const std::string& text) {
  try {
    return parse(text);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

// Older files without counts in front are not boards this loader knows.
bool StartsWithCount(const std::string& text) {
  const std::string_view first(text.data(), std::min(text.find_first_of("\r\n"), text.size()));
  int count = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), count);
  return !first.empty() && error == std::errc() && end == first.data() + first.size();
}

bool DaysMatch(const StringGrid& file, int row, Date snapshot, const BoardSnapshotColumns& c) {
  const auto expiration = Try<Date>(StringToDate, file.Cell(c.ExpCol, row));
  const auto days = Try<int>(StringToInt, file.Cell(c.ExpColDay, row));
  return expiration && days && (*expiration - snapshot).count() == *days;
}

double ToTens(double price) {
  return RoundHalfEven(price / 10) * 10;
}

void WriteQuotes(StringGrid& board, int row, const BoardSideColumns& side, double price,
                 bool withBidOffer) {
  board.SetCell(side.teor, row, FormatFixed(price, 0));
  if (!withBidOffer) return;
  const double bid = price - 10 < 5 ? 10 : price - 10;
  const double offer = price + 10 < 5 ? 10 : price + 10;
  board.SetCell(side.bid, row, FormatFixed(bid, 0));
  board.SetCell(side.offer, row, FormatFixed(offer, 0));
}

double Price(const BoardSnapshotRequest& q, double strike, double vol, double days, TPaper paper) {
  return OptionPrice(Currency::FromDouble(q.BasePrice), Currency::FromDouble(strike),
                     Currency::FromDouble(vol), Currency::FromDouble(days),
                     Currency::FromDouble(q.Rate), q.DaysPerYear, paper);
}

// Far from expiry the n-th line with a volatility takes the n-th point of the smoothed smile
// and its prices are computed from it.
void RepriceFromSmile(StringGrid& board, std::vector<double> vols, const BoardSnapshotRequest& q) {
  const BoardSnapshotColumns& c = q.columns;
  for (int pass = 0; pass < q.SmoothPasses; ++pass) FilterRegressionArraySeries(vols, 0.1, 2);
  for (double& v : vols) v -= 0.03 * q.SmoothPasses;
  std::size_t n = 0;
  for (int r = 1; r < board.RowCount() && n < vols.size(); ++r) {
    if (NoVolatility(board.Cell(c.VolCol, r))) continue;
    const double v = vols[n++];
    board.SetCell(c.VolCol, r, FormatGrouped(v, 2));
    const double days = StringToFloat(board.Cell(kDaysCol, r));
    const double strike = StringToFloat(board.Cell(c.StrikeCol, r));
    WriteQuotes(board, r, kCallColumns, ToTens(Price(q, strike, v, days, pCallOption)), v > 0);
    WriteQuotes(board, r, kPutColumns, ToTens(Price(q, strike, v, days, pPutOption)), v > 0);
  }
}

// Near expiry the archived prices stand: the call's last trade and the put's theoretical
// price, rounded, with quotes around them on every line that has a volatility.
void RoundArchivedPrices(StringGrid& board, const BoardSnapshotColumns& c) {
  for (int r = 1; r < board.RowCount(); ++r) {
    if (NoVolatility(board.Cell(c.VolCol, r))) continue;
    const double call = StringToFloat(board.Cell(kCallColumns.last, r));
    const double put = StringToFloat(board.Cell(kPutColumns.teor, r));
    WriteQuotes(board, r, kCallColumns, ToTens(call), true);
    WriteQuotes(board, r, kPutColumns, ToTens(put), true);
  }
}

// The header and the lines of the snapshot's day; the volatilities of the lines for the
// repricing when it is asked.
std::vector<double> CopyLines(const StringGrid& file, Date snapshot, bool counted,
                              const BoardSnapshotRequest& q, StringGrid& board) {
  const BoardSnapshotColumns& c = q.columns;
  board.SetRowCount(2);
  if (counted) {
    board.SetColCount(file.ColCount());
    board.SetRowCells(0, file.RowCells(0));
  }
  board.SetRowCells(1, {});
  std::vector<double> vols;
  int kept = 0;
  for (int r = 1; counted && r < file.RowCount(); ++r) {
    const std::string& vol = file.Cell(c.VolCol, r);
    if (NoVolatility(vol) || file.Cell(c.ExpCol, r).empty()) continue;
    if (!DaysMatch(file, r, snapshot, c)) continue;
    std::optional<double> volatility;
    if (q.Recalculate && !(volatility = Try<double>(StringToFloat, vol))) continue;
    // Counted, not judged by an empty first cell, so a line without a call bid is kept.
    if (kept++ > 0) board.SetRowCount(board.RowCount() + 1);
    board.SetRowCells(board.RowCount() - 1, file.RowCells(r));
    if (volatility) vols.push_back(*volatility);
  }
  return vols;
}

}  // namespace

Date OptionBoardSnapshotDate(const std::string& FileName) {
  const std::string name = std::filesystem::path(FileName).filename().string();
  const auto date = Try<Date>(StringToDate, name.substr(0, 10));
  if (!date || name.size() < 10)
    throw FileError("Имя файла доски опционов \"" + name + "\" не начинается с даты");
  return *date;
}

TOptionDescParam LoadOptionBoardSnapshot(StringGrid& BoardGrid, const std::string& FileName,
                                         const BoardSnapshotRequest& request) {
  const Date snapshot = OptionBoardSnapshotDate(FileName);
  const std::string text = ReadTextFile(FileName);
  const bool counted = StartsWithCount(text);
  StringGrid file(1, 1, 0, 0);
  if (counted) LoadGridFileText(file, text, FileName);
  const GridUpdate update(BoardGrid);
  std::vector<double> vols = CopyLines(file, snapshot, counted, request, BoardGrid);
  if (!request.Recalculate || request.BasePrice <= 0 || request.SmoothPasses <= 0 || vols.empty())
    return {};
  const double firstDays = StringToFloat(BoardGrid.Cell(request.columns.ExpColDay, 1));
  if (firstDays > 2)
    RepriceFromSmile(BoardGrid, std::move(vols), request);
  else if (firstDays < 2)
    RoundArchivedPrices(BoardGrid, request.columns);
  return {};
}

}  // namespace varnelle
