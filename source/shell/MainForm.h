#pragma once

#include <QMainWindow>
#include <array>
#include <initializer_list>
#include <string>

#include "DdeExcel.h"

class QLabel;
class QMenu;

namespace varnelle {

class Prompt;
class TGlobalSettingsStore;
class TTableManager;

// The workstation's main window: the menus, the status bar the cards report into, and the
// area their tabs will fill. Actions are found by object name ("mnuExit", ...).
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kStatusPanelCount = 4;

  // The table service starts at once under the program's name; the trader's questions and
  // messages go through `prompt`, which must outlive the window.
  TMainForm(const QString& programFile, const PokeServerConfig& tableService, Prompt& prompt,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  void SetStatusPanelText(int index, const QString& text);
  TTableManager* TableMgr() const { return tableMgr_; }
  // What "Настройки" edits; the store must outlive the window. Without it the item is inert.
  void SetGlobalSettings(TGlobalSettingsStore& settings) { settings_ = &settings; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct MenuItem {
    const char* objectName = nullptr;  // null for a separator
    const char* text = nullptr;
    bool enabled = true;
    bool visible = true;
  };

  QMenu* AddMenu(const char* objectName, const QString& title,
                 std::initializer_list<MenuItem> items);
  void CreateMenus();
  void CreateStatusBar();
  void StartTableService(const std::string& programName, const PokeServerConfig& config);
  void ReportTableServiceFailure();
  void mnuSettingsClick();

  std::array<QLabel*, kStatusPanelCount> statusPanels_{};
  Prompt& prompt_;
  TTableManager* tableMgr_ = nullptr;
  TGlobalSettingsStore* settings_ = nullptr;
  std::string tableServiceFailure_;  // shown once the window is up
  bool shown_ = false;
};

}  // namespace varnelle
