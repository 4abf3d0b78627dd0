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

constexpr int kCallBid = 0, kCallOffer = 1, kCallTeor = 2, kCallLast = 3;
constexpr int kPutBid = 7, kPutOffer = 8, kPutTeor = 9;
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

Date SnapshotDate(const std::string& fileName) {
  const std::string name = std::filesystem::path(fileName).filename().string();
  const auto date = Try<Date>(StringToDate, name.substr(0, 10));
  if (!date || name.size() < 10)
    throw FileError("Имя файла доски опционов \"" + name + "\" не начинается с даты");
  return *date;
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

void WriteQuotes(StringGrid& board, int row, int bidCol, int offerCol, int teorCol, double price,
                 bool withBidOffer) {
  board.SetCell(teorCol, row, FormatFixed(price, 0));
  if (!withBidOffer) return;
  const double bid = price - 10 < 5 ? 10 : price - 10;
  const double offer = price + 10 < 5 ? 10 : price + 10;
  board.SetCell(bidCol, row, FormatFixed(bid, 0));
  board.SetCell(offerCol, row, FormatFixed(offer, 0));
}

double Price(double base, double strike, double vol, double days, double rate, int daysPerYear,
             TPaper paper) {
  return OptionPrice(Currency::FromDouble(base), Currency::FromDouble(strike),
                     Currency::FromDouble(vol), Currency::FromDouble(days),
                     Currency::FromDouble(rate), daysPerYear, paper);
}

void Reprice(StringGrid& board, std::vector<double> vols, double base, double rate, int passes,
             int daysPerYear, const BoardSnapshotColumns& c) {
  const double firstDays = StringToFloat(board.Cell(c.ExpColDay, 1));
  if (firstDays > 2) {
    for (int pass = 0; pass < passes; ++pass) FilterRegressionArraySeries(vols, 0.1, 2);
    for (double& v : vols) v -= 0.03 * passes;
  } else if (!(firstDays < 2)) {
    return;
  }
  std::size_t n = 0;
  for (int r = 1; r < board.RowCount() && n < vols.size(); ++r) {
    if (NoVolatility(board.Cell(c.VolCol, r))) continue;
    double call = StringToFloat(board.Cell(kCallLast, r));
    double put = StringToFloat(board.Cell(kPutTeor, r));
    bool withBidOffer = true;  // near expiry: every line that has a volatility
    if (firstDays > 2) {
      const double v = vols[n];
      board.SetCell(c.VolCol, r, FormatGrouped(v, 2));
      const double days = StringToFloat(board.Cell(kDaysCol, r));
      const double strike = StringToFloat(board.Cell(c.StrikeCol, r));
      call = Price(base, strike, v, days, rate, daysPerYear, pCallOption);
      put = Price(base, strike, v, days, rate, daysPerYear, pPutOption);
      withBidOffer = v > 0;
    }
    ++n;
    WriteQuotes(board, r, kCallBid, kCallOffer, kCallTeor, ToTens(call), withBidOffer);
    WriteQuotes(board, r, kPutBid, kPutOffer, kPutTeor, ToTens(put), withBidOffer);
  }
}

}  // namespace

TOptionDescParam LoadOptionBoardSnapshot(StringGrid& BoardGrid, const std::string& FileName,
                                         double BasePrice, double Rate, bool Recalculate,
                                         int SmoothPasses, int DaysPerYear,
                                         const BoardSnapshotColumns& columns) {
  const Date snapshot = SnapshotDate(FileName);
  const std::string text = ReadTextFile(FileName);
  const bool counted = StartsWithCount(text);
  StringGrid file(1, 1, 0, 0);
  if (counted) LoadGridFileText(file, text, FileName);
  BoardGrid.BeginUpdate();
  BoardGrid.SetRowCount(2);
  if (counted) {
    BoardGrid.SetColCount(file.ColCount());
    BoardGrid.SetRowCells(0, file.RowCells(0));
  }
  BoardGrid.SetRowCells(1, {});
  std::vector<double> vols;
  int kept = 0;
  for (int r = 1; counted && r < file.RowCount(); ++r) {
    const std::string& vol = file.Cell(columns.VolCol, r);
    if (NoVolatility(vol) || file.Cell(columns.ExpCol, r).empty()) continue;
    if (!DaysMatch(file, r, snapshot, columns)) continue;
    const auto volatility = Try<double>(StringToFloat, vol);
    if (!volatility) continue;
    // Counted, not judged by an empty first cell, so a line without a call bid is kept.
    if (kept++ > 0) BoardGrid.SetRowCount(BoardGrid.RowCount() + 1);
    BoardGrid.SetRowCells(BoardGrid.RowCount() - 1, file.RowCells(r));
    if (Recalculate) vols.push_back(*volatility);
  }
  if (Recalculate && BasePrice > 0 && SmoothPasses > 0 && !vols.empty())
    Reprice(BoardGrid, std::move(vols), BasePrice, Rate, SmoothPasses, DaysPerYear, columns);
  BoardGrid.EndUpdate();
  return {};
}

}  // namespace varnelle
