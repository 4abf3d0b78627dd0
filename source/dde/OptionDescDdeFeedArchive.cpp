/*
 * Does the feed's minute work. The one-second timer handler asks the archive gate whether a
 * session minute is due, and ArchiveMinute then saves the grid snapshot and the day's volatility
 * file before appending that minute's at-the-money record to the buffer. So each file holds the
 * records up to the previous minute. LoadDayVolatility restores the day's records at Init; when
 * the old file cannot even be copied aside, keptDay_ stops SaveBufferData from overwriting it.
 */
#include <algorithm>
#include <filesystem>

#include "BoardVolatility.h"
#include "CommonLibUnt.h"
#include "Errors.h"
#include "OptionDescDdeFeed.h"
#include "TextFile.h"

// The feed's minute work: the board archive and the at-the-money volatility buffer.
namespace varnelle {

namespace {

// The day's volatility file "dd.mm.yyyy_iv.dat".
std::string IVolatyFileName(Date day) {
  return FormatDate(day) + "_iv.dat";
}

}  // namespace

void TOptionDescDdeFeed::TimerMainTimer() {
  if (!DdeInit || host_ == nullptr) return;
  try {
    // Any failure of the minute's work is logged and the timer keeps running, so the next due
    // minute is tried again.
    if (const auto minute = archiveGate_.Due(*host_)) ArchiveMinute(*minute);
  } catch (const std::exception& e) {
    Log(e.what());
  }
}

void TOptionDescDdeFeed::ArchiveMinute(DateTime minute) {
  SaveBufferData(minute);
  if (!FCalculateIVolaty) return;
  const std::string s = FormatDateTime(minute);
  const double price = host_->GetBaseValue();
  // Characters 11–12 and 14–15 of the formatted time are taken as hour and minute, giving the
  // record's time as hhnn00.
  IVBuffer.Add({FormatDateKey(DateOf(minute)), s.substr(11, 2) + s.substr(14, 2) + "00",
                Currency::FromDouble(price),
                Currency::FromDouble(GetAtmVolatility(FOptionData, Currency::FromDouble(price)))});
}

void TOptionDescDdeFeed::SaveBufferData(DateTime present) {
  // Nothing is saved while the grid is at most two rows (titles and one line) or one column wide.
  if (DdeBuffer.ColCount() <= 1 || DdeBuffer.RowCount() <= 2) return;
  const std::string s = FormatDateTime(present);
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) throw FileError("Не задана папка архива доски опционов");
  const Date day = DateOf(present);
  const std::string dayFolder = archive + "/" + FormatDayFolder(day);
  std::error_code error;
  std::filesystem::create_directories(dayFolder, error);
  if (error) throw FileError("Не удалось создать папку \"" + dayFolder + "\": " + error.message());
  std::string name = s;
  // Colons are stripped because they are not allowed in file names on the platform.
  std::erase(name, ':');
  SaveStringGrid(DdeBuffer, dayFolder + "/" + name + ".txt");
  // The volatility file is rewritten whole from the buffer each minute, except on the day marked
  // in keptDay_.
  if (FCalculateIVolaty && FormatDateKey(day) != keptDay_)
    WriteFileAtomically(dayFolder + "/" + IVolatyFileName(day),
                        IVBuffer.DayText(FormatDateKey(day)));
}

// A file read with a loss is copied aside before the first minute rewrites it; one that
// cannot even be copied is left alone for the day.
void TOptionDescDdeFeed::LoadDayVolatility() {
  // Returns quietly without an archive folder or an existing file. A file read fully needs no
  // further step; a partial read or a read error leads to the copy aside.
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) return;
  const DateTime now = host_->GetClock().Now();
  const Date day = DateOf(now);
  const std::string file = archive + "/" + FormatDayFolder(day) + "/" + IVolatyFileName(day);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  std::string problem;
  try {
    const std::size_t lost = IVBuffer.TakeDayText(ReadTextFile(file), FormatDateKey(day));
    if (lost == 0) return;
    problem = "строк не взято: " + std::to_string(lost);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  try {
    const std::string aside = KeepDamagedCopy(file, now);
    Log("Файл \"" + file + "\" прочитан не полностью (" + problem +
        "), прежний файл сохранен как \"" + aside + "\"");
  } catch (const std::exception& e) {
    keptDay_ = FormatDateKey(day);
    Log("Файл \"" + file + "\" прочитан не полностью (" + problem +
        ") и не перезаписывается до конца дня: " + e.what());
  }
}

double TOptionDescDdeFeed::GetIVolatyValueByIndex(int index) const {
  return IVBuffer.ValueByIndex(index);
}

double TOptionDescDdeFeed::GetIVolatyValueByKey(const std::string& key) const {
  return IVBuffer.ValueByKey(key);
}

}  // namespace varnelle
