#pragma once

#include "Prompt.h"

class QWidget;

namespace varnelle {

// The trader's answers through message boxes and file dialogs over the given window.
class WidgetPrompt : public Prompt {
 public:
  explicit WidgetPrompt(QWidget* parent) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool AskYesNo(const std::string& question) override;
  void ShowMessage(const std::string& text) override;
  std::optional<std::string> PickOpenFile(const FilePick& pick) override;
  std::optional<std::string> PickSaveFile(const FilePick& pick) override;
  std::optional<std::string> PickFolder(const FilePick& pick) override;

 private:
  QWidget* parent_;
};

// "Text files (*.txt)|*.txt|Archives|*.dat;*.bak" -> "Text files (*.txt);;Archives (*.dat
// *.bak)": the program's filters give their patterns after a bar, the dialogs in brackets.
std::string DialogFilter(const std::string& filter);
// The dialog filter at `index` (from 0) of those, or "" when there is none there.
std::string DialogFilterAt(const std::string& filter, int index);

}  // namespace varnelle
