/*
 * Starts the terminal program as a child process on its own folder, connects a TQuik gateway to
 * that folder and drives the terminal's console through its standard input. Every status event the
 * gateway reports is appended to events. WaitFor polls that list until the wanted code appears.
 * The test then checks the gateway's connection flags after each console command and after the
 * process is stopped and started again.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <filesystem>
#include <memory>

#include "Quik.h"
#include "TempFolder.h"

// varnelle_terminal as its own process: the gateway finds it through its terminal folder,
// follows the links its console drops and restores, and finds it again after a restart.
namespace varnelle {
namespace {

using test_support::TempFolder;

constexpr int kDeadlineMs = 20000;

class QuikProcessTest : public testing::Test {
 protected:
  // The gateway is reset here, before the members are destroyed, because its status callback
  // pushes into events, which is destroyed before quik.
  ~QuikProcessTest() override {
    quik.reset();
    for (auto& t : terminals) Stop(*t);
  }

  QProcess& Start() {
    auto process = std::make_unique<QProcess>();
    process->setProgram(VARNELLE_TERMINAL);
    // No workstation listens on port 1: the table link just keeps trying.
    process->setArguments({"--terminal-folder", QString::fromStdString(Terminal()), "--port", "1",
                           "--step-ms", "50"});
    process->start();
    terminals.push_back(std::move(process));
    return *terminals.back();
  }

  // Returns at once for a process that has already stopped, so the destructor can call it on a
  // terminal the test stopped itself.
  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(kDeadlineMs)) process.kill();
  }

  std::string Terminal() const { return folder.File("quik"); }

  // Events are never removed here, so a code recorded earlier satisfies the wait at once.
  bool WaitFor(int event) {
    return QTest::qWaitFor(
        [&] { return std::find(events.begin(), events.end(), event) != events.end(); },
        kDeadlineMs);
  }

  TempFolder folder;
  std::vector<std::unique_ptr<QProcess>> terminals;
  std::unique_ptr<TQuik> quik;
  std::vector<int> events;
};

TEST_F(QuikProcessTest, TheConsoleDropsAndRestoresTheLinksAndARestartIsFound) {
  QProcess& terminal = Start();
  const auto port = std::filesystem::path(Terminal()) / "trans2quik.port";
  // Connect is tried only after the terminal has written its port file into the folder.
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(port); }, kDeadlineMs));
  quik = std::make_unique<TQuik>(VARNELLE_TRANS2QUIK, nullptr);
  quik->SetQuikPath(Terminal());
  quik->SetOnStatusEvent(
      [this](TQuik&, int event, int, const std::string&) { events.push_back(event); });
  ASSERT_TRUE(quik->Connect()) << quik->LastErrorMsg();
  ASSERT_TRUE(WaitFor(8));

  terminal.write("exchange off\n");
  ASSERT_TRUE(WaitFor(9));
  EXPECT_FALSE(quik->GetQuikConnected());
  terminal.write("exchange on\nterminal off\n");
  ASSERT_TRUE(WaitFor(11));
  EXPECT_FALSE(quik->GetConnected());
  // Clearing makes the next waits for 10 and 8 need fresh events, not the 8 recorded at connect.
  events.clear();
  terminal.write("terminal on\n");
  ASSERT_TRUE(WaitFor(10));
  ASSERT_TRUE(WaitFor(8));
  EXPECT_TRUE(quik->GetConnected());

  events.clear();
  Stop(terminal);
  ASSERT_TRUE(WaitFor(11));
  // The new process uses the same folder path, and the gateway is expected to find it without
  // another Connect.
  Start();
  ASSERT_TRUE(WaitFor(10));
  EXPECT_TRUE(quik->GetConnected());
}

}  // namespace
}  // namespace varnelle
