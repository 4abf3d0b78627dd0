#pragma once

#include <QDialog>
#include <array>

#include "GlobalSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace varnelle {

class Prompt;

// "Настройки программы": edits the global settings and hands them back to the store when
// it closes, however it is closed. Controls carry the names the rest of the program knows
// them by ("txtClientName", "GridStyles", ...).
class TSettings : public QDialog {
  Q_OBJECT

 public:
  // The store and the prompt must outlive the window.
  TSettings(TGlobalSettingsStore& settings, Prompt& prompt, QWidget* parent = nullptr);

  void done(int result) override;

 private:
  static constexpr int kTimeFieldCount = 6;

  QWidget* CreateGeneralTab();
  QWidget* CreateTerminalTab();
  QWidget* CreateTerminalFolderRow();
  QWidget* CreateSessionTab();
  QWidget* CreateThemeTab();
  void ShowValues(const TGlobalSettings& values);
  TGlobalSettings EditedValues() const;
  void ChooseTerminalFolder();
  void GridStylesDblClick(int row);
  void UpdatePokeWarning();

  TGlobalSettingsStore& settings_;
  Prompt& prompt_;
  QTabWidget* tabs_ = nullptr;
  QLineEdit* txtClientName_ = nullptr;
  QLineEdit* txtClientCode_ = nullptr;
  QLineEdit* txtAccountForts_ = nullptr;
  QCheckBox* chkWorkingDay_ = nullptr;
  QLineEdit* terminalPath_ = nullptr;
  QCheckBox* chkTerminalConnect_ = nullptr;
  QCheckBox* chkSendTransantion_ = nullptr;
  QComboBox* cmbTerminalConnectionType_ = nullptr;
  QLineEdit* txtPokeAddress_ = nullptr;
  QSpinBox* txtPokePort_ = nullptr;
  QLineEdit* txtPokeToken_ = nullptr;
  QLineEdit* txtTrans2QuikLibrary_ = nullptr;
  QSpinBox* txtPokeMaxConnections_ = nullptr;
  QLabel* lblPokeWarning_ = nullptr;
  std::array<QTimeEdit*, kTimeFieldCount> timeEdits_{};
  QTableWidget* gridStyles_ = nullptr;
};

}  // namespace varnelle
