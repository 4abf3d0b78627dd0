#pragma once

#include <QDialog>

#include "Prompt.h"
#include "TransanctionManager.h"

class QCheckBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace varnelle {

// "Transanction Manager": the card's transaction manager made visible. The pages show the
// manager's own grids, so the manager goes on working the same whether the window is open
// or not; while it is shown the manager keeps its pages up to date.
class TTransanctionManagerView : public QDialog {
  Q_OBJECT

 public:
  TTransanctionManagerView(TTransanctionManager& manager, Prompt& prompt,
                           QWidget* parent = nullptr);
  ~TTransanctionManagerView() override;

  // Shows the manager's window modally.
  static void ViewInterface(TTransanctionManager& manager, Prompt& prompt, QWidget* parent);

  // The command log's columns, in hundredths of the view's width.
  static constexpr int kLogColumnPercents[] = {69, 15, 13};

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* ToolPanel();
  QTableView* GridView(StringGrid& grid, const char* name);
  void ConnectOrderSelection();
  void ShowOrderSelection();
  void UpdateRemoveButton();
  void FitLogColumns();

  void RemoveOrderClick();
  void ClearLogClick();
  void SendBoxClick(bool checked);

  TTransanctionManager& manager_;
  Prompt& prompt_;
  QToolButton* btnRemoveOrder_ = nullptr;
  QCheckBox* chkSend_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableView* sgOrderList_ = nullptr;
  QTableView* sgTransanctionLog_ = nullptr;
};

}  // namespace varnelle
