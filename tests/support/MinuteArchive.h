#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DateTime.h"

namespace varnelle::test_support {

// One archive day as the candle feed and the board feed write it: minute k of the day is
// FirstMinute + k minutes after midnight.
struct ArchiveDayPlan {
  int Minutes = 60;
  int FirstMinute = 10 * 60;
  std::function<double(int)> Price = [](int) { return 100.0; };
  bool WriteIv = true;
  int IvFrom = 0;  // the volatility file's first minute: it starts when the card started
  std::function<double(int)> Volaty = [](int) { return 30.0; };
};

inline std::string ArchiveDayFolder(const std::filesystem::path& archive, Date day) {
  return (archive / FormatDayFolder(day)).string();
}

inline std::string ArchiveNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

inline void WriteArchiveDay(const std::filesystem::path& archive, Date day,
                            const ArchiveDayPlan& plan) {
  const std::filesystem::path folder = ArchiveDayFolder(archive, day);
  std::filesystem::create_directories(folder);
  std::ofstream base(folder / (FormatDate(day) + "_base.dat"), std::ios::binary);
  std::ofstream iv;
  if (plan.WriteIv) iv.open(folder / (FormatDate(day) + "_iv.dat"), std::ios::binary);
  const std::string date = FormatDateKey(day);
  for (int k = 0; k < plan.Minutes; ++k) {
    const int minute = plan.FirstMinute + k;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d00", minute / 60, minute % 60);
    const std::string price = ArchiveNumber(plan.Price(k));
    base << "RI,1," << date << "," << time << "," << price << "," << price << "," << price << ","
         << price << ",1\r\n";
    if (plan.WriteIv && k >= plan.IvFrom)
      iv << date << "," << time << "," << price << "," << ArchiveNumber(plan.Volaty(k)) << "\r\n";
  }
}

}  // namespace varnelle::test_support
