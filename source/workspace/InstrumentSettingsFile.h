#pragma once

#include <string>

#include "CardState.h"
#include "IniFile.h"
#include "InstrumentSettings.h"

namespace varnelle {

// Every key of section "StrategySetting", in the Windows program's order. An absent key
// takes its default; a value that does not read keeps the default and adds a line to
// `problems` naming `fileName`.
void ReadStrategySetting(const IniFile& ini, const std::string& fileName,
                         TStrategySettingValues& values, CardState& card,
                         SettingsProblems& problems);

void WriteStrategySetting(IniFile& ini, const TStrategySettingValues& values,
                          const CardState& card);

}  // namespace varnelle
