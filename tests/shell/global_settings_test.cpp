/*
 * Tests for the store of global settings. Each test gets its own temporary folder and reads and
 * writes an INI file there through QSettings. The fixture's Open builds a new store over a file
 * path, so calling it a second time acts as a restart of the program. Most checks compare the
 * result of Lines, so a failure names the one value that differs. Together the tests cover the
 * first-start defaults, values kept across a restart, the derived market session, the fallback
 * rules for the terminal folder, stored text that cannot be parsed, a damaged file and a save that
 * fails.
 */
#include "GlobalSettings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QSettings>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace varnelle {
namespace {

// Formats as zero-padded HH:MM, so {9, 5} becomes "09:05". This lets times be compared as text
// inside Lines.
std::string Time(THourMinute t) {
  return QString("%1:%2")
      .arg(t.Hour, 2, 10, QChar('0'))
      .arg(t.Minute, 2, 10, QChar('0'))
      .toStdString();
}

// One line per value, so a failure names the value that differs.
std::vector<std::string> Lines(const TGlobalSettings& v) {
  return {"ClientName " + v.ClientName,
          "ClientCode " + v.ClientCode,
          "AccountForts " + v.AccountForts,
          "WorkingDay " + std::to_string(v.WorkingDay),
          "TerminalPath " + v.TerminalPath,
          "QuikTerminalPath " + v.QuikTerminalPath,
          "TerminalConnect " + std::to_string(v.TerminalConnect),
          "SendTransantion " + std::to_string(v.SendTransantion),
          "ConnectionType " + std::to_string(static_cast<int>(v.TerminalConnectionType)),
          "Session " + Time(v.StartSession) + "-" + Time(v.EndSession),
          "DayClearing " + Time(v.StartDayClearing) + "-" + Time(v.EndDayClearing),
          "EvnClearing " + Time(v.StartEvnClearing) + "-" + Time(v.EndEvnClearing),
          "DefaultStyle " + v.DefaultStyle,
          "PokeServer " + v.PokeServer.address + ":" + std::to_string(v.PokeServer.port) + " " +
              v.PokeServer.token};
}

// What the trader finds at the first start.
std::vector<std::string> FirstStartLines(const std::string& quikFolder) {
  // The only default that depends on the run is TerminalPath, which is the caller's "quik" folder
  // under the program folder. QuikTerminalPath, DefaultStyle and the poke token are empty.
  return {"ClientName Ф.И.О.",   "ClientCode 11111",           "AccountForts SPBFUT00CAS",
          "WorkingDay 0",        "TerminalPath " + quikFolder, "QuikTerminalPath ",
          "TerminalConnect 1",   "SendTransantion 1",          "ConnectionType 1",
          "Session 10:00-23:50", "DayClearing 14:00-14:03",    "EvnClearing 18:45-19:00",
          "DefaultStyle ",       "PokeServer 127.0.0.1:18700 "};
}

// The fields come out in a fixed order: session, day clearing, evening clearing, end of main
// session, then start of evening session. Each pair is hour then minute. The expected arrays in
// the tests follow this order. In every expectation the last four fields repeat the evening
// clearing bounds.
std::array<int, 16> Fields(const TMarketSession& s) {
  return {s.StartSessionHour,        s.StartSessionMin,        s.EndSessionHour,
          s.EndSessionMin,           s.StartDayClearingHour,   s.StartDayClearingMin,
          s.EndDayClearingHour,      s.EndDayClearingMin,      s.StartEveningClearingHour,
          s.StartEveningClearingMin, s.EndEveningClearingHour, s.EndEveningClearingMin,
          s.EndMainSessionHour,      s.EndMainSessionMin,      s.StartEveningSessionHour,
          s.StartEveningSessionMin};
}

// Only "program" and "terminal" are created, so Quik() names a folder that does not exist on disk.
class GlobalSettingsTest : public ::testing::Test {
 protected:
  // Terminal() must exist because the folder-fallback cases keep only a stored folder that is
  // present. The folder is made here, before any store reads it.
  GlobalSettingsTest() {
    std::filesystem::create_directory(folder_.Path() / "program");
    std::filesystem::create_directory(folder_.Path() / "terminal");
  }

  // A new store over the same file, as a restart of the program sees it.
  TGlobalSettingsStore Open(const std::string& file) const {
    return TGlobalSettingsStore(
        std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat),
        ProgramFolder());
  }
  // Opens the fixture's own settings file, the one the store writes by default in these tests.
  TGlobalSettingsStore Open() const { return Open(RegistryFile()); }
  std::string RegistryFile() const { return folder_.File("Varnelle.conf"); }
  std::string ProgramFolder() const { return folder_.File("program"); }
  std::string Quik() const { return folder_.File("program/quik"); }
  std::string Terminal() const { return folder_.File("terminal"); }

  // Owns every file the test writes, for the lifetime of the fixture.
  test_support::TempFolder folder_;
};

TEST_F(GlobalSettingsTest, FirstStartTakesTheDefaultsAndTheProgramsQuikFolder) {
  const TGlobalSettingsStore store = Open();
  EXPECT_EQ(Lines(store.Values()), FirstStartLines(Quik()));
  EXPECT_EQ(Fields(store.GetMarketSession()),
            (std::array<int, 16>{10, 0, 23, 50, 14, 0, 14, 3, 18, 45, 19, 0, 18, 45, 19, 0}));
  const PokeServerConfig poke = store.GetPokeServerConfig();
  EXPECT_EQ(poke.address, "127.0.0.1");
  EXPECT_EQ(poke.port, 18700);
  EXPECT_EQ(poke.token, "");
  // Loading must not create the settings file. Only an explicit store writes it.
  EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "loading writes nothing";
}

TEST_F(GlobalSettingsTest, StoredValuesComeBackAfterARestart) {
  TGlobalSettings edited;
  edited.ClientName = "Иванов, Иван";
  edited.ClientCode = "00777";
  edited.AccountForts = "SPBFUT00ABC";
  edited.WorkingDay = true;
  edited.TerminalPath = Terminal();
  edited.QuikTerminalPath = "/old/quik";
  edited.TerminalConnect = false;
  edited.SendTransantion = false;
  edited.TerminalConnectionType = TTerminalConnectionType::Trans2Quik;
  edited.StartSession = {9, 5};
  // An end hour earlier than the start hour, such as 01:30 after 09:05, must round-trip unchanged
  // rather than be rejected.
  edited.EndSession = {1, 30};
  edited.StartDayClearing = {13, 0};
  edited.EndDayClearing = {13, 5};
  edited.StartEvnClearing = {18, 0};
  edited.EndEvnClearing = {18, 15};
  edited.DefaultStyle = "Fusion Dark";
  // The token holds ';', a space and double quotes, so a restart returns it only if the store
  // writes it quoted safely.
  edited.PokeServer = {"::1", 18800, "a=b;c \"d\""};
  // A temporary store writes the values and is destroyed at the end of this statement.
  Open().Store(edited);

  // A copy is read from disk: the same file would be served from the process's cache.
  const std::string copy = folder_.File("restart.conf");
  // Reading the copy forces the values to come from the bytes actually on disk.
  std::filesystem::copy_file(RegistryFile(), copy);
  const TGlobalSettingsStore restarted = Open(copy);
  EXPECT_EQ(Lines(restarted.Values()), Lines(edited));
  EXPECT_EQ(Fields(restarted.GetMarketSession()),
            (std::array<int, 16>{9, 5, 1, 30, 13, 0, 13, 5, 18, 0, 18, 15, 18, 0, 18, 15}));
  EXPECT_EQ(restarted.GetPokeServerConfig().address, "::1");
}

// GetMarketSession is derived from what is stored, not from a local copy that was only edited. Day
// clearing is left at its default, 14:00-14:03, and must stay there after the store.
TEST_F(GlobalSettingsTest, SessionFollowsTheValuesOnlyOnceTheyAreStored) {
  TGlobalSettingsStore store = Open();
  TGlobalSettings edited = store.Values();
  edited.StartSession = {7, 0};
  edited.EndSession = {19, 0};
  edited.StartEvnClearing = {16, 0};
  edited.EndEvnClearing = {16, 30};
  // The store has not seen `edited` yet, so the session still starts at the default hour of 10.
  EXPECT_EQ(store.GetMarketSession().StartSessionHour, 10) << "nothing stored yet";

  store.Store(edited);
  const TMarketSession session = store.GetMarketSession();
  EXPECT_EQ(Fields(session),
            (std::array<int, 16>{7, 0, 19, 0, 14, 0, 14, 3, 16, 0, 16, 30, 16, 0, 16, 30}));
}

// StoreDefaultStyle writes one key in the TMainForm group at once. The check on allKeys shows it
// does not also save the other defaults.
TEST_F(GlobalSettingsTest, DefaultStyleIsStoredAloneAndAtOnce) {
  TGlobalSettingsStore store = Open();
  store.StoreDefaultStyle("Fusion Light");
  EXPECT_EQ(store.Values().DefaultStyle, "Fusion Light");
  const TGlobalSettingsStore restarted = Open();
  EXPECT_EQ(restarted.Values().DefaultStyle, "Fusion Light");
  QSettings file(QString::fromStdString(RegistryFile()), QSettings::IniFormat);
  EXPECT_EQ(file.allKeys(), QStringList{"TMainForm/txtDefaultStyle"});
}

struct TerminalFolderCase {
  const char* name;
  // Value written under the TSettings key named in the comment.
  std::string stored;    // "TerminalPath"
  // The old folder key. Its raw text must always come back as QuikTerminalPath.
  std::string fallback;  // "QUIKTerminalPathEdit"
  std::string expected;
};

// TerminalPath is chosen in this order: the stored folder if it exists, otherwise the old folder
// if it exists, otherwise Quik(). For example, a stored path that does not exist with an existing
// old folder still ends in Quik(), as the "missing folder" case shows.
TEST_F(GlobalSettingsTest, TerminalFolderFallsBackToTheOldFolderThenToQuik) {
  const std::string missing = folder_.File("gone");
  const TerminalFolderCase cases[] = {
      {"existing folder kept", Terminal(), "", Terminal()},
      {"empty takes the old folder", "", Terminal(), Terminal()},
      {"both empty", "", "", Quik()},
      {"missing folder", missing, Terminal(), Quik()},
      {"old folder missing too", "", missing, Quik()},
  };
  for (const TerminalFolderCase& c : cases) {
    {
      // The inner block destroys the QSettings so it writes the file before the store reads it.
      QSettings file(QString::fromStdString(RegistryFile()), QSettings::IniFormat);
      file.setValue("TSettings/TerminalPath", QString::fromStdString(c.stored));
      file.setValue("TSettings/QUIKTerminalPathEdit", QString::fromStdString(c.fallback));
    }
    const TGlobalSettingsStore store = Open();
    EXPECT_EQ(store.Values().TerminalPath, c.expected) << c.name;
    // QuikTerminalPath keeps the old key's text as given, even when that folder is missing or
    // empty.
    EXPECT_EQ(store.Values().QuikTerminalPath, c.fallback) << c.name;
  }
}

// Every broken text of a key loads as a first start would; the good text shows the key is
// the one the store reads.
struct StoredValueCase {
  // INI group; the store reads TSettings for most keys and TMainForm for the style.
  const char* group;
  const char* key;
  // Text that parses to a value different from the default, so the load must differ from a first
  // start.
  const char* good;
  // Texts that each must be rejected; the load must then equal a first start exactly.
  std::vector<const char*> broken;
};

// The broken texts cover an hour of 25 or a minute of 60, a missing or extra part, and a port of 0
// or 65536. "TRUE" passes while "yes" and "1" fail, so only true/false words are taken, in any
// case. Commas fail because QSettings reads unquoted commas as a list, and an "@ByteArray(" prefix
// as bytes.
TEST_F(GlobalSettingsTest, BrokenStoredValueFallsBackToItsDefault) {
  const StoredValueCase cases[] = {
      {"TSettings", "txtStartSession", "09:30", {"25:00", "10", "ab:cd", "10:60", "-1:00", ""}},
      {"TSettings", "txtEndEvnClearing", "19:05", {"19:5x", "19:00:00", "1900"}},
      {"TSettings", "chkTerminalConnect", "false", {"no", "0", ""}},
      {"TSettings", "chkWorkingDay", "TRUE", {"yes", "1"}},
      {"TSettings", "cmbTerminalConnectionType", "0", {"2", "-1", "TEXTFILE", ""}},
      {"TSettings", "txtPokePort", "18800", {"0", "65536", "18 700", "abc", ""}},
      {"TSettings", "txtPokeAddress", "10.0.0.2", {"999.1.1.1", "host name", ""}},
      {"TSettings", "txtClientName", "Петров", {"Петров, Пётр", "@ByteArray(xyz)"}},
      {"TMainForm", "txtDefaultStyle", "Fusion Dark", {"a, b"}},
  };
  // Counts the files so that each load gets a new file name.
  int files = 0;
  for (const StoredValueCase& c : cases) {
    // A file of its own each time: the settings cache would not notice a rewrite of the same
    // size within the same second.
    const auto load = [&](const std::string& text) {
      // Each file holds only this one key under its group, so any difference from the defaults
      // comes from this key alone.
      const std::string file =
          folder_.Write("case" + std::to_string(++files) + ".conf",
                        std::string("[") + c.group + "]\n" + c.key + "=" + text + "\n");
      return Lines(Open(file).Values());
    };
    // If the good text also gave the defaults, the broken texts would pass even when the store
    // read a different key.
    EXPECT_NE(load(c.good), FirstStartLines(Quik())) << c.key << " = " << c.good;
    for (const char* broken : c.broken)
      EXPECT_EQ(load(broken), FirstStartLines(Quik())) << c.key << " = " << broken;
  }
}

// A line Qt cannot read and a port with a byte that is not UTF-8: the file is copied aside
// before anything rewrites it, the trader learns which values fell back, and the next start
// finds a sound file holding what was read.
TEST_F(GlobalSettingsTest, ADamagedFileIsKeptAsideAndTheValuesThatFellBackNamed) {
  // Two faults in one file. The port value has a byte that is not valid UTF-8, and one line has no
  // '='. The client name and the token are well formed.
  const std::string bytes =
      "[TSettings]\ntxtClientName=Иванов\ntxtPokePort=18\xFF"
      "800\ntxtPokeToken=secret\nstray line\n";
  folder_.Write("Varnelle.conf", bytes);
  std::vector<std::string> log;
  // The third argument is the time the store uses to build the name of the copy, which this test
  // then expects as a suffix of digits.
  TGlobalSettingsStore store(
      std::make_unique<QSettings>(QString::fromStdString(RegistryFile()), QSettings::IniFormat),
      ProgramFolder(), MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30));
  // The report is expected once a log is set after construction, so the store keeps the message
  // until SetLog.
  store.SetLog([&log](const std::string& line) { log.push_back(line); });
  const std::string copy = RegistryFile() + ".damaged-20340515-124430";
  EXPECT_EQ(test_support::TempFolder::Read(copy), bytes);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(copy), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("Порт сервера таблиц"), std::string::npos) << log[0];
  // Only values that fell back are named. The token and the client name were read fine, so neither
  // appears.
  EXPECT_EQ(log[0].find("Ключ доступа"), std::string::npos) << log[0];
  EXPECT_EQ(log[0].find("Клиент,"), std::string::npos) << log[0];
  // The port falls back to the default of a PokeServerConfig; the token from the same file is
  // kept.
  EXPECT_EQ(store.Values().PokeServer.port, PokeServerConfig{}.port);
  EXPECT_EQ(store.Values().PokeServer.token, "secret");

  std::vector<std::string> again;
  // The store has rewritten the file from what it read. A restart therefore loads it without a
  // report and keeps the good values.
  TGlobalSettingsStore restarted = Open();
  restarted.SetLog([&again](const std::string& line) { again.push_back(line); });
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(restarted.Values().ClientName, "Иванов");
  EXPECT_EQ(restarted.Values().PokeServer.token, "secret");
}

// A folder that cannot be made, and a file the trader made read-only, which Qt's rename
// would otherwise replace.
TEST_F(GlobalSettingsTest, AFailedSaveIsToldInTheLogAndAReadOnlyFileKept) {
  // A plain file sits where the settings folder must be made, so the save path cannot be created.
  folder_.Write("blocker", "a file where the folder should be");
  const std::string readOnly =
      folder_.Write("ReadOnly.conf", "[TSettings]\ntxtClientName=Иванов\n");
  ::chmod(readOnly.c_str(), 0444);
  // Two failures: the folder for the file cannot be made, and the file is read-only.
  for (const std::string& file : {folder_.File("blocker/Varnelle.conf"), readOnly}) {
    SCOPED_TRACE(file);
    const std::string before = test_support::TempFolder::Read(file);
    TGlobalSettingsStore store = Open(file);
    std::vector<std::string> log;
    store.SetLog([&log](const std::string& line) { log.push_back(line); });
    TGlobalSettings values = store.Values();
    values.ClientName = "Петров";
    store.Store(values);
    // Exactly one log line per failed save, holding kNotSaved and the path.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(TGlobalSettingsStore::kNotSaved), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(file), std::string::npos) << log[0];
    // The in-memory values still take the edit even though the write failed.
    EXPECT_EQ(store.Values().ClientName, "Петров");
    // The bytes on disk are as they were before, so the read-only file was not replaced.
    EXPECT_EQ(test_support::TempFolder::Read(file), before);
  }
}

// The registry folder is always "Varnelle", whatever the program name. The file is named after the
// program, uses the native format and has fallbacks turned off.
TEST(GlobalSettingsRegistry, LivesInTheCompanyFolderUnderTheProgramsName) {
  for (const std::string name : {"Varnelle", "Kestrune"}) {
    const auto registry = OpenProgramRegistry(name);
    EXPECT_EQ(registry->format(), QSettings::NativeFormat);
    EXPECT_TRUE(
        registry->fileName().endsWith(QString::fromStdString("/Varnelle/" + name + ".conf")))
        << registry->fileName().toStdString();
    EXPECT_FALSE(registry->fallbacksEnabled());
  }
}

// The transaction library is the program's own beside it until the settings name another,
// and a named one comes back after a restart.
TEST(Trans2QuikLibrarySetting, TheProgramsOwnUntilAnotherIsNamed) {
  // Uses its own temporary folder because this test has no fixture.
  test_support::TempFolder folder;
  const std::string file = folder.File("Varnelle.conf");
  const auto open = [&] {
    return TGlobalSettingsStore(
        std::make_unique<QSettings>(QString::fromStdString(file), QSettings::IniFormat),
        "/opt/varnelle");
  };
  TGlobalSettingsStore first = open();
  // With nothing named in the settings, the path is the program folder joined with the program's
  // own library file name.
  EXPECT_EQ(Trans2QuikLibraryPath(first.Values(), "/opt/varnelle"),
            "/opt/varnelle/libvarnelle_trans2quik.so");
  TGlobalSettings values = first.Values();
  values.Trans2QuikLibrary = "/srv/bridge/libtrans2quik.so";
  first.Store(values);
  // The named library is stored and read back by a new store over the same file.
  EXPECT_EQ(Trans2QuikLibraryPath(open().Values(), "/opt/varnelle"),
            "/srv/bridge/libtrans2quik.so");
}

}  // namespace
}  // namespace varnelle
