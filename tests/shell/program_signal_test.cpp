#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QtTest/QTest>
#include <csignal>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace varnelle {
namespace {

using test_support::TempFolder;

constexpr int kHangGuardMs = 20000;

std::string Listing(const std::filesystem::path& folder) {
  std::string text;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    text += e.path().string() + "\n";
  return text;
}

// The real program, copied into a folder of its own (it keeps "conf" and "settings" beside
// itself) with its settings under that folder, reopening one card of the last run.
struct Installed {
  TempFolder folder;
  std::string program = folder.File("Varnelle");
  std::string list = folder.File("RTS/settings/data/PortfelList.txt");
  std::string stale = folder.File("RTS/settings/data/.PortfelList.txt.k3J9x2");

  Installed() {
    std::filesystem::copy_file(VARNELLE_PROGRAM, program);
    std::filesystem::create_directories(folder.Path() / "conf");
    std::filesystem::create_directories(folder.Path() / "settings");
    std::filesystem::create_directories(folder.Path() / "RTS/settings/data");
    std::filesystem::create_directories(folder.Path() / "config/Varnelle");
    folder.Write("RTS/settings/data/PortfelList.txt",
                 "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n");
    // Left by an earlier run killed during a save: gone once the card has opened.
    folder.Write("RTS/settings/data/.PortfelList.txt.k3J9x2", "Общий|");
    const std::string ini = folder.Write(
        "conf/RTS.ini", "[StrategySetting]\r\nWorkingDir=" + folder.File("RTS") +
                            "\r\nDataFolder=data\r\nWorkBook=RTS\r\nStartDde=FALSE\r\n");
    folder.Write("settings/InstrumentManager.ini", ini + "\r\n");
    // A port of its own, so the run meets neither another test nor a workstation.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    folder.Write("config/Varnelle/Varnelle.conf",
                 "[TSettings]\ntxtPokePort=" + std::to_string(probe.serverPort()) + "\n");
  }

  void Start(QProcess& process) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.File("config")));
    // Its command socket too, away from the user's running workstation.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.Path().string()));
    process.setProcessEnvironment(env);
    process.setProgram(QString::fromStdString(program));
    process.start();
  }
};

// Shutdown and logout end the program as its exit does, without the question: the card
// saves its files (the list comes back in its full form) and the program ends normally.
TEST(ProgramSignals, TerminationSavesTheCardsAndEndsNormally) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Installed installed;
    QProcess process;
    installed.Start(process);
    ASSERT_TRUE(process.waitForStarted(kHangGuardMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !std::filesystem::exists(installed.stale); }, kHangGuardMs))
        << process.readAllStandardError().toStdString() << Listing(installed.folder.Path());
    ::kill(static_cast<pid_t>(process.processId()), signal);
    ASSERT_TRUE(process.waitForFinished(kHangGuardMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_NE(TempFolder::Read(installed.list).find("Общий|0,30|0,30|0|18.05.2034|"),
              std::string::npos)
        << TempFolder::Read(installed.list);
  }
}

}  // namespace
}  // namespace varnelle
