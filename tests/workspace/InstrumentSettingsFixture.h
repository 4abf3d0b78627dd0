#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CardState.h"
#include "Clock.h"
#include "IniFile.h"
#include "InstrumentSettings.h"
#include "InstrumentSettingsFile.h"
#include "TempFolder.h"

namespace varnelle::test_support {

// The values as saving would write them, for comparing whole sets of values.
inline std::string SavedText(const TStrategySetting& settings) {
  IniFile ini;
  WriteStrategySetting(ini, settings.Values(), settings.Card());
  return ini.Text();
}

inline std::string SavedValue(const TStrategySetting& settings, const char* key) {
  return IniFile::Parse(SavedText(settings)).GetString("StrategySetting", key).value_or("?");
}

// A card's settings on 05.03.2024 10:30 with its file "RTS.ini" in a fresh folder.
class InstrumentSettingsTest : public testing::Test {
 protected:
  std::string Write(const std::string& text) { return folder.Write("RTS.ini", text); }

  TempFolder folder;
  ManualClock clock{MakeDateTime(MakeDate(2024, 3, 5), 10, 30)};
  CardState card;
  TStrategySetting settings{clock, card};
};

}  // namespace varnelle::test_support
