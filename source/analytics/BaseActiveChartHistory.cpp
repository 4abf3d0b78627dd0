#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_map>

#include "BaseActiveChart.h"
#include "StringUtils.h"
#include "TextFile.h"

namespace varnelle {

namespace {

namespace fs = std::filesystem;

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The first fields of a line, as views into it: a hundred days are some 83 000 lines.
struct Fields {
  static constexpr std::size_t kMax = 9;
  std::array<std::string_view, kMax> at{};
  std::size_t count = 0;
};

Fields SplitLine(std::string_view line) {
  Fields f;
  while (f.count < Fields::kMax) {
    const std::size_t comma = line.find(',');
    f.at[f.count++] = line.substr(0, comma);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return f;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// yyyymmdd and the hhmm that a time text begins with, as one number; -1 when unreadable.
std::int64_t MinuteKey(std::string_view date, std::string_view time) {
  if (date.size() != 8 || time.size() < 4 || !AllDigits(date) || !AllDigits(time.substr(0, 4)))
    return -1;
  std::int64_t key = 0;
  for (char c : date) key = key * 10 + (c - '0');
  for (char c : time.substr(0, 4)) key = key * 10 + (c - '0');
  return key;
}

// The day's implied volatility by minute: the file starts when the card started and may
// run a minute behind the base file, so lines are matched by date and time, not by place.
std::unordered_map<std::int64_t, double> VolatyByMinute(const std::vector<std::string>& lines,
                                                        int& bad) {
  std::unordered_map<std::int64_t, double> volaty;
  volaty.reserve(lines.size());
  for (const std::string& line : lines) {
    const Fields f = SplitLine(line);
    const std::int64_t key = f.count >= 4 ? MinuteKey(f.at[0], f.at[1]) : -1;
    try {
      if (key < 0) throw std::invalid_argument("no minute");
      volaty[key] = StringToFloat(f.at[3]);
    } catch (const std::exception&) {
      ++bad;
    }
  }
  return volaty;
}

// The archive days, oldest first: the day folders found walking back from the day before
// `date`, and `date` itself, that hold a base file.
std::vector<Date> ArchiveDays(Date date, const fs::path& archive) {
  std::vector<Date> days;
  int folders = 0;
  for (int back = 1; back <= TBaseActiveChartController::kWalkLimit &&
                     folders < TBaseActiveChartController::kHistoryLength;
       ++back) {
    const Date day = date - std::chrono::days(back);
    if (!IsDirectory(archive / FormatDayFolder(day))) continue;
    ++folders;
    days.insert(days.begin(), day);
  }
  days.push_back(date);
  std::erase_if(days, [&](Date day) {
    return !IsFile(archive / FormatDayFolder(day) / (FormatDate(day) + "_base.dat"));
  });
  return days;
}

}  // namespace

THistoryLoadResult TBaseActiveChartController::LoadHistory(Date date,
                                                           const std::string& archiveDir) {
  ClearCharts();
  THistoryLoadResult result;
  if (archiveDir.empty()) return result;
  const std::vector<Date> days = ArchiveDays(date, archiveDir);
  result.ArchiveDays = static_cast<int>(days.size());
  // The days before the drawn ones only fill the HV window. They are counted in archive
  // days, so an archive with a folder every calendar day draws as many bars as one without
  // weekends.
  const std::size_t firstBarDay = days.size() > kBarDays ? days.size() - kBarDays : 0;
  for (std::size_t k = 0; k < days.size(); ++k)
    LoadDay((fs::path(archiveDir) / FormatDayFolder(days[k])).string(), days[k], k >= firstBarDay);
  result.Minutes = static_cast<std::int64_t>(FMinutePrices.size());
  return result;
}

void TBaseActiveChartController::LoadDay(const std::string& folder, Date day, bool addBars) {
  const std::string base = folder + "/" + FormatDate(day) + "_base.dat";
  const std::string iv = folder + "/" + FormatDate(day) + "_iv.dat";
  std::vector<std::string> baseLines, ivLines;
  try {
    baseLines = ReadTextLines(base);
    if (IsFile(iv)) ivLines = ReadTextLines(iv);
  } catch (const std::exception& e) {
    if (FLog) FLog(e.what());
    return;
  }
  // A missing or short volatility file still loads the day's prices, with volatility 0
  // for the minutes it lacks.
  if (baseLines.size() != ivLines.size() || baseLines.empty() || ivLines.empty())
    if (FLog) FLog("Ошибка в данных - " + base + " | " + iv);
  int bad = 0;
  const std::unordered_map<std::int64_t, double> volaty = VolatyByMinute(ivLines, bad);
  for (const std::string& line : baseLines) {
    const Fields f = SplitLine(line);
    const std::int64_t key = f.count >= 8 ? MinuteKey(f.at[2], f.at[3]) : -1;
    double price = 0;
    try {
      if (key < 0) throw std::invalid_argument("no minute");
      price = StringToFloat(StripTrailingZeros(f.at[7]));
    } catch (const std::exception&) {
      ++bad;
      continue;
    }
    const auto found = volaty.find(key);
    const std::string_view date = f.at[2];
    std::string label;
    label.reserve(11 + f.at[3].size());
    label.append(date.substr(6, 2)).append(".").append(date.substr(4, 2)).append(".");
    label.append(date.substr(0, 4)).append(" ").append(f.at[3]);
    AddPoint(price, found == volaty.end() ? 0 : found->second, label, addBars);
  }
  if (bad > 0 && FLog)
    FLog("Строк с ошибками пропущено: " + std::to_string(bad) + " - " + base + " | " + iv);
}

}  // namespace varnelle
