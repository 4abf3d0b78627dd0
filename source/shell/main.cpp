#include <QScreen>

#include "Application.h"
#include "MainForm.h"
#include "ProgramIdentity.h"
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
  QCoreApplication::setApplicationName(
      QString::fromStdString(varnelle::ProgramNameFromFile(programFile.toStdString())));
  varnelle::WidgetPrompt prompt(nullptr);
  varnelle::TMainForm form(programFile, varnelle::PokeServerConfig{}, prompt);
  prompt.SetParent(&form);
  // Without a window manager (a bare X server) maximising alone does not size the window.
  form.setGeometry(app.primaryScreen()->availableGeometry());
  form.showMaximized();
  return app.exec();
}
