/*
 * Mirrors the terminal's minute-candle table into the card's string grid and charts one point per
 * new candle. OnUpdate copies each block into the grid, finds the row to chart next from
 * FCurrentBar, and passes it to TakeCandle. While FDdeInit is false, TakeCandle runs InitChart
 * instead, which charts today's candles already in the grid and sets the card's price. FCurrentBar
 * holds the yyyymmddhhmmss stamp of the newest charted candle. Blocks are ignored until Init
 * stores the host.
 */
#include "CandleDdeFeed.h"

#include <algorithm>

#include "Errors.h"
#include "NumberFormat.h"
#include "OptionDescDdeFeed.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Every line this feed logs goes to the host under this source name.
const std::string kLogSource = "Загрузчик данных";

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A date that is not exactly eight digits throws ConvertError, which callers catch per row or per
// block.
Date CandleDay(const std::string& text) {
  if (text.size() != 8 || !IsDigits(text))
    throw ConvertError("'" + text + "' - неверная дата свечи");
  return MakeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                  std::stoi(text.substr(6, 2)));
}

bool IsWeekend(Date day) {
  // ISO weekday numbers run from 1 for Monday to 7 for Sunday, so 6 and 7 are Saturday and Sunday.
  return std::chrono::weekday{day}.iso_encoding() >= 6;
}

}  // namespace

TCandleDdeFeed::TCandleDdeFeed(StringGrid& candles, std::string tableName)
    : DdeBuffer(candles), TableName(std::move(tableName)) {}

void TCandleDdeFeed::Init(CandleFeedHost* host) {
  host_ = host;
  const TOptionDescDdeFeed* board = host->GetOptionDescDdeFeed();
  // This is read only once, so a board feed started later does not turn on filling zero
  // volatilities.
  FCalculateIVolaty = board != nullptr && board->GetCalculateIVolaty();
  archiveGate_.Init(host->Session());
  FMainTime.Start(host->GetClock(), kMainTimerInterval, [this] { TimerMainTimer(); });
}

void TCandleDdeFeed::OnUpdate(const std::string& /*topic*/, const TVariantTable& newCells,
                              const TRect& newAddr) {
  if (host_ == nullptr || host_->SimulationMode() || host_->IsChartsLoading()) return;
  try {
    const int anchor = CopyBlock(newCells, newAddr);
    // Row 0 holds the titles, so this needs at least two candle rows and a stamped newest row.
    if (DdeBuffer.RowCount() < 3 || !HasStamp(1) || anchor == 0)
      return Log("Ошибка при получении и обработке данных");
    TakeCandle(anchor);
  } catch (const std::exception& e) {
    LogTableError(e.what());
  }
}

// Copies the block's cells as text and returns the row to chart next: 0 when there is none.
int TCandleDdeFeed::CopyBlock(const TVariantTable& cells, const TRect& addr) {
  const int top = std::max(addr.Top, 0);
  const int left = std::max(addr.Left, 0);
  // The sums are done in long long so that Top + RowCount cannot overflow. Example: Top 5, Bottom
  // 100 and 10 rows sent give 14.
  const auto lastRow = static_cast<int>(
      std::min({0LL + addr.Bottom, 0LL + addr.Top + cells.RowCount - 1, 0LL + kMaxTableRows - 1}));
  const auto lastCol = static_cast<int>(std::min(
      {0LL + addr.Right, 0LL + addr.Left + cells.ColCount - 1, 0LL + kMaxTableColumns - 1}));
  if (lastRow >= top && lastCol >= left) {
    const GridUpdate batch(DdeBuffer);
    // The grid only grows, so rows of earlier blocks outside this one keep their cells.
    DdeBuffer.SetRowCount(std::max(DdeBuffer.RowCount(), lastRow + 1));
    DdeBuffer.SetColCount(std::max(DdeBuffer.ColCount(), lastCol + 1));
    for (int r = lastRow; r >= top; --r)
      for (int c = left; c <= lastCol; ++c)
        DdeBuffer.SetCell(c, r, CellText(cells.Cell(r - addr.Top, c - addr.Left)));
  }
  return FindAnchor(top, lastRow);
}

int TCandleDdeFeed::FindAnchor(int top, int lastRow) const {
  if (!FDdeInit) return lastRow >= top ? 1 : 0;
  // The candle above the charted one is the next to chart; when the terminal leaves
  // weekend candles there, the newest is taken instead.
  for (int r = lastRow; r >= std::max(top, 1); --r) {
    if (!IsChartedCandle(r)) continue;
    if (r == 1 || SkipsDay(CandleDay(DdeBuffer.Cell(kCandleDateCol, r - 1)))) return 1;
    return r - 1;
  }
  return 1;
}

// Saturday and Sunday are not charted unless the exchange works that day ("Рабочий
// выходной"): then they are charted as a weekday, or the chart stays empty all day.
bool TCandleDdeFeed::SkipsDay(Date day) const {
  return IsWeekend(day) && !(host_ && host_->WorkingWeekend());
}

bool TCandleDdeFeed::IsChartedCandle(int row) const {
  try {
    return HasStamp(row) && StampOf(row) == FCurrentBar;
  } catch (const ConvertError&) {
    return false;  // not the charted candle, whose stamp did read
  }
}

void TCandleDdeFeed::TakeCandle(int anchor) {
  const CandleRow candle = ReadCandle(anchor);
  const bool weekend = SkipsDay(candle.day);
  DtCandlesDde = host_->GetClock().Now();
  // A weekend first block leaves FDdeInit false, so the next block tries InitChart again.
  if (!FDdeInit) {
    if (!weekend) {
      InitChart();
      FDdeInit = true;
    }
  } else if (candle.stamp > FCurrentBar) {
    FCurrentBar = candle.stamp;
    // When filling is off, a volatility of 0 from the terminal is charted as 0.
    const bool recorded = candle.volatility == 0 && FCalculateIVolaty;
    if (!weekend) AddPoint(candle, recorded ? NewestRecordedVolatility() : candle.volatility);
  }
  if (!weekend) host_->SetDtCandlesDde(DtCandlesDde);
}

void TCandleDdeFeed::InitChart() {
  if (host_ == nullptr) return;
  FCurrentBar = 0;
  double close = DateOf(DtCandlesDde) == host_->GetClock().Today() ? ChartToday() : 0;
  try {
    if (HasStamp(1)) FCurrentBar = StampOf(1);
    // When nothing of today was charted, the price comes from row 1's close.
    if (close == 0) close = StringToFloat(DdeBuffer.Cell(kCandleCloseCol, 1));
  } catch (const ConvertError& e) {
    LogTableError(e.what());
  }
  host_->SetBaseActiveValue(close);
}

// Returns the close of the newest candle charted, 0 when none was.
double TCandleDdeFeed::ChartToday() {
  const std::string today = FormatDateKey(host_->GetClock().Today());
  const TOptionDescDdeFeed* board = host_->GetOptionDescDdeFeed();
  double close = 0;
  // Walking up from the last row charts the oldest candle first, so close ends at the newest
  // candle that read.
  for (int r = DdeBuffer.RowCount() - 1; r >= 1; --r) {
    if (DdeBuffer.Cell(kCandleDateCol, r) != today) continue;
    try {
      const CandleRow candle = ReadCandle(r);
      double volatility = candle.volatility;
      if (volatility == 0 && board != nullptr)
        volatility = board->GetIVolatyValueByKey(candle.date + "T" + candle.time);
      AddPoint(candle, volatility);
      close = candle.close;
    } catch (const ConvertError& e) {
      LogTableError(e.what());
    }
  }
  return close;
}

void TCandleDdeFeed::AddPoint(const CandleRow& candle, double volatility) {
  // The label keeps hhmm of the time: "093000" gives "0930".
  const std::string label = FormatDate(candle.day) + " " + candle.time.substr(0, 4);
  host_->BaseActiveChart().AddPoint(candle.close, volatility, label, true);
}

double TCandleDdeFeed::NewestRecordedVolatility() const {
  const TOptionDescDdeFeed* board = host_->GetOptionDescDdeFeed();
  return board == nullptr ? 0 : board->GetIVolatyValueByIndex(0);
}

bool TCandleDdeFeed::HasStamp(int row) const {
  return !DdeBuffer.Cell(kCandleDateCol, row).empty() &&
         !DdeBuffer.Cell(kCandleTimeCol, row).empty();
}

double TCandleDdeFeed::StampOf(int row) const {
  // The date and time digits joined read as one yyyymmddhhmmss number, so later candles compare
  // greater.
  return StringToFloat(DdeBuffer.Cell(kCandleDateCol, row) + RowTime(row));
}

std::string TCandleDdeFeed::RowTime(int row) const {
  std::string time = DdeBuffer.Cell(kCandleTimeCol, row);
  // A time sent as a number has lost its leading zero: 93000 is 09:30:00.
  if (time.size() < 6 && IsDigits(time)) time.insert(0, 6 - time.size(), '0');
  return time;
}

TCandleDdeFeed::CandleRow TCandleDdeFeed::ReadCandle(int row) const {
  CandleRow candle;
  candle.date = DdeBuffer.Cell(kCandleDateCol, row);
  candle.time = RowTime(row);
  // A bad date or time throws ConvertError naming its text before any price is read.
  candle.day = CandleDay(candle.date);
  if (candle.time.size() != 6 || !IsDigits(candle.time))
    throw ConvertError("'" + candle.time + "' - неверное время свечи");
  candle.stamp = StampOf(row);
  candle.close = StringToFloat(DdeBuffer.Cell(kCandleCloseCol, row));
  candle.volatility = StringToFloat(DdeBuffer.Cell(kCandleVolatyCol, row));
  return candle;
}

void TCandleDdeFeed::Log(const std::string& text) const {
  host_->LogMsg(kLogSource, text);
}

void TCandleDdeFeed::LogTableError(const std::string& error) const {
  Log("Таблица \"" + TableName + "\": " + error);
}

}  // namespace varnelle
