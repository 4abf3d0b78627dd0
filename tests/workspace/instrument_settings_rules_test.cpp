/*
 * Checks how TStrategySetting reads, reports and writes its values. The tests cover the parsing
 * rules of each value kind, and problems that name both file and key. They also cover an
 * unreadable file, rounding of whole-number keys on save, unscaled pane sizes, the getters, and
 * the candles date picked from archive folders. SavedValue gives the text saving would write for a
 * key, so the tests compare what the settings hold in the file's own form.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "InstrumentSettings.h"
#include "InstrumentSettingsFixture.h"

namespace varnelle {
namespace {

using test_support::InstrumentSettingsTest;
using test_support::SavedValue;

TEST_F(InstrumentSettingsTest, ValuesThatDoNotReadKeepTheDefaultAndAreReported) {
  // taken is what saving writes after the read: the parsed value or the key's default. reported
  // says whether exactly one problem is returned. An empty boolean is reported, though an empty
  // number is not. A strike step of zero quietly falls back to 2500. Security codes 12 and -1 fall
  // outside the accepted range and fall back to 0.
  const struct {
    const char* key;
    const char* raw;
    const char* taken;  // as saving writes the value taken
    bool reported;
  } cases[] = {
      {"Rate", "abc", "0", true},
      {"ChartStep", "12x", "250", true},
      {"PriceStep", "NAN", "1", true},
      {"PriceStep", "1.5", "1,5", false},  // either decimal mark
      {"BaseDeviation", "1 000,5", "1000,5", false},
      {"WhatIfDay", "2,5", "3", true},  // not 25, as the tolerant integer reader would give
      {"FirstStrike", "99999999999", "100000", true},
      {"WhatIfDay", "", "3", false},  // an empty number is an absent one
      {"SecurityCode", "12", "0", true},
      {"SecurityCode", "-1", "0", true},
      {"SecurityCode", "3", "3", false},
      {"StrikeStep", "0", "2500", false},
      {"StrikeStep", "0,000", "2500", false},
      {"StrikeStep", "50", "50", false},
      {"StartDde", "TRUE", "TRUE", false},
      {"StartDde", "FALSE", "FALSE", false},
      {"StartDde", "true", "FALSE", true},  // only exactly "TRUE" is on
      {"StartDde", "1", "FALSE", true},
      {"LoadFromFile", "", "FALSE", true},
  };
  for (const auto& c : cases) {
    const std::string file =
        Write(std::string("[StrategySetting]\r\n") + c.key + "=" + c.raw + "\r\n");
    // A fresh card and settings for every case, so no earlier value leaks into the next.
    CardState caseCard;
    TStrategySetting caseSettings(clock, caseCard);
    const SettingsProblems problems = caseSettings.Init(file);
    const std::string where = std::string(c.key) + "=" + c.raw;
    EXPECT_EQ(SavedValue(caseSettings, c.key), c.taken) << where;
    // Stops the case before problems[0] is read when the count is wrong.
    ASSERT_EQ(problems.size(), c.reported ? 1u : 0u) << where;
    if (c.reported) {
      EXPECT_NE(problems[0].find(file), std::string::npos) << problems[0];
      EXPECT_NE(problems[0].find(std::string("\"") + c.key + "\""), std::string::npos)
          << problems[0];
    }
  }
}

TEST_F(InstrumentSettingsTest, UnreadableFileIsReportedAndChangesNothing) {
  const std::string path = folder.File("RTS.ini");
  std::filesystem::create_directory(path);  // exists, but is no file
  const SettingsProblems loaded = settings.Init(path);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_NE(loaded[0].find("не прочитаны"), std::string::npos) << loaded[0];
  // The failed read leaves the defaults in place, for example the "RI" prefix.
  EXPECT_EQ(settings.Values().OptPrefix, "RI");
  // Saving to the same path fails as well, is reported, and leaves the directory as it was.
  const SettingsProblems saved = settings.SaveSettings();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_NE(saved[0].find("не сохранены"), std::string::npos) << saved[0];
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(InstrumentSettingsTest, WholeNumberKeysAreSavedRoundedHalfToEven) {
  // Member pointers let one loop set different fields. Ties go to the even neighbour: 1.5 and 2.5
  // both give 2, 3.5 gives 4, 0.5 gives 0, 170001.5 gives 170002 and 100000.5 gives 100000.
  const struct {
    const char* key;
    double TStrategySettingValues::*field;
    double value;
    const char* saved;
  } dialog[] = {
      {"HvVolatyOffset", &TStrategySettingValues::HvVolatyOffset, 1.5, "2"},
      {"HvVolatyOffset", &TStrategySettingValues::HvVolatyOffset, 2.5, "2"},
      {"HvVolatyOffset", &TStrategySettingValues::HvVolatyOffset, 3.5, "4"},
      {"Rate", &TStrategySettingValues::Rate, 7.25, "7"},
      {"WhatIfDay", &TStrategySettingValues::WhatIfDay, 0.5, "0"},
      {"LastStrike", &TStrategySettingValues::LastStrike, 170001.5, "170002"},
      {"FirstStrike", &TStrategySettingValues::FirstStrike, 100000.5, "100000"},
  };
  for (const auto& c : dialog) {
    settings.Values().*c.field = c.value;
    EXPECT_EQ(SavedValue(settings, c.key), c.saved) << c.key << " " << c.value;
  }
  // VolatyOffset is taken from the card, not from the values, and -2.5 rounds to -2.
  card.VolatyOffset = -2.5;
  EXPECT_EQ(SavedValue(settings, "VolatyOffset"), "-2");
}

TEST_F(InstrumentSettingsTest, PaneSizesAreSavedUnscaledAndLoadedAsStored) {
  const struct {
    double scale;
    int size;
    const char* saved;
  } cases[] = {{1, 850, "850"}, {1.5, 850, "567"}, {2, 125, "62"}, {0, 300, "300"}};
  for (const auto& c : cases) {
    card.ScaleFactor = c.scale;
    card.PcHeight = card.PcTerminalHeight = card.StrategyTreeWidth = c.size;
    for (const char* key : {"pc_Height", "pcTerminal_Height", "StrategyTree_Width"})
      EXPECT_EQ(SavedValue(settings, key), c.saved) << key << " at " << c.scale;
  }
  card.ScaleFactor = 2;
  // Loading does not apply the scale: the stored 400 arrives as is at scale 2.
  settings.Init(Write("[StrategySetting]\r\npc_Height=400\r\n"));
  EXPECT_EQ(card.PcHeight, 400);
}

TEST_F(InstrumentSettingsTest, GettersOfBaseValueSlippageAndSecurity) {
  settings.Values().Slippage = 250;
  // With the flag set, the slippage is divided by 100, so 250 gives 2.5.
  EXPECT_EQ(settings.GetBaseActiveSlippage(false), 250);
  EXPECT_EQ(settings.GetBaseActiveSlippage(true), 2.5);
  const struct {
    double offered;
    double shown;
  } prices[] = {{98650, 98650}, {0, 98650}, {-5, 98650}, {98700.5, 98700.5}};
  for (const auto& p : prices) {
    settings.SetBaseValue(p.offered);
    EXPECT_EQ(settings.GetBaseValue(), p.shown) << p.offered;
  }
  settings.Values().SecurityCode = 9;
  EXPECT_EQ(settings.GetBaseSecurity(), "DEREBIT.BTC");
  // A code beyond the known list gives an empty security.
  settings.Values().SecurityCode = 10;
  EXPECT_EQ(settings.GetBaseSecurity(), "");
}

TEST_F(InstrumentSettingsTest, CandlesDateIsTheLatestArchiveDayBeforeToday) {
  // The answer is the latest folder named year.month.day that lies before today and at most 150
  // days back. Today's folder, files with such names and other name forms do not count; none means
  // no such folder was found.
  const Date none = kZeroDate;
  const struct {
    const char* name;
    std::vector<const char*> folders;
    std::vector<const char*> files;
    Date expected;
  } cases[] = {
      {"yesterday missing", {"2024.03.03", "2024.03.01"}, {}, MakeDate(2024, 3, 3)},
      {"today does not count", {"2024.03.05", "2024.02.29"}, {}, MakeDate(2024, 2, 29)},
      {"a file is no day folder", {"2024.03.01"}, {"2024.03.04"}, MakeDate(2024, 3, 1)},
      {"150 days back", {"2023.10.07"}, {}, MakeDate(2023, 10, 7)},
      {"151 days back", {"2023.10.06"}, {}, none},
      {"other names", {"2024-03-04", "04.03.2024"}, {}, none},
      {"empty archive", {}, {}, none},
  };
  for (const auto& c : cases) {
    test_support::TempFolder archive;
    for (const char* name : c.folders) std::filesystem::create_directory(archive.File(name));
    for (const char* name : c.files) archive.Write(name, "");
    settings.Values().ArchiveDir = archive.Path().string();
    EXPECT_EQ(settings.GetBaseActiveCandlesDate(), c.expected) << c.name;
  }
  // Over the turn of the year, and without an archive folder set.
  test_support::TempFolder archive;
  std::filesystem::create_directory(archive.File("2023.12.31"));
  settings.Values().ArchiveDir = archive.Path().string();
  // On the first day of a year, the previous day's folder in the year before still counts.
  clock.Set(MakeDateTime(MakeDate(2024, 1, 1), 0, 0));
  EXPECT_EQ(settings.GetBaseActiveCandlesDate(), MakeDate(2023, 12, 31));
  settings.Values().ArchiveDir.clear();
  EXPECT_EQ(settings.GetBaseActiveCandlesDate(), none);
}

}  // namespace
}  // namespace varnelle
