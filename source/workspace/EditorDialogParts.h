#pragma once

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLabel;

namespace varnelle {

// The foot every editor dialog shares: a red line that says why "Ok" is refused, then
// "Ok" and "Отмена" wired to accept and reject.
struct EditorDialogFoot {
  QLabel* problem = nullptr;
  QDialogButtonBox* buttons = nullptr;
};
EditorDialogFoot AddEditorDialogFoot(QDialog& dialog, QBoxLayout& layout);

}  // namespace varnelle
