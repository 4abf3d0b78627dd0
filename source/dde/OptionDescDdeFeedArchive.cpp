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

// "dd.mm.yyyy hh:mm:ss" -> "yyyymmdd".
std::string DateKey(const std::string& dateTime) {
  return dateTime.substr(6, 4) + dateTime.substr(3, 2) + dateTime.substr(0, 2);
}

// The day folder "yyyy.mm.dd" in the archive folder, for the moment "dd.mm.yyyy hh:mm:ss".
std::string DayFolder(const std::string& archive, const std::string& dateTime) {
  return archive + "/" + dateTime.substr(6, 4) + "." + dateTime.substr(3, 2) + "." +
         dateTime.substr(0, 2);
}

std::string IVolatyFileName(const std::string& dateTime) {
  return dateTime.substr(0, 10) + "_iv.dat";
}

}  // namespace

void TOptionDescDdeFeed::TimerMainTimer() {
  if (!DdeInit || host_ == nullptr) return;
  try {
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
  IVBuffer.Add({DateKey(s), s.substr(11, 2) + s.substr(14, 2) + "00", Currency::FromDouble(price),
                Currency::FromDouble(GetAtmVolatility(FOptionData, Currency::FromDouble(price)))});
}

void TOptionDescDdeFeed::SaveBufferData(DateTime present) {
  if (DdeBuffer.ColCount() <= 1 || DdeBuffer.RowCount() <= 2) return;
  const std::string s = FormatDateTime(present);
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) throw FileError("Не задана папка архива доски опционов");
  const std::string dayFolder = DayFolder(archive, s);
  std::error_code error;
  std::filesystem::create_directories(dayFolder, error);
  if (error) throw FileError("Не удалось создать папку \"" + dayFolder + "\": " + error.message());
  std::string name = s;
  std::erase(name, ':');
  SaveStringGrid(DdeBuffer, dayFolder + "/" + name + ".txt");
  if (FCalculateIVolaty && DateKey(s) != keptDay_)
    WriteFileAtomically(dayFolder + "/" + IVolatyFileName(s), IVBuffer.DayText(DateKey(s)));
}

// A file read with a loss is copied aside before the first minute rewrites it; one that
// cannot even be copied is left alone for the day.
void TOptionDescDdeFeed::LoadDayVolatility() {
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) return;
  const std::string s = FormatDateTime(host_->GetClock().Now());
  const std::string file = DayFolder(archive, s) + "/" + IVolatyFileName(s);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  std::string problem;
  try {
    const std::size_t lost = IVBuffer.TakeDayText(ReadTextFile(file), DateKey(s));
    if (lost == 0) return;
    problem = "строк не взято: " + std::to_string(lost);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  std::string aside = s.substr(11);
  std::erase(aside, ':');
  aside = file + "." + aside + ".bak";
  if (std::filesystem::copy_file(file, aside, error)) {
    Log("Файл \"" + file + "\" прочитан не полностью (" + problem +
        "), прежний файл сохранен как \"" + aside + "\"");
  } else {
    keptDay_ = DateKey(s);
    Log("Файл \"" + file + "\" прочитан не полностью (" + problem +
        ") и не перезаписывается до конца дня: " + error.message());
  }
}

double TOptionDescDdeFeed::GetIVolatyValueByIndex(int index) const {
  return IVBuffer.ValueByIndex(index);
}

double TOptionDescDdeFeed::GetIVolatyValueByKey(const std::string& key) const {
  return IVBuffer.ValueByKey(key);
}

}  // namespace varnelle
