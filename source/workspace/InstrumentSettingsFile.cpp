/*
 * Maps the card's settings to keys of the StrategySetting section of an ini file and back.
 * ReadStrategySetting reads every key through a KeyReader, which falls back to the given default
 * for a missing key and reports each value it cannot take. WriteStrategySetting sets the same keys
 * through a KeyWriter in a matching format. Some keys go into the card's state rather than the
 * dialog's values. The risk limits have their own pair of functions.
 */
#include "InstrumentSettingsFile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

bool IsNanText(std::string_view text) {
  // OR-ing 0x20 lowercases an ASCII letter, so any mix of cases of the three letters matches.
  return text.size() == 3 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'a' &&
         (text[2] | 0x20) == 'n';
}

std::optional<double> ReadFloat(std::string_view text) {
  // The tolerant reader takes "NAN" for 0; a setting that says NAN says nothing.
  if (IsNanText(text)) return std::nullopt;
  try {
    return StringToFloat(text);
  } catch (const ConvertError&) {
    // Text that does not convert gives nothing, and the reader then reports it and takes the
    // default.
    return std::nullopt;
  }
}

// Decimal digits with an optional minus, as the program writes them. The tolerant StringToInt
// would read "2,5" as 25.
std::optional<int> ReadWholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Anything after the digits makes stop short of end: "2,5" stops at the comma and is rejected,
  // and so do a leading plus sign and spaces.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The keys of one section, with their defaults and the report of values that do not read.
class KeyReader {
 public:
  KeyReader(const IniFile& ini, const std::string& fileName, SettingsProblems& problems)
      : ini_(ini), fileName_(fileName), problems_(problems) {}

  std::string Text(std::string_view key, std::string_view absent) const {
    // Only a missing key takes the default; an empty value is kept as empty text.
    return Raw(key).value_or(std::string(absent));
  }

  // Only "TRUE" is on, as in the Windows program; other texts are reported.
  bool Boolean(std::string_view key, bool absent) const {
    const std::optional<std::string> raw = Raw(key);
    if (!raw) return absent;
    // Any other text is reported and read as off.
    if (*raw != "TRUE" && *raw != "FALSE") Report(key, *raw, "не \"TRUE\" и не \"FALSE\"", "FALSE");
    return *raw == "TRUE";
  }

  // An empty value counts as absent, as in the Windows program.
  double Float(std::string_view key, double absent) const {
    const std::optional<std::string> raw = Raw(key);
    if (!raw || raw->empty()) return absent;
    const std::optional<double> value = ReadFloat(*raw);
    // The report names the default that is taken instead.
    if (!value) Report(key, *raw, "не число", FormatGeneral(absent));
    return value.value_or(absent);
  }

  int Integer(std::string_view key, int absent) const {
    const std::optional<std::string> raw = Raw(key);
    // Example: an empty "WhatIfDay" quietly gives 3, while "3.0" is reported and also gives 3.
    if (!raw || raw->empty()) return absent;
    const std::optional<int> value = ReadWholeNumber(*raw);
    if (!value) Report(key, *raw, "не целое число", FormatInt(absent));
    return value.value_or(absent);
  }

  // A limit: a negative one is reported and takes the default (0 switches a limit off).
  template <typename Number>
  Number Limit(std::string_view key, Number absent) const {
    Number value = absent;
    if constexpr (std::is_integral_v<Number>)
      value = Integer(key, absent);
    else
      value = Float(key, absent);
    // A value that did not read has already been reported and replaced by the default, which is
    // not negative, so it is not reported a second time.
    if (value >= 0) return value;
    // The template type follows the default: int fields read as whole numbers, double fields as
    // floats.
    Report(key, FormatGeneral(value), "отрицательное", FormatGeneral(absent));
    return absent;
  }

  // A list index; one outside the list takes the first item.
  int ItemIndex(std::string_view key, int count) const {
    // Unreadable text is reported by Integer and gives 0, which is inside the list, so it is not
    // reported again.
    const int index = Integer(key, 0);
    if (index >= 0 && index < count) return index;
    // Example: with 10 items a stored 12 is reported and the first item is used.
    Report(key, FormatInt(index), "вне списка", "0");
    return 0;
  }

 private:
  std::optional<std::string> Raw(std::string_view key) const {
    return ini_.GetString(kStrategySettingSection, key);
  }
  void Report(std::string_view key, const std::string& value, const std::string& what,
              const std::string& taken) const {
    problems_.push_back("Настройки \"" + fileName_ + "\": значение \"" + value + "\" ключа \"" +
                        std::string(key) + "\" " + what + ", взято " + taken);
  }

  const IniFile& ini_;
  const std::string& fileName_;
  SettingsProblems& problems_;
};

class KeyWriter {
 public:
  explicit KeyWriter(IniFile& ini) : ini_(ini) {}
  void Text(std::string_view key, const std::string& value) {
    ini_.SetString(kStrategySettingSection, key, value);
  }
  // These are the only two texts that Boolean reads without a report.
  void Boolean(std::string_view key, bool value) { Text(key, value ? "TRUE" : "FALSE"); }
  void Float(std::string_view key, double value) { Text(key, FormatGeneral(value)); }
  // Halves go to the even neighbour: 2.5 is stored as 2, 3.5 as 4.
  void Integer(std::string_view key, double value) { Text(key, FormatInt(RoundToInt64(value))); }

 private:
  IniFile& ini_;
};

// Keys of the tab "Риск-контроль"; a file written before it has none and reads the defaults.
void ReadRiskLimits(const KeyReader& r, TRiskLimits& risk) {
  // Each limit's default is its value in a default-built TRiskLimits.
  const TRiskLimits d;
  risk.MaxOrderQtty = r.Limit("RiskMaxOrderQtty", d.MaxOrderQtty);
  risk.MaxContractPosition = r.Limit("RiskMaxContractPosition", d.MaxContractPosition);
  risk.MaxStrategyPosition = r.Limit("RiskMaxStrategyPosition", d.MaxStrategyPosition);
  risk.TheorBandPercent = r.Limit("RiskTheorBandPercent", d.TheorBandPercent);
  risk.LastBandPercent = r.Limit("RiskLastBandPercent", d.LastBandPercent);
  risk.MaxOrdersPerMinute = r.Limit("RiskMaxOrdersPerMinute", d.MaxOrdersPerMinute);
  risk.MaxCancelsPerMinute = r.Limit("RiskMaxCancelsPerMinute", d.MaxCancelsPerMinute);
  risk.MaxDailyLoss = r.Limit("RiskMaxDailyLoss", d.MaxDailyLoss);
}

void WriteRiskLimits(KeyWriter& w, const TRiskLimits& risk) {
  // An int field converts to double here and comes back unchanged from the rounding.
  w.Integer("RiskMaxOrderQtty", risk.MaxOrderQtty);
  w.Integer("RiskMaxContractPosition", risk.MaxContractPosition);
  w.Integer("RiskMaxStrategyPosition", risk.MaxStrategyPosition);
  w.Float("RiskTheorBandPercent", risk.TheorBandPercent);
  w.Float("RiskLastBandPercent", risk.LastBandPercent);
  w.Integer("RiskMaxOrdersPerMinute", risk.MaxOrdersPerMinute);
  w.Integer("RiskMaxCancelsPerMinute", risk.MaxCancelsPerMinute);
  w.Float("RiskMaxDailyLoss", risk.MaxDailyLoss);
}

}  // namespace

void ReadStrategySetting(const IniFile& ini, const std::string& fileName, TStrategySettingValues& v,
                         CardState& card, SettingsProblems& problems) {
  const KeyReader r(ini, fileName, problems);
  // Missing keys take the defaults given here rather than the values the form starts with; for
  // example, a missing ChartStep reads as 250 against the form's 500.
  v.WorkingDir = r.Text("WorkingDir", "");
  v.ArchiveDir = r.Text("ArchiveDir", "");
  v.DataFolder = r.Text("DataFolder", "");
  v.EquityHistory = r.Text("EquityHistory", "");
  v.LoadFromFile = r.Boolean("LoadFromFile", true);
  v.SaveToFile = r.Boolean("SaveToFile", true);
  v.OptDescArchive = r.Boolean("OptDescArchive", false);
  v.StartDde = r.Boolean("StartDde", true);
  card.ShowExpGtaph = r.Boolean("ShowExpGtaph", true);
  // The price goes both to the values shown by the dialog and to the card.
  v.BaseValue = card.BaseValue = r.Float("BaseValue", 0);
  card.BaseDeviation = r.Float("BaseDeviation", 1);
  card.HistoryVolDeviation = r.Float("HistoryVolDeviation", 5);
  card.OptionVolDeviation = r.Float("OptionVolDeviation", 5);
  // Keys read as whole numbers are stored in double fields and are rounded again on saving.
  v.WhatIfDay = r.Integer("WhatIfDay", 3);
  v.HvVolatyOffset = r.Integer("HvVolatyOffset", 0);
  card.VolatyOffset = r.Integer("VolatyOffset", 0);
  v.WorkBook = r.Text("WorkBook", "");
  v.OptDesc = r.Text("OptDesc", "");
  v.OptPos = r.Text("OptPos", "");
  v.CandleTable = r.Text("CandleTable", "");
  v.StrikeStep = r.Float("StrikeStep", 2500);
  if (v.StrikeStep == 0) v.StrikeStep = 2500;  // a zero step would make no strike list
  v.LastStrike = r.Integer("LastStrike", 100000);
  v.FirstStrike = r.Integer("FirstStrike", 100000);
  v.ChartStep = r.Float("ChartStep", 250);
  v.PriceStep = r.Float("PriceStep", 1);
  v.Slippage = r.Float("Slippage", 0);
  v.Rate = r.Integer("Rate", 0);
  v.OptPrefix = r.Text("OptPrefix", "");
  v.BaseActiveClassCode = r.Text("BaseActiveClassCode", "");
  // The index is checked against the list, so GetBaseSecurity and the combo get a valid item.
  v.SecurityCode = r.ItemIndex("SecurityCode", static_cast<int>(kSecurityCodes.size()));
  v.CalculateIVolaty = r.Boolean("CalculateIVolaty", false);
  card.SgColWidth = r.Text("SgColWidth", "");
  card.SgPortfelColWidth = r.Text("SgPortfelColWidth", "");
  card.OrderListColWidth = r.Text("OrderListColWidth", "");
  card.StatusTableColWidth = r.Text("StatusTableColWidth", "");
  // Heights and widths are stored unscaled; the writer divides them by the card's scale.
  card.PcHeight = r.Integer("pc_Height", 850);
  card.PcTerminalHeight = r.Integer("pcTerminal_Height", 100);
  card.StrategyTreeWidth = r.Integer("StrategyTree_Width", 200);
  ReadRiskLimits(r, v.Risk);
}

void WriteStrategySetting(IniFile& ini, const TStrategySettingValues& v, const CardState& card) {
  KeyWriter w(ini);
  w.Text("WorkingDir", v.WorkingDir);
  w.Text("ArchiveDir", v.ArchiveDir);
  w.Text("DataFolder", v.DataFolder);
  w.Text("EquityHistory", v.EquityHistory);
  w.Boolean("LoadFromFile", v.LoadFromFile);
  w.Boolean("SaveToFile", v.SaveToFile);
  w.Boolean("OptDescArchive", v.OptDescArchive);
  w.Boolean("StartDde", v.StartDde);
  // These card fields are written from the card, so edits made in the card reach the file even
  // though the dialog never shows them.
  w.Boolean("ShowExpGtaph", card.ShowExpGtaph);
  w.Float("BaseValue", card.BaseValue);
  w.Float("BaseDeviation", card.BaseDeviation);
  w.Float("HistoryVolDeviation", card.HistoryVolDeviation);
  w.Float("OptionVolDeviation", card.OptionVolDeviation);
  w.Integer("WhatIfDay", v.WhatIfDay);
  w.Integer("HvVolatyOffset", v.HvVolatyOffset);
  w.Integer("VolatyOffset", card.VolatyOffset);
  w.Text("WorkBook", v.WorkBook);
  w.Text("OptDesc", v.OptDesc);
  w.Text("OptPos", v.OptPos);
  w.Text("CandleTable", v.CandleTable);
  w.Float("StrikeStep", v.StrikeStep);
  w.Integer("LastStrike", v.LastStrike);
  w.Integer("FirstStrike", v.FirstStrike);
  w.Float("ChartStep", v.ChartStep);
  w.Float("PriceStep", v.PriceStep);
  w.Float("Slippage", v.Slippage);
  w.Integer("Rate", v.Rate);
  w.Text("OptPrefix", v.OptPrefix);
  w.Text("BaseActiveClassCode", v.BaseActiveClassCode);
  w.Integer("SecurityCode", v.SecurityCode);
  w.Boolean("CalculateIVolaty", v.CalculateIVolaty);
  w.Text("SgColWidth", card.SgColWidth);
  w.Text("SgPortfelColWidth", card.SgPortfelColWidth);
  w.Text("OrderListColWidth", card.OrderListColWidth);
  w.Text("StatusTableColWidth", card.StatusTableColWidth);
  // A scale that is not a positive number would store nonsense; the sizes go unscaled then.
  const double scale = card.ScaleFactor > 0 ? card.ScaleFactor : 1;
  // Example: a height of 1275 at scale 1.5 is stored as 850.
  w.Integer("pc_Height", card.PcHeight / scale);
  w.Integer("pcTerminal_Height", card.PcTerminalHeight / scale);
  w.Integer("StrategyTree_Width", card.StrategyTreeWidth / scale);
  WriteRiskLimits(w, v.Risk);
}

}  // namespace varnelle
