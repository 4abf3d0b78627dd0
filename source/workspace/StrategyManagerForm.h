#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "StrategyManager.h"
#include "StringGrid.h"
#include "StringGridModel.h"

class QLineEdit;
class QTableView;

namespace varnelle {

// The window "Менеджер стратегий": the card's strategies one per row, and the commands that
// add a strategy under the typed name, rename the selected one to it or remove it. Questions
// and refusals go to the card's prompt.
class TStrategyManagerForm : public QDialog {
  Q_OBJECT

 public:
  explicit TStrategyManagerForm(TStrategyManager& manager, QWidget* parent = nullptr);

  // Fills the grid from the list.
  void FormShow();
  const StringGrid& GetGridStrategyList() const { return GridStrategyList; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildLayout();
  void btnAddStrategyClick();
  void btnRenameStrategyClick();
  void btnDeleteStrategyClick();
  // The strategy of the selected row, or -1 (the trader is told to choose one).
  int SelectedStrategy();
  void SelectStrategy(int index);
  // Runs an edit; a refusal or a file error is shown. The grid shows the list either way.
  bool Run(const std::function<void()>& edit);

  TStrategyManager& manager_;
  StringGrid GridStrategyList{9, 2, 1, 1};
  // Declared after the grid it observes, so it goes first.
  std::unique_ptr<StringGridModel> model_;
  QTableView* view_ = nullptr;
  QLineEdit* txtStrategyName_ = nullptr;
};

}  // namespace varnelle
