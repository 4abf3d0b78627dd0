/*
 * Checks that the program name taken from a file path drops the folder and every ".exe" in any
 * letter case. It also checks that the caption carries a version only for the two known names.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProgramIdentity.h"

namespace varnelle {
namespace {

struct NameCase {
  std::string input;
  std::string expected;
};

TEST(ProgramIdentity, ProgramNameDropsFolderAndEveryExe) {
  // ".exe" is removed wherever it occurs, even mid-name as in my.exefile, while ".ex" is kept. An
  // empty result is allowed.
  const NameCase cases[] = {
      {"/opt/x/Varnelle", "Varnelle"},
      {"Varnelle.EXE", "Varnelle"},
      {"/home/t/bin/Kestrune.Exe", "Kestrune"},
      {"a.exe.exe", "a"},
      {"my.exefile", "myfile"},
      {"/opt/tools.exe/Varnelle", "Varnelle"},
      {"Varnelle.ex", "Varnelle.ex"},
      {".exe", ""},
      {"/opt/x/", ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(ProgramNameFromFile(c.input), c.expected) << c.input;
  }
}

TEST(ProgramIdentity, CaptionNamesTheKnownProgramsWithTheirVersion) {
  // Any other name falls back to the plain caption, including an empty path and a name with a
  // trailing extension such as .bak.
  const NameCase cases[] = {
      {"/opt/x/Varnelle", "Varnelle (версия: 7.2.0)"},
      {"Varnelle.exe", "Varnelle (версия: 7.2.0)"},
      {"Kestrune", "Kestrune (версия: 7.2.0)"},
      {"/opt/x/Kestrune.exe", "Kestrune (версия: 7.2.0)"},
      {"/opt/Kestrune/Varnelle-dev", "Varnelle"},
      {"Kestrune.exe.bak", "Varnelle"},
      {"", "Varnelle"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(MainCaption(c.input), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace varnelle
