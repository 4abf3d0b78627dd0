#include <QScreen>
#include <QStandardPaths>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "Application.h"
#include "DeskCommandSocket.h"
#include "GlobalSettings.h"
#include "InstrumentManager.h"
#include "LiveClock.h"
#include "Logger.h"
#include "MainForm.h"
#include "ProgramIdentity.h"
#include "SignalWatcher.h"
#include "ThemeManager.h"
#include "WidgetPrompt.h"

namespace {

// argv[0] keeps the name of a link to the program, which applicationFilePath() resolves away;
// the name decides whether the program runs as Varnelle or as Kestrune.
QString ProgramFile(int argc, char* argv[]) {
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') return QString::fromLocal8Bit(argv[0]);
  return QCoreApplication::applicationFilePath();
}

// A fresh installation has no instrument folders yet; without "settings" the open cards
// would never be remembered.
std::string PrepareInstrumentFolders(varnelle::TLogger& logger) {
  const std::string base = varnelle::InstrumentBaseFolder(
      QCoreApplication::applicationDirPath().toStdString(),
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
  for (const char* folder : {"conf", "settings"}) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(base) / folder, error);
    if (error)
      logger.AddMessage("Не удалось создать папку " + base + "/" + folder + ": " + error.message());
  }
  return base;
}

bool StopAllAsked(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--stop-all") == 0) return true;
  return false;
}

// `Varnelle --stop-all` from a shell (an SSH session has no display): no window, only the
// command to the running workstation and its answer.
int StopAllCommand(int argc, char* argv[]) {
  const QCoreApplication app(argc, argv);
  const std::string programName =
      varnelle::ProgramNameFromFile(ProgramFile(argc, argv).toStdString());
  return varnelle::RunStopAllCommand(varnelle::DeskSocketName(programName), std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (StopAllAsked(argc, argv)) return StopAllCommand(argc, argv);
  varnelle::TApplication app(argc, argv);
  // Shutdown and logout close the program as its exit does, only without the question. The
  // watcher is there from the start, so a signal while the cards of the last run open is
  // handled as soon as the event loop runs.
  varnelle::TMainForm* window = nullptr;
  const varnelle::TSignalWatcher termination({SIGTERM, SIGHUP}, [&window](int) {
    if (window != nullptr) window->CloseWithoutQuestion();
    QCoreApplication::exit(0);
  });
  const QString programFile = ProgramFile(argc, argv);
  const std::string programName = varnelle::ProgramNameFromFile(programFile.toStdString());
  QCoreApplication::setApplicationName(QString::fromStdString(programName));
  // Loaded before the main window: its table service listens where the settings say.
  // Outlives the window: the cards' and feeds' timers wait on it until they close.
  varnelle::LiveClock clock;
  varnelle::TGlobalSettingsStore settings(varnelle::OpenProgramRegistry(programName),
                                          QCoreApplication::applicationDirPath().toStdString(),
                                          clock.Now());
  // A stored style we cannot apply gives way to the one in force.
  varnelle::TThemeManager::SetActiveStyle(settings.Values().DefaultStyle);
  const std::string activeStyle = varnelle::TThemeManager::GetActiveStyle();
  if (activeStyle != settings.Values().DefaultStyle) settings.StoreDefaultStyle(activeStyle);
  varnelle::TLogger logger(clock);
  settings.SetLog([&logger](const std::string& line) { logger.AddMessage(line); });
  if (!app.QtTranslated())
    logger.AddMessage(
        "Переводы Qt на русский язык не найдены (пакет qt6-translations-l10n): "
        "кнопки вопросов и календарь будут на английском");
  varnelle::WidgetPrompt prompt(nullptr);
  varnelle::TMainForm form(programFile, settings.GetPokeServerConfig(), prompt, clock,
                           PrepareInstrumentFolders(logger));
  prompt.SetParent(&form);
  window = &form;
  form.SetGlobalSettings(settings);
  form.SetLogger(logger);
  form.ListenDeskCommands(varnelle::DeskSocketName(programName));
  app.SetErrorHandler([&form](const std::string& text) { form.ReportError(text); });
  // Without a window manager (a bare X server) maximising alone does not size the window.
  form.setGeometry(app.primaryScreen()->availableGeometry());
  form.showMaximized();
  const int code = app.exec();
  window = nullptr;
  settings.SetLog(nullptr);
  return code;
}
