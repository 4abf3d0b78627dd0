#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "CardState.h"
#include "Clock.h"
#include "DateTime.h"
#include "RiskGate.h"

namespace varnelle {

// Items of "Код инструмента"; the settings file stores the index.
inline constexpr std::array<std::string_view, 10> kSecurityCodes = {
    "MCXF.RTS", "MCXF.Si",   "MCXF.BR",   "MCXF.SBRF", "MCXF.GAZR",
    "MCXF.CNY", "MCXF.SPYF", "MCXF.GOLD", "MCXF.NG",   "DEREBIT.BTC"};

// Section of the settings file.
inline constexpr std::string_view kStrategySettingSection = "StrategySetting";

// The controls of "Параметры инструмента" with the values the form has before a file is read.
// The keys saved as whole numbers are held as the spin edits hold them and rounded on saving.
struct TStrategySettingValues {
  // "Общие"
  bool OptDescArchive = false;
  bool SaveToFile = false;
  bool LoadFromFile = false;
  double WhatIfDay = 0;
  double HvVolatyOffset = 0;
  bool CalculateIVolaty = false;
  // "Страйки и базовый актив "
  double BaseValue = 0;
  double Rate = 0;
  double ChartStep = 500;
  double Slippage = 250;
  double PriceStep = 1;
  int SecurityCode = 0;
  std::string OptPrefix = "RI";
  std::string BaseActiveClassCode = "SPBFUT";
  double StrikeStep = 2500;
  double LastStrike = 170000;
  double FirstStrike = 100000;
  // "Файлы и директории"
  std::string EquityHistory;
  std::string DataFolder = "data";
  std::string ArchiveDir;
  std::string WorkingDir;
  // "Обмен данными"
  std::string CandleTable = "CandleSeries";
  std::string OptPos = "FortsPosition";
  std::string OptDesc = "Desc_1";
  std::string WorkBook = "MCXF.RTS";
  bool StartDde = false;
  // "Риск-контроль"
  TRiskLimits Risk;
};

// One line per value of the file that could not be taken or per file that could not be
// read or written; the card writes them to its log.
using SettingsProblems = std::vector<std::string>;

// The settings of one strategy card and their file. A missing file is not an error: loading
// keeps the values as they are and saving writes nothing.
class TStrategySetting {
 public:
  // The card's clock and its stored controls; both outlive the settings.
  TStrategySetting(const Clock& clock, CardState& card) : clock_(clock), card_(card) {}

  // Remembers the file, then loads it.
  SettingsProblems Init(const std::string& fileName);
  SettingsProblems LoadSettings();
  SettingsProblems SaveSettings() const;

  const std::string& FileName() const { return fileName_; }
  TStrategySettingValues& Values() { return values_; }
  const TStrategySettingValues& Values() const { return values_; }
  CardState& Card() const { return card_; }

  // The text of "Код инструмента"; "" for an index outside the list.
  std::string GetBaseSecurity() const;
  double GetBaseValue() const { return values_.BaseValue; }
  // Only a positive price replaces the shown one.
  void SetBaseValue(double value);
  const std::string& GetWorkingDirectory() const { return values_.WorkingDir; }
  const std::string& GetOptionPrefix() const { return values_.OptPrefix; }
  // The slippage in points of the mini futures is a hundredth of the full one's.
  double GetBaseActiveSlippage(bool futuresMini) const;
  // The latest day before today, at most 150 days back, that has a day folder "yyyy.mm.dd"
  // in the archive folder; kZeroDate when there is none or no archive folder is set.
  Date GetBaseActiveCandlesDate() const;

 private:
  const Clock& clock_;
  CardState& card_;
  std::string fileName_;
  // The file was read with loss and could not be kept aside: it is never rewritten.
  bool keepFile_ = false;
  TStrategySettingValues values_;
};

}  // namespace varnelle
