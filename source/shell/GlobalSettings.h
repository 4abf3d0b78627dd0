#pragma once

#include <QSettings>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DateTime.h"
#include "DdeExcel.h"
#include "MarketSession.h"

namespace varnelle {

// One time picker of the trading session tab.
struct THourMinute {
  int Hour = 0;
  int Minute = 0;
  friend bool operator==(const THourMinute&, const THourMinute&) = default;
};

// The items of "Способ подключения" in their order; the stored value is the item's index.
enum class TTerminalConnectionType { Trans2Quik = 0, TextFile = 1 };

// The most table service connections the settings accept: far more than any terminal
// set-up opens, few enough that their buffers cannot exhaust the machine.
inline constexpr int kMaxPokeConnections = 256;

// Every value of the global settings window, holding what a first start shows.
struct TGlobalSettings {
  std::string ClientName = "Ф.И.О.";
  std::string ClientCode = "11111";
  std::string AccountForts = "SPBFUT00CAS";
  bool WorkingDay = false;
  std::string TerminalPath;      // never empty once loaded
  std::string QuikTerminalPath;  // a terminal folder stored by earlier versions
  bool TerminalConnect = true;
  bool SendTransantion = true;
  TTerminalConnectionType TerminalConnectionType = TTerminalConnectionType::TextFile;
  THourMinute StartSession{10, 0};
  THourMinute EndSession{23, 50};
  THourMinute StartDayClearing{14, 0};
  THourMinute EndDayClearing{14, 3};
  THourMinute StartEvnClearing{18, 45};
  THourMinute EndEvnClearing{19, 0};
  std::string DefaultStyle;  // the main window's; empty keeps the look the toolkit chose
  // The terminal's transaction library; empty: the program's own, next to the program.
  std::string Trans2QuikLibrary;
  PokeServerConfig PokeServer;
};

TMarketSession MakeMarketSession(const TGlobalSettings& values);

// The file name of the workstation's own transaction library.
inline constexpr char kOwnTrans2QuikLibrary[] = "libvarnelle_trans2quik.so";
// The library the gateway loads: the one set, else the program's own in `programFolder`.
std::string Trans2QuikLibraryPath(const TGlobalSettings& values, const std::string& programFolder);

// The program's registry root: company "Varnelle", application the program's name, in the
// native format (on Linux ~/.config/Varnelle/<program>.conf).
std::unique_ptr<QSettings> OpenProgramRegistry(const std::string& programName);

// The global settings as the program keeps them: loaded once at start, stored when the
// settings window closes. The session schedule follows the stored values only, so a card
// never sees times the trader is still editing.
//
// A damaged file (one Qt reports as such, or bytes that are not UTF-8) is copied aside as
// "<file>.damaged-yyyymmdd-hhmmss" (stamped `now`) before anything rewrites it, and the
// trader is told which values fell back to their defaults. Lines for the trader go to the
// log given by `SetLog`, those of the start once it is given.
class TGlobalSettingsStore {
 public:
  static constexpr const char* kNotSaved = "Настройки программы не сохранены";

  // `programFolder` holds the "quik" folder taken when no terminal folder is usable.
  TGlobalSettingsStore(std::unique_ptr<QSettings> registry, const std::string& programFolder,
                       DateTime now = {});
  ~TGlobalSettingsStore();

  void SetLog(std::function<void(const std::string&)> log);

  const TGlobalSettings& Values() const { return values_; }
  // Writes every value and rebuilds the session schedule, as closing the window does.
  void Store(const TGlobalSettings& values);
  // The main window keeps its style apart from the window's values, and stores it at once.
  void StoreDefaultStyle(const std::string& style);

  TMarketSession GetMarketSession() const { return session_; }
  PokeServerConfig GetPokeServerConfig() const { return values_.PokeServer; }

 private:
  void Sync();
  bool MayWrite();
  void KeepDamagedFile(const std::vector<std::string>& fellBack, DateTime now);
  void Report(const std::string& line);

  std::unique_ptr<QSettings> registry_;
  TGlobalSettings values_;
  TMarketSession session_;
  bool keepFile_ = false;  // damaged and not kept aside: never rewritten
  std::function<void(const std::string&)> log_;
  std::vector<std::string> pending_;
};

}  // namespace varnelle
