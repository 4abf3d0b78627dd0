/*
 * Checks that IniFile finds, edits and stores values the way the test names describe. Lookups
 * ignore the case of sections and keys, including Cyrillic ones, and the first matching line wins.
 * SetString changes only the lines it has to, and every other line comes back unchanged. The round
 * trip through a real file checks that the Windows-1251 bytes read back as UTF-8 text, and that
 * Write emits CR LF after every line.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include "Errors.h"
#include "TempFolder.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

TEST(IniFile, FindsValuesAsTheWindowsProfileFunctionsDo) {
  // The text packs every lookup case into one parse: a comment line, blanks around a key and its
  // value, two spellings of one key, double and single quotes, an empty value, a line without '=',
  // a Cyrillic section, and a second spelling of the first section.
  const IniFile ini = IniFile::Parse(
      "; written by hand\n"
      "[StrategySetting]\n"
      "WorkBook=MCXF.RTS\n"
      "  Rate  =  7 \n"
      "OptPrefix=RI\n"
      "optprefix=Si\n"
      "WorkingDir=\"C:\\Торги\\RTS\"\n"
      "Quoted='a'b'\n"
      "EquityHistory=\n"
      "no equals sign here\n"
      "[Раздел]\n"
      "Ключ=значение\n"
      "[strategysetting]\n"
      "Extra=1\n");
  // A nullopt value means GetString must report the key as absent, not as an empty string.
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"StrategySetting", "WorkBook", "MCXF.RTS"},
      {"STRATEGYSETTING", "workbook", "MCXF.RTS"},
      {"StrategySetting", "Rate", "7"},                     // blanks around key and value
      {"StrategySetting", "OPTPREFIX", "RI"},               // the first of two spellings
      {"StrategySetting", "WorkingDir", "C:\\Торги\\RTS"},  // enclosing quotes dropped
      {"StrategySetting", "Quoted", "a'b"},
      {"StrategySetting", "EquityHistory", ""},  // present but empty is not absent
      {"StrategySetting", "no equals sign here", std::nullopt},
      {"StrategySetting", "Extra", std::nullopt},  // a repeated section is not looked at
      {"StrategySetting", "Absent", std::nullopt},
      {"РАЗДЕЛ", "КЛЮЧ", "значение"},
      {"Missing", "WorkBook", std::nullopt},
  };
  // The streamed section and key name the failing case, since all cases share one assertion line.
  for (const auto& c : cases)
    EXPECT_EQ(ini.GetString(c.section, c.key), c.value) << c.section << " / " << c.key;
}

TEST(IniFile, SettingKeysRewritesOnlyTheirLines) {
  IniFile ini = IniFile::Parse(
      "; top comment\r\n"
      "[Window]\r\n"
      "Left=10\r\n"
      "\r\n"
      "[StrategySetting]\r\n"
      "workbook = MCXF.Si\r\n"
      "; keep me\r\n"
      "Rate=7\r\n"
      "\r\n");
  // The file spells this key "workbook", so the rewritten line keeps that spelling and drops the
  // blanks around '='.
  ini.SetString("StrategySetting", "WorkBook", "MCXF.BR");
  // The section is found case-insensitively, and the new key goes after "Rate" but before the
  // blank line that closes the section.
  ini.SetString("strategysetting", "FirstStrike", "100000");
  // Each of CR and LF in a value becomes one space, so "two\r\nlines" turns into "two  lines" and
  // stays on one line.
  ini.SetString("Window", "Note", "two\r\nlines");
  // An unknown section is appended at the end of the text, together with its first key.
  ini.SetString("Новый", "Ключ", "да");
  EXPECT_EQ(ini.Text(),
            "; top comment\r\n"
            "[Window]\r\n"
            "Left=10\r\n"
            "Note=two  lines\r\n"
            "\r\n"
            "[StrategySetting]\r\n"
            "workbook=MCXF.BR\r\n"
            "; keep me\r\n"
            "Rate=7\r\n"
            "FirstStrike=100000\r\n"
            "\r\n"
            "[Новый]\r\n"
            "Ключ=да\r\n");
}

TEST(IniFile, ReadsWindowsCyrillicAndWritesUtf8WithCrLf) {
  TempFolder folder;
  // "[StrategySetting]" with WorkBook "Опционы" and ArchiveDir "D:\Архив" in Windows-1251.
  const std::string file = folder.Write("RTS.ini",
                                        "[StrategySetting]\r\n"
                                        "WorkBook=\xCE\xEF\xF6\xE8\xEE\xED\xFB\r\n"
                                        "ArchiveDir=D:\\\xC0\xF0\xF5\xE8\xE2\r\n"
                                        "[Other]\nx=1\n");
  IniFile ini = IniFile::Read(file);
  EXPECT_EQ(ini.GetString("StrategySetting", "WorkBook"), "Опционы");
  EXPECT_EQ(ini.GetString("StrategySetting", "ArchiveDir"), "D:\\Архив");
  // The new key joins its section after "ArchiveDir", ahead of the following section.
  ini.SetString("StrategySetting", "Rate", "5");
  // The expected text below shows that the LF-only lines of "[Other]" are written back with CR LF.
  ini.Write(file);
  EXPECT_EQ(TempFolder::Read(file),
            "[StrategySetting]\r\n"
            "WorkBook=Опционы\r\n"
            "ArchiveDir=D:\\Архив\r\n"
            "Rate=5\r\n"
            "[Other]\r\nx=1\r\n");
  // The file written out must parse again, and section and key still match case-insensitively.
  EXPECT_EQ(IniFile::Read(file).GetString("other", "X"), "1");
}

TEST(IniFile, UnreadableFileIsAFileError) {
  TempFolder folder;
  // Both a missing file and a path naming a folder are reported as FileError.
  EXPECT_THROW(IniFile::Read(folder.File("absent.ini")), FileError);
  EXPECT_THROW(IniFile::Read(folder.Path().string()), FileError);
}

}  // namespace
}  // namespace varnelle
