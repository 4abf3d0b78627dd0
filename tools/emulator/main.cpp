/*
 * Runs the terminal emulator as a console program. It parses options and either writes a demo
 * folder and exits, or starts the Terminal, with trading when a trading folder is given. A Qt
 * event loop then drives everything: a step timer advances the terminal, a ten-second timer prints
 * the client's status, and console lines go to Terminal::Command. SIGINT and SIGTERM only set an
 * atomic flag, which the step timer checks before quitting the loop. The status is printed once
 * more after the loop ends.
 */
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "DemoFiles.h"
#include "EmulatorOptions.h"
#include "LiveClock.h"
#include "Terminal.h"

namespace {

using namespace varnelle;
using namespace varnelle::emulator;

// The signal handlers write only this flag; the step timer reads it.
std::atomic<bool> stopRequested = false;

void Say(const std::string& line) {
  std::cout << QDateTime::currentDateTime().toString("hh:mm:ss").toStdString() << " " << line
            << std::endl;
}

void PrintStatus(TerminalClient& client) {
  for (const std::string& line : client.StatusLines()) Say(line);
}

int WriteDemo(const EmulatorOptions& o) {
  // o.instruments.at(0) throws when no instrument is given, and main's catch turns that into exit
  // code 2.
  MarketModel model(o.instruments.at(0), o.seed, o.speed);
  model.Start(LiveClock().Now(), 0);
  std::cout << WriteDemoFolder(o.demoFolder, model) << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  EmulatorOptions o;
  try {
    o = ParseOptions(app.arguments());
    if (!o.demoFolder.empty()) return WriteDemo(o);
  } catch (const std::exception& e) {
    std::cerr << "varnelle_terminal: " << e.what() << std::endl;
    return 2;
  }
  std::signal(SIGINT, [](int) { stopRequested = true; });
  std::signal(SIGTERM, [](int) { stopRequested = true; });
  const LiveClock clock;
  Terminal terminal(o.instruments, o.seed, o.speed, o.client, Say);
  terminal.Start(clock.Now());
  if (!o.trading.folder.empty()) {
    try {
      terminal.StartTrading(o.trading);
    } catch (const std::exception& e) {
      std::cerr << "varnelle_terminal: " << e.what() << std::endl;
      return 2;
    }
  }
  // Console commands, one a line: the links can be dropped and restored by hand. Read
  // straight from the descriptor: several lines may come in one read.
  std::string typed;
  QSocketNotifier console(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&console, &QSocketNotifier::activated, [&] {
    char bytes[1024];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    // At end of input or on a read error the notifier is disabled so it stops firing.
    if (n <= 0) return console.setEnabled(false);
    typed.append(bytes, static_cast<std::size_t>(n));
    // A partial last line waits in typed for its newline: "up\ndo" runs "up" and keeps "do".
    for (std::size_t end; (end = typed.find('\n')) != std::string::npos; typed.erase(0, end + 1)) {
      const std::string line = typed.substr(0, end);
      if (!line.empty()) Say(terminal.Command(line));
    }
  });
  if (o.flood > 0) terminal.Flood(o.flood);
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    if (stopRequested) return app.quit();
    // The model advances by the timer period in seconds; a stepMs of 250 gives 0.25.
    terminal.Step(clock.Now(), o.stepMs / 1000.0);
  });
  step.start(o.stepMs);
  QTimer status;
  QObject::connect(&status, &QTimer::timeout, [&] { PrintStatus(terminal.Client()); });
  status.start(10000);
  // The duration is in seconds; 0 or less runs until a signal arrives.
  if (o.duration > 0) QTimer::singleShot(static_cast<int>(o.duration * 1000), &app, &app.quit);
  const int code = app.exec();
  PrintStatus(terminal.Client());
  return code;
}
