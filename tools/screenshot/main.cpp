// Starts the main window as the program does, opens the fixture instrument in
// tools/screenshot/fixture as a card and saves pictures: main_screenshot <output folder>.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include "Application.h"
#include "DateTime.h"
#include "GlobalSettings.h"
#include "InstrumentManager.h"
#include "InstrumentSettingsDialog.h"
#include "Logger.h"
#include "MainForm.h"
#include "StrategyItem.h"
#include "ThemeManager.h"

namespace varnelle {
namespace {

// Picks the fixture when the instrument manager asks for a file; nothing else is asked.
class FixturePrompt : public Prompt {
 public:
  explicit FixturePrompt(std::string file) : file_(std::move(file)) {}
  bool AskYesNo(const std::string&) override { return false; }
  void ShowMessage(const std::string& text) override { std::printf("%s\n", text.c_str()); }
  std::optional<std::string> PickOpenFile(const FilePick&) override { return file_; }
  std::optional<std::string> PickSaveFile(const FilePick&) override { return std::nullopt; }
  std::optional<std::string> PickFolder(const FilePick&) override { return std::nullopt; }

 private:
  std::string file_;
};

// Thirty weekdays of full sessions (10:00 to 23:49) before the pictures' day, in the files
// the candle and board feeds write: a random walk of the futures and a wandering implied
// volatility, the same on every run.
void WriteArchive(const std::string& archive) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> step(-1, 1);
  double price = 98000, volaty = 24;
  std::vector<Date> days;
  for (Date d = MakeDate(2034, 5, 14); days.size() < 30; d -= std::chrono::days(1)) {
    const unsigned weekday = std::chrono::weekday(d).c_encoding();
    if (weekday != 0 && weekday != 6) days.insert(days.begin(), d);
  }
  for (const Date day : days) {
    const std::string folder = archive + "/" + FormatDayFolder(day);
    QDir().mkpath(QString::fromStdString(folder));
    std::ofstream base(folder + "/" + FormatDate(day) + "_base.dat");
    std::ofstream iv(folder + "/" + FormatDate(day) + "_iv.dat");
    for (int minute = 10 * 60; minute < 23 * 60 + 50; ++minute) {
      price = std::round(price * std::exp(0.0009 * step(random)) / 10) * 10;
      volaty = std::clamp(volaty + 0.05 * step(random), 18.0, 32.0);
      char time[16];
      std::snprintf(time, sizeof time, "%02d%02d00", minute / 60, minute % 60);
      const std::string date = FormatDateKey(day), close = std::to_string(std::lround(price));
      base << "RI,1," << date << "," << time << "," << close << "," << close << "," << close << ","
           << close << ",1\r\n";
      iv << date << "," << time << "," << close << "," << std::round(volaty * 100) / 100 << "\r\n";
    }
  }
}

// The temporary folder is both the instrument base folder and the card's working folder,
// so that neither the sources nor the user's files are written. Returns the ini in "conf".
QString PrepareFolder(const QTemporaryDir& work) {
  const QDir fixture(VARNELLE_SCREENSHOT_FIXTURE);
  const QString data = work.path() + "/settings/data/";
  QDir().mkpath(data);
  QDir().mkpath(work.path() + "/conf");
  for (const char* name : {"DescArray_1.txt", "PortfelList.txt", "Дельта.txt"})
    QFile::copy(fixture.filePath(name), data + QString::fromUtf8(name));
  QFile in(fixture.filePath("RTS.ini"));
  in.open(QIODevice::ReadOnly);
  QByteArray ini = in.readAll().replace("@WORKDIR@", work.path().toUtf8());
  WriteArchive((work.path() + "/archive").toStdString());
  QFile out(work.path() + "/conf/RTS.ini");
  out.open(QIODevice::WriteOnly);
  out.write(ini);
  return out.fileName();
}

bool Save(QWidget& window, const QString& file) {
  QApplication::processEvents();
  const bool saved = window.grab().save(file);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
  return saved;
}

// The card's settings window on its limits tab. It is never closed through its buttons, so
// nothing is saved.
bool SaveRiskTab(TStrategyItem& card, Prompt& prompt, const QString& file) {
  TStrategySettingDialog dialog(*card.GetSettings(), prompt);
  dialog.show();
  auto* pages = dialog.findChild<QTabWidget*>();
  pages->setCurrentIndex(pages->count() - 1);
  return Save(dialog, file);
}

QTabWidget& Tabs(TMainForm& form, const char* name) {
  return *form.CardPanel()->currentWidget()->findChild<QTabWidget*>(name);
}

}  // namespace
}  // namespace varnelle

int main(int argc, char* argv[]) {
  using namespace varnelle;
  TApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("docs/screenshots");
  QDir().mkpath(out);
  QTemporaryDir work;
  FixturePrompt prompt(PrepareFolder(work).toStdString());
  TGlobalSettingsStore settings(
      std::make_unique<QSettings>(work.filePath("Varnelle.conf"), QSettings::IniFormat),
      work.path().toStdString());
  // A fixed moment, so that the pictures repeat.
  ManualClock clock(MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30));
  TLogger logger(clock);
  TMainForm form("Varnelle", PokeServerConfig{"127.0.0.1", 0, ""}, prompt, clock,
                 work.path().toStdString());
  form.SetGlobalSettings(settings);
  form.SetLogger(logger);
  app.SetErrorHandler([&form](const std::string& text) { form.ReportError(text); });
  form.resize(1500, 950);
  form.show();
  form.GetInstrumentManager().Open();
  TStrategyItem* card = form.ActiveCard();
  bool ok = card != nullptr;
  if (ok) {
    ok = Save(form, out + "/main-analysis.png");
    Tabs(form, "pc2").setCurrentIndex(3);
    card->ChartPLMouseMove(TProfileChart::pcPL, 40);
    ok = Save(form, out + "/main-profile.png") && ok;
    Tabs(form, "pc").setCurrentIndex(2);
    Tabs(form, "pcOptionDesc").setCurrentIndex(2);
    ok = Save(form, out + "/main-option-board.png") && ok;
    ok = SaveRiskTab(*card, prompt, out + "/risk-limits.png") && ok;
    Tabs(form, "pc").setCurrentIndex(1);
    ok = Save(form, out + "/main-charts.png") && ok;
    Tabs(form, "pcCandles").setCurrentIndex(1);
    ok = Save(form, out + "/main-charts-hv.png") && ok;
    Tabs(form, "pcCandles").setCurrentIndex(3);
    ok = Save(form, out + "/main-charts-spread.png") && ok;
    Tabs(form, "pcCandles").setCurrentIndex(0);
    // The open card takes the dark style's colours as the style changes.
    TThemeManager::SetActiveStyle("Fusion Dark");
    Tabs(form, "pc").setCurrentIndex(0);
    Tabs(form, "pc2").setCurrentIndex(0);
    ok = Save(form, out + "/main-dark-analysis.png") && ok;
    Tabs(form, "pc2").setCurrentIndex(3);
    card->ChartPLMouseMove(TProfileChart::pcPL, 40);
    ok = Save(form, out + "/main-dark-profile.png") && ok;
    Tabs(form, "pc2").setCurrentIndex(4);
    ok = Save(form, out + "/main-dark-delta.png") && ok;
    form.GetInstrumentManager().CloseLastToFirst();
  }
  for (const std::string& line : logger.Log().Lines()) std::printf("%s\n", line.c_str());
  return ok ? 0 : 1;
}
