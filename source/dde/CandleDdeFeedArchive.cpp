#include <algorithm>
#include <filesystem>

#include "CandleDdeFeed.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"
#include "TextFile.h"

// The feed's minute work: the day's candles in the three archive files.
namespace varnelle {

void TCandleDdeFeed::TimerMainTimer() {
  if (!FDdeInit || host_ == nullptr) return;
  try {
    if (const auto minute = archiveGate_.Due(*host_)) SaveBufferData(*minute);
  } catch (const std::exception& e) {
    Log(e.what());
  }
}

void TCandleDdeFeed::SaveBufferData(DateTime present) {
  if (DdeBuffer.ColCount() <= 1 || DdeBuffer.RowCount() <= 2) return;
  const std::string day = FormatDateKey(DateOf(present));
  const std::string prefix = host_->GetOptionPrefix();
  ArchiveLines lines;
  for (int r = DdeBuffer.RowCount() - 1; r >= 1; --r) {
    if (DdeBuffer.Cell(kCandleDateCol, r) != day) continue;
    try {
      ArchiveRow(r, prefix, lines);
    } catch (const ConvertError& e) {
      LogTableError(e.what());
    }
  }
  // Files archived earlier in the day are not emptied by a grid without the day's candles.
  if (lines.base.empty()) return;
  const std::string name = DayFolder(present) + "/" + FormatDate(DateOf(present));
  WriteFileAtomically(name + "_base.dat", lines.base);
  WriteFileAtomically(name + "_base_mini.dat", lines.mini);
  // Otherwise the board feed writes "_iv.dat" from the volatility it records.
  if (!FCalculateIVolaty) WriteFileAtomically(name + "_iv.dat", lines.iv);
}

std::string TCandleDdeFeed::DayFolder(DateTime present) const {
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) throw FileError("Не задана папка архива");
  const std::string folder = archive + "/" + FormatDayFolder(DateOf(present));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw FileError("Не удалось создать папку \"" + folder + "\": " + error.message());
  return folder;
}

// The row's three lines, added only once every number of the row has read.
void TCandleDdeFeed::ArchiveRow(int row, const std::string& prefix, ArchiveLines& lines) const {
  const CandleRow candle = ReadCandle(row);
  const std::string when = candle.date + "," + candle.time + ",";
  const std::string close = ArchiveNumber(kCandleCloseCol, row);
  const std::string prices = ArchiveNumber(kCandleOpenCol, row) + "," +
                             ArchiveNumber(kCandleHighCol, row) + "," +
                             ArchiveNumber(kCandleLowCol, row) + "," + close;
  const std::string mini = ArchiveNumber(kCandleMiniCloseCol, row);
  const std::string volatility = ArchiveNumber(kCandleVolatyCol, row);
  lines.base += prefix + ",1," + when + prices + ",1\r\n";
  lines.mini += when + close + "," + mini + "\r\n";
  lines.iv += when + close + "," + volatility + "\r\n";
}

// An empty cell, or a column the table does not have, stays empty.
std::string TCandleDdeFeed::ArchiveNumber(int col, int row) const {
  const std::string& text = DdeBuffer.Cell(col, row);
  return text.empty() ? text : FormatArchiveNumber(StringToFloat(text));
}

}  // namespace varnelle
