#include "InstrumentSettings.h"

#include <filesystem>

#include "Errors.h"
#include "IniFile.h"
#include "InstrumentSettingsFile.h"
#include "TextFile.h"

namespace varnelle {

namespace {

constexpr int kCandlesDaysBack = 150;

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

SettingsProblems TStrategySetting::Init(const std::string& fileName) {
  fileName_ = fileName;
  return LoadSettings();
}

SettingsProblems TStrategySetting::LoadSettings() {
  SettingsProblems problems;
  keepFile_ = false;
  if (!FileExists(fileName_)) return problems;
  std::size_t lost = 0;
  try {
    ReadStrategySetting(IniFile::Read(fileName_, &lost), fileName_, values_, card_, problems);
  } catch (const FileError& error) {
    problems.push_back("Настройки \"" + fileName_ + "\" не прочитаны: " + error.what());
    return problems;
  }
  // Saving rewrites the file from what was read, so what could not be read is kept aside.
  if (lost == 0) return problems;
  try {
    problems.push_back(DamagedCopyText(fileName_, lost, KeepDamagedCopy(fileName_, clock_.Now())));
  } catch (const FileError& error) {
    keepFile_ = true;
    problems.push_back("Настройки \"" + fileName_ + "\" прочитаны с потерями, копия не сделана (" +
                       error.what() + "): файл не будет перезаписан");
  }
  return problems;
}

SettingsProblems TStrategySetting::SaveSettings() const {
  // The card's file is made by the trader, never here: a card opened from a file that has
  // since gone away must not bring it back.
  if (!FileExists(fileName_)) return {};
  if (keepFile_) return {"Настройки \"" + fileName_ + "\" не сохранены: файл прочитан с потерями"};
  try {
    // Read first so that the file's other sections and keys survive the rewrite.
    IniFile ini = IniFile::Read(fileName_);
    WriteStrategySetting(ini, values_, card_);
    ini.Write(fileName_);
  } catch (const FileError& error) {
    return {"Настройки \"" + fileName_ + "\" не сохранены: " + error.what()};
  }
  return {};
}

std::string TStrategySetting::GetBaseSecurity() const {
  const int index = values_.SecurityCode;
  if (index < 0 || index >= static_cast<int>(kSecurityCodes.size())) return "";
  return std::string(kSecurityCodes[index]);
}

void TStrategySetting::SetBaseValue(double value) {
  if (value > 0) values_.BaseValue = value;
}

double TStrategySetting::GetBaseActiveSlippage(bool futuresMini) const {
  return futuresMini ? values_.Slippage / 100 : values_.Slippage;
}

Date TStrategySetting::GetBaseActiveCandlesDate() const {
  // An empty setting would test folders relative to wherever the program was started.
  if (values_.ArchiveDir.empty()) return kZeroDate;
  const std::filesystem::path archive(values_.ArchiveDir);
  const Date today = clock_.Today();
  for (int back = 1; back <= kCandlesDaysBack; ++back) {
    const Date day = today - std::chrono::days(back);
    std::error_code error;
    if (std::filesystem::is_directory(archive / FormatDayFolder(day), error)) return day;
  }
  return kZeroDate;
}

}  // namespace varnelle
