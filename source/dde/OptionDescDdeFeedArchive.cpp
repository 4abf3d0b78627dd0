#include <algorithm>
#include <filesystem>

#include "BoardVolatility.h"
#include "CommonLibUnt.h"
#include "Errors.h"
#include "NumberFormat.h"
#include "OptionDescDdeFeed.h"
#include "TextFile.h"

// The feed's minute work: the board archive and the at-the-money volatility buffer.
namespace varnelle {

namespace {

constexpr std::size_t kIVBufferSize = 1440;  // a day of minutes

// Shortest text with "." as the decimal mark, as the archive readers expect: 27.35, 98650.
std::string DecimalText(Currency value) {
  std::string text = FormatGeneral(value.ToDouble());
  std::replace(text.begin(), text.end(), kDecimalSeparator, '.');
  return text;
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
  TIVBufferRec rec{
      FormatDateKey(DateOf(minute)), s.substr(11, 2) + s.substr(14, 2) + "00",
      Currency::FromDouble(price),
      Currency::FromDouble(GetAtmVolatility(FOptionData, Currency::FromDouble(price)))};
  const std::string key = rec.DateString + "T" + rec.TimeString;
  IVBuffer.insert_or_assign(key, std::move(rec));
  if (IVBuffer.size() > kIVBufferSize) IVBuffer.erase(IVBuffer.begin());
}

void TOptionDescDdeFeed::SaveBufferData(DateTime present) {
  if (DdeBuffer.ColCount() <= 1 || DdeBuffer.RowCount() <= 2) return;
  const std::string s = FormatDateTime(present);
  const std::string archive = host_->DirectoryArchive();
  if (archive.empty()) throw FileError("Не задана папка архива доски опционов");
  const std::string dayFolder = archive + "/" + FormatDayFolder(DateOf(present));
  std::error_code error;
  std::filesystem::create_directories(dayFolder, error);
  if (error) throw FileError("Не удалось создать папку \"" + dayFolder + "\": " + error.message());
  std::string name = s;
  std::erase(name, ':');
  SaveStringGrid(DdeBuffer, dayFolder + "/" + name + ".txt");
  if (FCalculateIVolaty)
    WriteIVolatyFile(dayFolder + "/" + FormatDate(DateOf(present)) + "_iv.dat",
                     FormatDateKey(DateOf(present)));
}

void TOptionDescDdeFeed::WriteIVolatyFile(const std::string& fileName,
                                          const std::string& day) const {
  std::string text;
  for (const auto& [key, rec] : IVBuffer) {
    if (rec.DateString != day) continue;
    text += rec.DateString + "," + rec.TimeString + "," + DecimalText(rec.BaseActivePrice) + "," +
            DecimalText(rec.IVolatyValue) + "\r\n";
  }
  WriteFileAtomically(fileName, text);
}

double TOptionDescDdeFeed::GetIVolatyValueByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(IVBuffer.size())) return 0;
  const auto it = index == 0 ? std::prev(IVBuffer.end()) : std::next(IVBuffer.begin(), index);
  return it->second.IVolatyValue.ToDouble();
}

double TOptionDescDdeFeed::GetIVolatyValueByKey(const std::string& key) const {
  const auto it = IVBuffer.find(key);
  return it == IVBuffer.end() ? 0 : it->second.IVolatyValue.ToDouble();
}

}  // namespace varnelle
