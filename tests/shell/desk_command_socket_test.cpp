#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest/QTest>
#include <string>

#include <cstring>

#include "DeskCommandSocket.h"
#include "StopAllCommand.h"
#include "TempFolder.h"

// `Varnelle --stop-all` and the workstation's local socket: a real server in the test, the
// command's client on a thread of its own (it waits as the shell command does), and the
// real program as a trader runs it from an SSH session.
namespace varnelle {
namespace {

using test_support::TempFolder;

constexpr int kHangGuardMs = 20000;

using Outcome = test_support::CommandOutcome;
using test_support::RunStopAll;

TEST(DeskCommandSocket, TheCommandStopsTheDeskOnceAndPrintsWhatItDid) {
  TempFolder folder;
  const QString name = QString::fromStdString(folder.File("desk"));
  int stops = 0;
  TDeskCommandServer server([&] {
    ++stops;
    return std::string("Стоп всё 12:44:30: торговля остановлена, снято заявок 3");
  });
  ASSERT_TRUE(server.Listen(name)) << server.Error();

  const Outcome done = RunStopAll(name);
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.out, "Стоп всё 12:44:30: торговля остановлена, снято заявок 3\n");
  EXPECT_EQ(done.err, "");
  EXPECT_EQ(stops, 1);

  // The socket file is the user's alone.
  struct stat info {};
  ASSERT_EQ(::stat(server.FullServerName().toLocal8Bit().constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << std::oct << info.st_mode;
}

TEST(DeskCommandSocket, WithoutAWorkstationTheCommandSaysSoAndFails) {
  TempFolder folder;
  const Outcome done = RunStopAll(QString::fromStdString(folder.File("desk")), 500);
  EXPECT_EQ(done.code, 1);
  EXPECT_EQ(done.out, "");
  EXPECT_NE(done.err.find("Рабочее место не запущено"), std::string::npos) << done.err;
}

TEST(DeskCommandSocket, AnUnknownLineStopsNothing) {
  TempFolder folder;
  const QString name = QString::fromStdString(folder.File("desk"));
  int stops = 0;
  TDeskCommandServer server([&] { return std::to_string(++stops); });
  ASSERT_TRUE(server.Listen(name));
  QLocalSocket socket;
  socket.connectToServer(name);
  ASSERT_TRUE(socket.waitForConnected(kHangGuardMs));
  socket.write("stop-everything-else\n");
  QByteArray answer;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        answer += socket.readAll();
        return answer.contains('\n');
      },
      kHangGuardMs));
  EXPECT_EQ(answer.toStdString(), "Неизвестная команда: stop-everything-else\n");
  EXPECT_EQ(stops, 0);
}

// A workstation that ended without closing its socket leaves the file behind; the next one
// takes the name over. A running one keeps it.
TEST(DeskCommandSocket, AStaleSocketFileIsReplacedALiveOneIsLeftToItsOwner) {
  TempFolder folder;
  const QString name = QString::fromStdString(folder.File("desk"));
  // What a killed workstation leaves: the socket file, nobody listening.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(name));
  TDeskCommandServer first([] { return std::string("first"); });
  ASSERT_TRUE(first.Listen(name)) << first.Error();

  TDeskCommandServer second([] { return std::string("second"); });
  EXPECT_FALSE(second.Listen(name));
  EXPECT_NE(second.Error().find("другое запущенное рабочее место"), std::string::npos);
  EXPECT_EQ(RunStopAll(name).out, "first\n");
}

// The real program from a shell with no display: it finds the workstation under the
// user's runtime folder, prints its answer and exits 0; without one it exits non-zero.
TEST(DeskCommandSocket, TheProgramsStopAllOptionTalksToTheRunningWorkstation) {
  TempFolder runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path().string()));
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  auto run = [&] {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(VARNELLE_PROGRAM, {"--stop-all"});
    EXPECT_TRUE(process.waitForStarted(kHangGuardMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kHangGuardMs));
    return Outcome{process.exitCode(), process.readAllStandardOutput().toStdString(),
                   process.readAllStandardError().toStdString()};
  };

  const Outcome none = run();
  EXPECT_NE(none.code, 0);
  EXPECT_NE(none.err.find("Рабочее место не запущено"), std::string::npos) << none.err;

  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.Path().string().c_str());
  const QString name = DeskSocketName("Varnelle");
  if (saved.isNull()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
  EXPECT_EQ(name.toStdString(), runtime.File("Varnelle-desk"));
  TDeskCommandServer server([] { return std::string("Стоп всё 12:44:30: торговля остановлена"); });
  ASSERT_TRUE(server.Listen(name)) << server.Error();
  const Outcome done = run();
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(done.out, "Стоп всё 12:44:30: торговля остановлена\n");
}

}  // namespace
}  // namespace varnelle
