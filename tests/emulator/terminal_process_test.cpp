#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "TableManager.h"

// varnelle_terminal as its own process against a table service in this test.
namespace varnelle {
namespace {

constexpr int kHangGuardMs = 60000;

struct Service {
  std::unique_ptr<TTableManager> tables;
  int titleBlocks = 0;  // board blocks that carry row 0: whole tables

  void Open(quint16 port) {
    tables = std::make_unique<TTableManager>(PokeServerConfig{"127.0.0.1", port, "secret"});
    tables->SetDdeName("Varnelle");
    tables->AddTable("[Демо]Desc_1", [this](const std::string&, const TVariantTable&,
                                            const TRect& r) { titleBlocks += r.Top == 0; });
  }
};

template <typename Done>
bool RunUntil(Done done) {
  return QTest::qWaitFor(done, kHangGuardMs);
}

QProcess* StartTerminal(quint16 port, const QString& token) {
  auto* process = new QProcess;
  process->setProgram(VARNELLE_TERMINAL);
  process->setArguments({"--instrument", "RI:Демо:120000:2500:10", "--port", QString::number(port),
                         "--token", token, "--step-ms", "20", "--speed", "100"});
  process->start();
  return process;
}

TEST(TerminalProcessTest, ComesBackAfterARestartAndReportsRefusedTopicsAtExit) {
  Service service;
  service.Open(0);
  const quint16 port = service.tables->Server()->ServerPort();
  std::unique_ptr<QProcess> terminal(StartTerminal(port, "secret"));
  ASSERT_TRUE(RunUntil([&] { return service.titleBlocks == 1; }));

  service.tables.reset();  // the workstation goes away...
  service.titleBlocks = 0;
  service.Open(port);  // ...and comes back on its port
  ASSERT_TRUE(RunUntil([&] { return service.titleBlocks == 1; }));

  terminal->terminate();
  ASSERT_TRUE(RunUntil([&] { return terminal->state() == QProcess::NotRunning; }));
  const QString out = QString::fromUtf8(terminal->readAllStandardOutput());
  EXPECT_TRUE(out.contains("блок не обработан: [Демо]CandleSeries")) << out.toStdString();
  // The status line of a topic nobody subscribed: none acknowledged, every answer a refusal
  // (a block still in flight when the terminal was stopped has none).
  const QRegularExpressionMatch m =
      QRegularExpression(R"(\[Демо\]OrderList: отправлено (\d+), принято 0, не обработано (\d+))")
          .match(out);
  ASSERT_TRUE(m.hasMatch()) << out.toStdString();
  const int sent = m.captured(1).toInt();
  const int refused = m.captured(2).toInt();
  EXPECT_GE(refused, 1);
  EXPECT_LE(refused, sent);
  EXPECT_TRUE(QRegularExpression(R"(\[Демо\]Desc_1: отправлено \d+, принято [1-9]\d*, )")
                  .match(out)
                  .hasMatch());
}

TEST(TerminalProcessTest, AWrongTokenIsLoggedAndNothingIsPoked) {
  Service service;
  service.Open(0);
  std::unique_ptr<QProcess> terminal(StartTerminal(service.tables->Server()->ServerPort(), "bad"));
  QString out;
  ASSERT_TRUE(RunUntil([&] {
    out += QString::fromUtf8(terminal->readAllStandardOutput());
    return out.contains("HELLO отклонён");
  })) << out.toStdString();
  terminal->terminate();
  ASSERT_TRUE(RunUntil([&] { return terminal->state() == QProcess::NotRunning; }));
  EXPECT_EQ(service.titleBlocks, 0);
}

}  // namespace
}  // namespace varnelle
