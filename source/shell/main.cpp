#include <QScreen>

#include "Application.h"
#include "GlobalSettings.h"
#include "MainForm.h"
#include "ProgramIdentity.h"
#include "ThemeManager.h"
#include "WidgetPrompt.h"

namespace {

// argv[0] keeps the name of a link to the program, which applicationFilePath() resolves away;
// the name decides whether the program runs as Varnelle or as Kestrune.
QString ProgramFile(int argc, char* argv[]) {
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0') return QString::fromLocal8Bit(argv[0]);
  return QCoreApplication::applicationFilePath();
}

}  // namespace

int main(int argc, char* argv[]) {
  varnelle::TApplication app(argc, argv);
  const QString programFile = ProgramFile(argc, argv);
  const std::string programName = varnelle::ProgramNameFromFile(programFile.toStdString());
  QCoreApplication::setApplicationName(QString::fromStdString(programName));
  // Loaded before the main window: its table service listens where the settings say.
  varnelle::TGlobalSettingsStore settings(varnelle::OpenProgramRegistry(programName),
                                          QCoreApplication::applicationDirPath().toStdString());
  // A stored style we cannot apply gives way to the one in force.
  varnelle::TThemeManager::SetActiveStyle(settings.Values().DefaultStyle);
  const std::string activeStyle = varnelle::TThemeManager::GetActiveStyle();
  if (activeStyle != settings.Values().DefaultStyle) settings.StoreDefaultStyle(activeStyle);
  varnelle::WidgetPrompt prompt(nullptr);
  varnelle::TMainForm form(programFile, settings.GetPokeServerConfig(), prompt);
  prompt.SetParent(&form);
  form.SetGlobalSettings(settings);
  // Without a window manager (a bare X server) maximising alone does not size the window.
  form.setGeometry(app.primaryScreen()->availableGeometry());
  form.showMaximized();
  return app.exec();
}
