#pragma once

#include <QAction>
#include <QStringList>
#include <QTabWidget>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "Clock.h"
#include "Logger.h"
#include "MainForm.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"

// The workstation over real folders in a temporary place: "conf" and "settings" as the
// program prepares them, a message log, a clock standing at 15.05.2034 12:44:30 and the
// trader's answers from a script. Each Start() is one run of the program.
namespace varnelle::test_support {

// The table service on any free port, so tests never meet a running workstation.
inline PokeServerConfig AnyPort() {
  PokeServerConfig config;
  config.port = 0;
  return config;
}

struct Workstation {
  TempFolder folder;
  ManualClock clock{MakeDateTime(MakeDate(2034, 5, 15), 12, 44, 30)};
  ScriptedPrompt prompt;
  TLogger logger{clock};

  Workstation() {
    std::filesystem::create_directories(folder.Path() / "conf");
    std::filesystem::create_directories(folder.Path() / "settings");
  }

  std::unique_ptr<TMainForm> Start() {
    auto form = std::make_unique<TMainForm>("/opt/varnelle/Varnelle", AnyPort(), prompt, clock,
                                            folder.Path().string());
    form->SetLogger(logger);
    form->resize(1024, 768);
    form->show();
    return form;
  }

  // An instrument "conf/<name>.ini" whose strategy folder lies under "<name>/"; without
  // its strategy list the card cannot open.
  std::string WriteInstrument(const std::string& name, const std::string& workBook,
                              bool withList = true) const {
    const std::string working = folder.File(name);
    std::filesystem::create_directories(working + "/settings/data");
    if (withList)
      folder.Write(name + "/settings/data/PortfelList.txt",
                   "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n");
    return folder.Write("conf/" + name + ".ini",
                        "[StrategySetting]\r\nWorkingDir=" + working +
                            "\r\nDataFolder=data\r\nWorkBook=" + workBook +
                            "\r\nStartDde=FALSE\r\nOptPrefix=RI\r\nFirstStrike=95000\r\n"
                            "LastStrike=105000\r\nStrikeStep=2500\r\n");
  }

  std::string OpenListFile() const { return folder.File("settings/InstrumentManager.ini"); }

  bool LogHas(const std::string& text) {
    for (const std::string& line : logger.Log().Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

inline QTabWidget& CardPanel(const TMainForm& form) {
  return *form.findChild<QTabWidget*>("CardPanel");
}

// Tab captions as the trader reads them.
inline QStringList Tabs(const TMainForm& form) {
  QStringList tabs;
  const QTabWidget& panel = CardPanel(form);
  for (int i = 0; i < panel.count(); ++i) tabs << panel.tabText(i);
  return tabs;
}

inline QAction& Action(const TMainForm& form, const char* objectName) {
  auto* action = form.findChild<QAction*>(objectName);
  if (action == nullptr) throw std::runtime_error(std::string("no action ") + objectName);
  return *action;
}

}  // namespace varnelle::test_support
