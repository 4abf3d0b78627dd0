/*
 * Tests loading and saving an instrument's strategy settings file through TStrategySetting, set up
 * by the InstrumentSettingsTest fixture, which supplies `settings`, the CardState `card` it writes
 * display values into, a temporary `folder` and `Write`. A missing file leaves the form defaults
 * in place, and saving never creates the file. A present file gives absent keys their own
 * defaults, which are listed in kAbsentKeysText. Decimals are read and written with a comma.
 * Saving reproduces a full file byte for byte, with unknown sections and keys kept. Windows-1251
 * input is rewritten as UTF-8 with CRLF line ends.
 */
#include "InstrumentSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "InstrumentSettingsFixture.h"
#include "TextEncoding.h"

namespace varnelle {
namespace {

using test_support::InstrumentSettingsTest;
using test_support::SavedText;
using test_support::TempFolder;

// Every key as the file holds it when none of them was in the file.
const char* const kAbsentKeysText =
    "[StrategySetting]\r\n"
    "WorkingDir=\r\nArchiveDir=\r\nDataFolder=\r\nEquityHistory=\r\n"
    "LoadFromFile=TRUE\r\nSaveToFile=TRUE\r\nOptDescArchive=FALSE\r\nStartDde=TRUE\r\n"
    "ShowExpGtaph=TRUE\r\n"
    "BaseValue=0\r\nBaseDeviation=1\r\nHistoryVolDeviation=5\r\nOptionVolDeviation=5\r\n"
    "WhatIfDay=3\r\nHvVolatyOffset=0\r\nVolatyOffset=0\r\n"
    "WorkBook=\r\nOptDesc=\r\nOptPos=\r\nCandleTable=\r\n"
    "StrikeStep=2500\r\nLastStrike=100000\r\nFirstStrike=100000\r\n"
    "ChartStep=250\r\nPriceStep=1\r\nSlippage=0\r\nRate=0\r\n"
    "OptPrefix=\r\nBaseActiveClassCode=\r\nSecurityCode=0\r\nCalculateIVolaty=FALSE\r\n"
    "SgColWidth=\r\nSgPortfelColWidth=\r\nOrderListColWidth=\r\nStatusTableColWidth=\r\n"
    "pc_Height=850\r\npcTerminal_Height=100\r\nStrategyTree_Width=200\r\n"
    "RiskMaxOrderQtty=100\r\nRiskMaxContractPosition=1000\r\nRiskMaxStrategyPosition=500\r\n"
    "RiskTheorBandPercent=100\r\nRiskLastBandPercent=50\r\nRiskMaxOrdersPerMinute=60\r\n"
    "RiskMaxCancelsPerMinute=120\r\nRiskMaxDailyLoss=0\r\n";

// Every key with a value unlike its default, amid a section and a key we do not know.
const char* const kFullText =
    "[Window]\r\nLeft=10\r\n\r\n"
    "[StrategySetting]\r\n"
    "WorkingDir=/home/trader/rts\r\nArchiveDir=/home/trader/archive\r\nDataFolder=rts\r\n"
    "EquityHistory=/home/trader/equity.txt\r\n"
    "LoadFromFile=FALSE\r\nSaveToFile=FALSE\r\nOptDescArchive=TRUE\r\nStartDde=FALSE\r\n"
    "ShowExpGtaph=FALSE\r\n"
    "BaseValue=98650,5\r\nBaseDeviation=1,5\r\nHistoryVolDeviation=4,25\r\n"
    "OptionVolDeviation=6\r\n"
    "Comment=оставить как есть\r\n"
    "WhatIfDay=7\r\nHvVolatyOffset=-2\r\nVolatyOffset=3\r\n"
    "WorkBook=Опционы RTS\r\nOptDesc=Desc_2\r\nOptPos=Pos_2\r\nCandleTable=Candles_2\r\n"
    "StrikeStep=62,5\r\nLastStrike=180000\r\nFirstStrike=90000\r\n"
    "ChartStep=125\r\nPriceStep=1,3\r\nSlippage=300\r\nRate=8\r\n"
    "OptPrefix=Si\r\nBaseActiveClassCode=SPBFUT2\r\nSecurityCode=1\r\nCalculateIVolaty=TRUE\r\n"
    "SgColWidth=64|120|35|\r\nSgPortfelColWidth=40|40|\r\nOrderListColWidth=10|\r\n"
    "StatusTableColWidth=20|\r\n"
    "pc_Height=700\r\npcTerminal_Height=150\r\nStrategyTree_Width=250\r\n"
    "RiskMaxOrderQtty=20\r\nRiskMaxContractPosition=300\r\nRiskMaxStrategyPosition=0\r\n"
    "RiskTheorBandPercent=12,5\r\nRiskLastBandPercent=0\r\nRiskMaxOrdersPerMinute=30\r\n"
    "RiskMaxCancelsPerMinute=45\r\nRiskMaxDailyLoss=150000\r\n";

// These form defaults differ from those of absent keys in a present file: LastStrike is 170000
// here but 100000 in kAbsentKeysText, and LoadFromFile is false here but TRUE there.
TEST_F(InstrumentSettingsTest, MissingFileKeepsTheFormDefaultsAndIsNeverCreated) {
  EXPECT_TRUE(settings.Init(folder.File("RTS.ini")).empty());
  const TStrategySettingValues& v = settings.Values();
  EXPECT_EQ(v.OptPrefix, "RI");
  EXPECT_EQ(v.BaseActiveClassCode, "SPBFUT");
  EXPECT_EQ(v.StrikeStep, 2500);
  EXPECT_EQ(v.FirstStrike, 100000);
  EXPECT_EQ(v.LastStrike, 170000);
  EXPECT_EQ(v.DataFolder, "data");
  EXPECT_EQ(v.WorkBook, "MCXF.RTS");
  // Base security is not the WorkBook text: in the full-file test WorkBook holds "Опционы RTS"
  // while GetBaseSecurity gives "MCXF.Si".
  EXPECT_EQ(settings.GetBaseSecurity(), "MCXF.RTS");
  EXPECT_FALSE(v.LoadFromFile);
  // A changed value is still not enough to make SaveSettings create a file that was missing at
  // Init.
  settings.Values().Rate = 9;
  EXPECT_TRUE(settings.SaveSettings().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// An empty file reads every key as absent, and saving then writes the section and all keys in the
// fixed order of kAbsentKeysText.
TEST_F(InstrumentSettingsTest, EmptyFileTakesTheDefaultsOfAbsentKeysAndGainsEveryKeyInOrder) {
  const std::string file = Write("");
  EXPECT_TRUE(settings.Init(file).empty());
  EXPECT_TRUE(settings.Values().LoadFromFile);
  EXPECT_EQ(settings.Values().FirstStrike, 100000);
  EXPECT_EQ(settings.Values().LastStrike, 100000);
  EXPECT_EQ(settings.Values().ChartStep, 250);
  EXPECT_EQ(settings.Values().WhatIfDay, 3);
  // An absent DataFolder reads as empty, not as the form's "data".
  EXPECT_EQ(settings.Values().DataFolder, "");
  EXPECT_EQ(settings.Values().Risk.MaxOrderQtty, 100);
  EXPECT_EQ(settings.Values().Risk.MaxDailyLoss, 0);
  EXPECT_TRUE(settings.SaveSettings().empty());
  // The exact comparison pins key order, CRLF line ends and booleans written as TRUE/FALSE.
  EXPECT_EQ(TempFolder::Read(file), kAbsentKeysText);
}

// Decimals written with a comma, such as "98650,5", read as 98650.5 and are written back with the
// comma.
TEST_F(InstrumentSettingsTest, FullFileFillsEveryValueAndSavesBackUnchanged) {
  const std::string file = Write(kFullText);
  EXPECT_TRUE(settings.Init(file).empty());
  const TStrategySettingValues& v = settings.Values();
  EXPECT_EQ(settings.GetWorkingDirectory(), "/home/trader/rts");
  EXPECT_EQ(v.ArchiveDir, "/home/trader/archive");
  EXPECT_EQ(v.WorkBook, "Опционы RTS");
  EXPECT_EQ(settings.GetOptionPrefix(), "Si");
  EXPECT_EQ(settings.GetBaseSecurity(), "MCXF.Si");
  // "62,5" reads as 62.5, so the comma is a decimal mark and not a thousands separator.
  EXPECT_EQ(v.StrikeStep, 62.5);
  EXPECT_EQ(v.PriceStep, 1.3);
  EXPECT_EQ(v.HvVolatyOffset, -2);
  EXPECT_TRUE(v.OptDescArchive);
  EXPECT_FALSE(v.StartDde);
  EXPECT_EQ(settings.GetBaseValue(), 98650.5);
  // Display values such as BaseValue, the column widths and the panel sizes land in the CardState
  // given to the fixture, not in Values().
  EXPECT_EQ(card.BaseValue, 98650.5);
  EXPECT_FALSE(card.ShowExpGtaph);
  EXPECT_EQ(card.HistoryVolDeviation, 4.25);
  EXPECT_EQ(card.VolatyOffset, 3);
  EXPECT_EQ(card.SgColWidth, "64|120|35|");
  EXPECT_EQ(card.StatusTableColWidth, "20|");
  EXPECT_EQ(card.PcTerminalHeight, 150);
  EXPECT_EQ(card.StrategyTreeWidth, 250);
  EXPECT_EQ(v.Risk.MaxOrderQtty, 20);
  EXPECT_EQ(v.Risk.MaxContractPosition, 300);
  // A zero limit is taken as written; only a negative value or text that is not a number falls
  // back to the default.
  EXPECT_EQ(v.Risk.MaxStrategyPosition, 0);
  EXPECT_EQ(v.Risk.TheorBandPercent, 12.5);
  EXPECT_EQ(v.Risk.LastBandPercent, 0);
  EXPECT_EQ(v.Risk.MaxOrdersPerMinute, 30);
  EXPECT_EQ(v.Risk.MaxCancelsPerMinute, 45);
  EXPECT_EQ(v.Risk.MaxDailyLoss, 150000);
  EXPECT_TRUE(settings.SaveSettings().empty());
  // The unknown [Window] section before the known section, and the unknown Comment key inside it,
  // come back in their places.
  EXPECT_EQ(TempFolder::Read(file), kFullText);
}

TEST_F(InstrumentSettingsTest, SaveAndReloadKeepsEveryValue) {
  const std::string file = Write("[StrategySetting]\r\n");
  // The file holds the section header but no keys, so saving must write each key itself.
  settings.Init(file);
  // Every value unlike the default of its absent key, so a key left unwritten shows.
  settings.Values() = {.OptDescArchive = true,
                       .SaveToFile = false,
                       .LoadFromFile = false,
                       .WhatIfDay = 5,
                       .HvVolatyOffset = 1,
                       .CalculateIVolaty = true,
                       .Rate = 12,
                       .ChartStep = 375.5,
                       .Slippage = 120.25,
                       .PriceStep = 0.65,
                       .SecurityCode = 9,
                       .OptPrefix = "RTSM",
                       .BaseActiveClassCode = "SPBOPT",
                       .StrikeStep = 0.125,
                       .LastStrike = 210000,
                       .FirstStrike = 110000,
                       .EquityHistory = "/e.txt",
                       .DataFolder = "d",
                       .ArchiveDir = "/a",
                       .WorkingDir = "/w",
                       .CandleTable = "C",
                       .OptPos = "P",
                       .OptDesc = "D",
                       .WorkBook = "Книга",
                       .StartDde = false,
                       .Risk = {.MaxOrderQtty = 7,
                                .MaxContractPosition = 70,
                                .MaxStrategyPosition = 35,
                                .TheorBandPercent = 33.5,
                                .LastBandPercent = 21,
                                .MaxOrdersPerMinute = 9,
                                .MaxCancelsPerMinute = 11,
                                .MaxDailyLoss = 2500.5}};
  // Card fields are set one by one because they live in CardState, outside the aggregate assigned
  // above.
  card.ShowExpGtaph = false;
  card.BaseValue = 123456.789;
  card.BaseDeviation = 0.3;
  card.HistoryVolDeviation = 7;
  card.OptionVolDeviation = 1.1;
  card.VolatyOffset = -4;
  card.SgColWidth = "1|";
  card.SgPortfelColWidth = "2|";
  card.OrderListColWidth = "3|";
  card.StatusTableColWidth = "4|";
  card.PcHeight = 640;
  card.PcTerminalHeight = 90;
  card.StrategyTreeWidth = 180;
  // ASSERT stops the test here, so the reload below never reads a file that failed to save.
  ASSERT_TRUE(settings.SaveSettings().empty());

  CardState reloadedCard;
  // A fresh CardState and TStrategySetting over the same clock, so every value below can only have
  // come from the file.
  TStrategySetting reloaded(clock, reloadedCard);
  EXPECT_TRUE(reloaded.Init(file).empty());
  // txtBaseValue is saved from the card's field, so it comes back as the card's price.
  EXPECT_EQ(reloaded.GetBaseValue(), 123456.789);
  EXPECT_EQ(reloadedCard.BaseValue, 123456.789);
  EXPECT_EQ(reloaded.Values().WorkBook, "Книга");
  EXPECT_EQ(reloaded.Values().PriceStep, 0.65);
  EXPECT_EQ(reloadedCard.StatusTableColWidth, "4|");
  EXPECT_EQ(reloaded.Values().Risk.TheorBandPercent, 33.5);
  EXPECT_EQ(reloaded.Values().Risk.MaxDailyLoss, 2500.5);
  EXPECT_EQ(reloaded.Values().Risk.MaxCancelsPerMinute, 11);
  // The reloaded object's saved text must equal the first one's, so every key survived the round
  // trip.
  EXPECT_EQ(SavedText(reloaded), SavedText(settings));
}

// A limit that does not read or is below zero is told and keeps its default; the others
// read as written.
TEST_F(InstrumentSettingsTest, ALimitThatIsNoLimitIsToldAndTakesItsDefault) {
  // Four limits: -5 and -1 are negative, "много" is not a number, and 0 is valid.
  const std::string file = Write(
      "[StrategySetting]\r\nRiskMaxOrderQtty=-5\r\nRiskTheorBandPercent=много\r\n"
      "RiskMaxDailyLoss=-1\r\nRiskMaxOrdersPerMinute=0\r\n");
  const SettingsProblems problems = settings.Init(file);
  const TRiskLimits& risk = settings.Values().Risk;
  EXPECT_EQ(risk.MaxOrderQtty, 100);
  EXPECT_EQ(risk.TheorBandPercent, 100);
  EXPECT_EQ(risk.MaxDailyLoss, 0);
  EXPECT_EQ(risk.MaxOrdersPerMinute, 0) << "0 is a limit switched off";
  // Three problems are reported. The first two follow file order and are checked below; the third,
  // for RiskMaxDailyLoss=-1, is only counted.
  ASSERT_EQ(problems.size(), 3u);
  // Each message holds the file path, the value as written, the key, the reason and the default
  // taken instead.
  EXPECT_EQ(problems[0],
            "Настройки \"" + file +
                "\": значение \"-5\" ключа \"RiskMaxOrderQtty\" отрицательное, взято 100");
  EXPECT_EQ(problems[1],
            "Настройки \"" + file +
                "\": значение \"много\" ключа \"RiskTheorBandPercent\" не число, взято "
                "100");
}

TEST_F(InstrumentSettingsTest, WindowsCyrillicFileLoadsAndIsRewrittenAsUtf8KeepingOtherSections) {
  // The bytes on disk are Windows-1251 with LF line ends, so Init has to read non-UTF-8 text.
  const std::string file = Write(Utf8ToCp1251(
      "[StrategySetting]\nWorkBook=Опционы\nWorkingDir=/home/трейдер\n[Окно]\nЗаголовок=Доска\n"));
  EXPECT_TRUE(settings.Init(file).empty());
  EXPECT_EQ(settings.Values().WorkBook, "Опционы");
  EXPECT_EQ(settings.GetWorkingDirectory(), "/home/трейдер");
  ASSERT_TRUE(settings.SaveSettings().empty());
  const std::string saved = TempFolder::Read(file);
  EXPECT_TRUE(IsValidUtf8(saved));
  // Keys from the file keep their order at the head of the section, followed by ArchiveDir, the
  // first key the file lacked.
  EXPECT_TRUE(
      saved.starts_with("[StrategySetting]\r\nWorkBook=Опционы\r\n"
                        "WorkingDir=/home/трейдер\r\nArchiveDir=\r\n"));
  // The section with a Cyrillic name that the settings do not own is kept after it, also with
  // CRLF.
  EXPECT_TRUE(saved.ends_with("\r\n[Окно]\r\nЗаголовок=Доска\r\n"));
  // Every LF must follow a CR, so no LF-only line from the input survives. at - 1 stays in range
  // because the text starts with '['.
  for (std::size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
    ASSERT_EQ(saved[at - 1], '\r') << at;
}

}  // namespace
}  // namespace varnelle
