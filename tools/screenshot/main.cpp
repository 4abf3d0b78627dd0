// Opens a strategy card from the fixture instrument in tools/screenshot/fixture and saves
// pictures of its window: card_screenshot <output folder>.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <array>
#include <cstdio>

#include "CardOwner.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"
#include "TableManager.h"

namespace varnelle {
namespace {

// Nothing is asked while pictures are taken.
struct SilentPrompt : Prompt {
  bool AskYesNo(const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  std::optional<std::string> PickOpenFile(const FilePick&) override { return std::nullopt; }
  std::optional<std::string> PickSaveFile(const FilePick&) override { return std::nullopt; }
  std::optional<std::string> PickFolder(const FilePick&) override { return std::nullopt; }
};

// The main window's part for one card, on a fixed moment so that the pictures repeat.
struct ScreenshotOwner : CardOwner {
  ManualClock clock{MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30)};
  SilentPrompt prompt;
  TTableManager tables{PokeServerConfig{"127.0.0.1", 0, ""}};
  std::array<QLabel*, 4> panels{};

  const Clock& GetClock() const override { return clock; }
  Prompt& GetPrompt() override { return prompt; }
  TTableManager& GetTableManager() override { return tables; }
  void SetStatusPanel(int index, const std::string& text) override {
    panels.at(index)->setText(QString::fromStdString(text));
  }
  std::string ActivePageName() const override { return "RTS"; }
  void SetSelectedStrategyId(int) override {}
  bool WorkingWeekend() const override { return false; }
  TMarketSession GetMarketSession() const override { return {}; }
};

// The fixture goes to a temporary working folder: the ini names it, and closing the card
// must not write into the sources.
QString PrepareFolder(const QTemporaryDir& work) {
  const QDir fixture(VARNELLE_SCREENSHOT_FIXTURE);
  const QString data = work.path() + "/settings/data/";
  QDir().mkpath(data);
  for (const char* name : {"DescArray_1.txt", "PortfelList.txt", "Дельта.txt"})
    QFile::copy(fixture.filePath(name), data + QString::fromUtf8(name));
  QFile in(fixture.filePath("RTS.ini"));
  in.open(QIODevice::ReadOnly);
  QByteArray ini = in.readAll().replace("@WORKDIR@", work.path().toUtf8());
  QFile out(work.path() + "/RTS.ini");
  out.open(QIODevice::WriteOnly);
  out.write(ini);
  return out.fileName();
}

bool Save(QMainWindow& window, const QString& file) {
  QApplication::processEvents();
  const bool saved = window.grab().save(file);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
  return saved;
}

}  // namespace
}  // namespace varnelle

int main(int argc, char* argv[]) {
  using namespace varnelle;
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("docs/screenshots");
  QDir().mkpath(out);
  QTemporaryDir work;
  ScreenshotOwner owner;
  QMainWindow window;
  for (QLabel*& panel : owner.panels) {
    panel = new QLabel;
    window.statusBar()->addWidget(panel, 1);
  }
  TStrategyItem card(owner);
  card.Init("RTS", PrepareFolder(work).toStdString());
  card.Activate();
  auto* frame = new TStrategyFrame(card);
  window.setCentralWidget(frame);
  window.setWindowTitle(frame->windowTitle());
  window.resize(1500, 950);
  window.show();
  bool ok = Save(window, out + "/card-analysis.png");
  frame->findChild<QTabWidget*>("pc2")->setCurrentIndex(3);
  card.ChartPLMouseMove(TProfileChart::pcPL, 40);
  ok = Save(window, out + "/card-profile.png") && ok;
  frame->findChild<QTabWidget*>("pc")->setCurrentIndex(2);
  frame->findChild<QTabWidget*>("pcOptionDesc")->setCurrentIndex(2);
  ok = Save(window, out + "/card-option-board.png") && ok;
  card.Close();
  return ok ? 0 : 1;
}
