/*
 * Turns the emulator's command line into EmulatorOptions. AddOptions declares each option and its
 * default; ParseOptions reads them through QCommandLineParser, checks the numbers with Number, and
 * passes each --instrument value to ParseInstrument. A bad value throws std::invalid_argument
 * naming the option and the text given. The single --volatility value is copied into every
 * instrument.
 */
#include "EmulatorOptions.h"

#include <QCommandLineParser>
#include <stdexcept>

#include "StringUtils.h"

namespace varnelle::emulator {
namespace {

// Fails when the text is not a number or is below least. For example, "--step-ms 0" against a
// least of 1 throws "--step-ms: 0".
double Number(const QCommandLineParser& p, const QString& name, double least) {
  bool ok = false;
  const double value = p.value(name).toDouble(&ok);
  if (!ok || value < least)
    throw std::invalid_argument("--" + name.toStdString() + ": " + p.value(name).toStdString());
  return value;
}

void AddOptions(QCommandLineParser& p) {
  p.setApplicationDescription("Терминал-эмулятор: биржевые таблицы для рабочего места Varnelle.");
  p.addHelpOption();
  // Options given without a value on the command line take these defaults, so a run with no
  // --instrument or --account still gets one of each; --write-demo and --terminal-folder have no
  // default and stay empty.
  p.addOptions({
      {"instrument", "Base:Workbook:Price:StrikeStep:Tick (repeatable).", "instrument",
       "RI:Книга1:100000:2500:10"},
      {"volatility", "Annual volatility of the walk and the smile's centre, percent.", "pct", "30"},
      {"seed", "Random seed.", "n", "1"},
      {"speed", "Market seconds per real second.", "x", "1"},
      {"step-ms", "Milliseconds between market steps.", "ms", "500"},
      {"address", "Workstation address.", "host", "127.0.0.1"},
      {"port", "Workstation port.", "port", "18700"},
      {"service", "Service name in HELLO.", "name", "Varnelle"},
      {"token", "Access token.", "token", ""},
      {"flood", "Keep this many board pokes in flight (benchmark).", "n", "0"},
      {"duration", "Stop after this many seconds (0: run until stopped).", "s", "0"},
      {"write-demo", "Create the demo instrument files in the folder and stop.", "folder"},
      {"terminal-folder",
       "Trade: the terminal folder (info.exe, tr_files/trans.tri, the library's port file).",
       "folder"},
      {"account", "A trading account the terminal knows (repeatable).", "account", "SPBFUT00CAS"},
      {"trans-port", "Loopback port of the transaction library's link (0: any free).", "port", "0"},
      {"quote-size", "Contracts standing at every bid and ask.", "n", "5"},
  });
}

}  // namespace

std::optional<InstrumentConfig> ParseInstrument(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(':');
  InstrumentConfig c;
  // split always yields at least one part, so parts[0] exists. Text with more than five parts, or
  // a base code that is not two characters (including empty text), is refused.
  if (parts.size() > 5 || parts[0].size() != 2) return std::nullopt;
  c.baseCode = parts[0].toUpper().toStdString();
  // An empty workbook field keeps InstrumentConfig's default.
  if (parts.size() > 1 && !parts[1].isEmpty()) c.workbook = parts[1].toStdString();
  double* numbers[] = {&c.startPrice, &c.strikeStep, &c.tick};
  // Parts 2, 3 and 4 fill the start price, strike step and tick in turn. Parts left out keep their
  // defaults, and each part given must be a positive number. For example, "si::90000" gives base
  // "SI", the default workbook and a start price of 90000.
  for (int i = 2; i < parts.size(); ++i) {
    bool ok = false;
    *numbers[i - 2] = parts[i].toDouble(&ok);
    if (!ok || *numbers[i - 2] <= 0) return std::nullopt;
  }
  return c;
}

EmulatorOptions ParseOptions(const QStringList& arguments) {
  QCommandLineParser p;
  AddOptions(p);
  p.process(arguments);
  EmulatorOptions o;
  // Volatility must be at least 0.01 percent.
  const double volatility = Number(p, "volatility", 0.01);
  for (const QString& text : p.values("instrument")) {
    std::optional<InstrumentConfig> c = ParseInstrument(text.toStdString());
    if (!c) throw std::invalid_argument("--instrument: " + text.toStdString());
    c->volatility = volatility;
    o.instruments.push_back(*c);
  }
  // The seed may be 0; a fractional value is truncated by the cast.
  o.seed = static_cast<std::uint64_t>(Number(p, "seed", 0));
  o.speed = Number(p, "speed", 0);
  o.stepMs = static_cast<int>(Number(p, "step-ms", 1));
  o.client.address = p.value("address").toStdString();
  o.client.port = static_cast<quint16>(Number(p, "port", 1));
  o.client.service = p.value("service").toStdString();
  o.client.token = p.value("token").toStdString();
  o.flood = static_cast<std::size_t>(Number(p, "flood", 0));
  o.duration = Number(p, "duration", 0);
  o.demoFolder = p.value("write-demo").toStdString();
  o.trading.folder = p.value("terminal-folder").toStdString();
  // Cleared first, so the accounts come only from the option's values, or its default when none
  // are given.
  o.trading.accounts.clear();
  for (const QString& account : p.values("account"))
    o.trading.accounts.insert(account.toStdString());
  o.trading.port = static_cast<quint16>(Number(p, "trans-port", 0));
  // At least one contract must stand at each quote.
  o.trading.quoteSize = static_cast<int>(Number(p, "quote-size", 1));
  return o;
}

}  // namespace varnelle::emulator
