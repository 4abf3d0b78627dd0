#pragma once

#include <QMainWindow>
#include <array>
#include <initializer_list>

class QLabel;
class QMenu;

namespace varnelle {

// The workstation's main window: the menus, the status bar the cards report into, and the
// area their tabs will fill. Actions are found by object name ("mnuExit", ...).
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kStatusPanelCount = 4;

  explicit TMainForm(const QString& programFile, QWidget* parent = nullptr);

  void SetStatusPanelText(int index, const QString& text);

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

  std::array<QLabel*, kStatusPanelCount> statusPanels_{};
};

}  // namespace varnelle
