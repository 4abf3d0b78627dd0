#pragma once

#include <memory>
#include <string>
#include <vector>

namespace varnelle {

class TMainForm;
class TStrategyItem;

// The folder that holds "conf" and "settings": the program's own folder when it may be
// written, otherwise the per-user data folder (an installed program's folder is read-only).
std::string InstrumentBaseFolder(const std::string& programFolder, const std::string& userFolder);

// Opens, saves and closes the strategy cards of the main window and keeps the list of the
// open cards' settings files, so that the cards open at the end of one run open again at the
// start of the next. Tab i of the main window's `CardPanel` shows `StrategyMap` entry i.
class TInstrumentManager {
 public:
  static constexpr const char* kSettingFile = "InstrumentManager.ini";
  static constexpr const char* kAlreadyOpen = "Инструмент с выбранной конфигурацией уже открыт!";
  static constexpr const char* kCloseQuestion = "Вы действительно желаете закрыть инструмент ?";

  // `baseFolder` holds "conf" (settings files) and "settings" (the open-list file).
  TInstrumentManager(TMainForm& form, std::string baseFolder);

  void Open();
  void OpenAll();
  void Save();
  void SaveAll();
  void Close();
  void CloseAll();
  // At exit: every card from the last to the first; the open-list file keeps the set.
  void CloseLastToFirst();
  // The card of tab `index` after its close button was confirmed.
  void OnCardTabClose(int index);

  // Temporary files a killed save left in the "settings" folder, which this manager writes.
  void RemoveStaleFiles();
  void DeleteUnitListItem(const std::string& configFileName);
  bool IsConfigOpened(const std::string& fileName) const;
  bool SettingFileExists() const;

  std::string ConfFolder() const { return baseFolder_ + "/conf"; }
  std::string SettingsFolder() const { return baseFolder_ + "/settings"; }
  std::string SettingFilePath() const { return SettingsFolder() + "/" + kSettingFile; }

 private:
  // The logged reason when the card could not be opened, empty when it was.
  std::string OpenCard(const std::string& file);
  void CloseCard(int index);
  void SaveCard(TStrategyItem& card);
  std::vector<std::string> Candidates() const;
  void WriteOpenList();

  TMainForm& FMainForm;
  std::string baseFolder_;
  int FItemCounter = 0;
  std::vector<std::string> FStrategyItemsList;
};

}  // namespace varnelle
