/*
 * Shows a transaction manager's orders, deals and terminal-command log in a modal dialog with
 * tabs, using views over the manager's own grids. The order selection lives in the manager: a
 * click passes the view row to the manager as a grid row, and every change to the order model
 * moves the view back to the manager's row. The remove button, the send checkbox and the log's
 * column widths are derived again from the manager state whenever it or the view changes. Showing
 * and hiding the dialog, and destroying it, tell the manager whether its interface is visible.
 */
#include "TransanctionManagerView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "OrderGridView.h"
#include "TransanctionRecords.h"

namespace varnelle {

namespace {

constexpr int kStatusCol = 13;  // "Состояние" on the page "Заявки"

constexpr const char* kClearQuestion =
    "Вы действительно желаете очистить журнал команд терминала ?";

// A true start asks to activate the handler, false asks to end it.
std::string SendQuestion(bool start) {
  return std::string("Вы действительно желаете ") + (start ? "активировать" : "завершить") +
         " работу обработчика транзанкций ?";
}

}  // namespace

// ToolPanel runs first because it creates the button and checkbox the later handlers use.
TTransanctionManagerView::TTransanctionManagerView(TTransanctionManager& manager, Prompt& prompt,
                                                   QWidget* parent)
    : QDialog(parent), manager_(manager), prompt_(prompt) {
  setObjectName("TransanctionManager");
  setWindowTitle("Transanction Manager");
  resize(900, 500);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ToolPanel());
  pages_ = new QTabWidget;
  pages_->setObjectName("PageControl");
  sgOrderList_ = GridView(manager_.GridOrderList(), "sgOrderList");
  sgTransanctionLog_ = GridView(manager_.GridTransanctionLog(), "GridTransanctionLog");
  pages_->addTab(sgOrderList_, "Заявки");
  pages_->addTab(GridView(manager_.GridTransanctionList(), "sgTransanctionList"), "Сделки");
  pages_->addTab(sgTransanctionLog_, "Команды терминала");
  layout->addWidget(pages_, 1);
  // Resizes of the log viewport reach eventFilter, which spreads the columns across the new width.
  sgTransanctionLog_->viewport()->installEventFilter(this);
  // Needs sgOrderList_ and its model, so it comes after the views are built.
  ConnectOrderSelection();
}

TTransanctionManagerView::~TTransanctionManagerView() {
  // Runs on every close of ViewInterface, because the dialog lives on its stack.
  manager_.SetInterfaceVisible(false);
}

void TTransanctionManagerView::ViewInterface(TTransanctionManager& manager, Prompt& prompt,
                                             QWidget* parent) {
  // exec blocks until the dialog closes; the destructor then runs at the end of this scope.
  TTransanctionManagerView view(manager, prompt, parent);
  view.exec();
}

QWidget* TTransanctionManagerView::ToolPanel() {
  auto* panel = new QWidget;
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  btnRemoveOrder_ = new QToolButton;
  btnRemoveOrder_->setObjectName("btnRemoveOrder");
  btnRemoveOrder_->setText("Снять заявку");
  // Stays off until UpdateRemoveButton finds an active chosen order.
  btnRemoveOrder_->setEnabled(false);
  connect(btnRemoveOrder_, &QToolButton::clicked, this, [this] { RemoveOrderClick(); });
  auto* clear = new QToolButton;
  clear->setObjectName("btnClearLog");
  clear->setText("Очистить журнал");
  connect(clear, &QToolButton::clicked, this, [this] { ClearLogClick(); });
  chkSend_ = new QCheckBox("отправка в терминал");
  chkSend_->setObjectName("chkSendTransanction");
  // Only the trader's click asks; the window setting the box when shown does not.
  connect(chkSend_, &QCheckBox::clicked, this, [this](bool checked) { SendBoxClick(checked); });
  row->addWidget(btnRemoveOrder_);
  row->addWidget(clear);
  row->addWidget(chkSend_);
  row->addStretch(1);
  return panel;
}

QTableView* TTransanctionManagerView::GridView(StringGrid& grid, const char* name) {
  QTableView* view = NewOrderGridView(grid, name);
  return view;
}

// The chosen order is the manager's: it keeps it by order number when the page is redrawn,
// and the view follows.
void TTransanctionManagerView::ConnectOrderSelection() {
  connect(sgOrderList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // Grid row 0 holds the titles, so view row r is grid row r+1.
            if (current.isValid()) manager_.SelectOrderRow(current.row() + 1);
            UpdateRemoveButton();
          });
  QAbstractItemModel* model = sgOrderList_->model();
  // Every kind of model change re-applies the manager's chosen row, so a redraw that moves or
  // replaces rows does not leave the view on a different order.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { ShowOrderSelection(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ShowOrderSelection(); });
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ShowOrderSelection(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ShowOrderSelection(); });
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { ShowOrderSelection(); });
}

void TTransanctionManagerView::ShowOrderSelection() {
  // Grid row 3 gives view row 2; with the titles row current this is -1 and nothing is selected.
  const int row = manager_.GridOrderList().Row() - 1;
  const QModelIndex current = sgOrderList_->currentIndex();
  // Moves the view only when it differs from the manager's row.
  if (row >= 0 && row < sgOrderList_->model()->rowCount() &&
      (!current.isValid() || current.row() != row))
    sgOrderList_->selectRow(row);
  UpdateRemoveButton();
}

// Only an active order of a connected manager can be removed.
void TTransanctionManagerView::UpdateRemoveButton() {
  const StringGrid& grid = manager_.GridOrderList();
  const int row = grid.Row();
  const QModelIndex current = sgOrderList_->currentIndex();
  // The view's current row must be the manager's row; view row 2 matches grid row 3.
  const bool chosen = current.isValid() && current.row() + 1 == row;
  // The row must also be a data row inside the grid before its status cell is read.
  btnRemoveOrder_->setEnabled(chosen && manager_.InitStatus() && row >= 1 &&
                              row < grid.RowCount() && grid.Cell(kStatusCol, row) == kOrderActive);
}

void TTransanctionManagerView::FitLogColumns() {
  // A viewport 1000 wide gives 690, 150 and 130, truncated by integer division.
  const int width = sgTransanctionLog_->viewport()->width();
  for (int col = 0; col < 3; ++col)
    sgTransanctionLog_->setColumnWidth(col, width * kLogColumnPercents[col] / 100);
}

bool TTransanctionManagerView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sgTransanctionLog_->viewport() && event->type() == QEvent::Resize) FitLogColumns();
  // The event continues on to the base class, so the resize still takes effect.
  return QDialog::eventFilter(watched, event);
}

void TTransanctionManagerView::showEvent(QShowEvent* event) {
  manager_.SetInterfaceVisible(true);
  pages_->setCurrentIndex(0);
  // setChecked does not emit clicked, so no question is asked here.
  chkSend_->setChecked(manager_.SendingEnabled());
  // An uninitialized manager cannot switch sending on or off.
  chkSend_->setEnabled(manager_.InitStatus());
  ShowOrderSelection();
  FitLogColumns();
  QDialog::showEvent(event);
}

void TTransanctionManagerView::hideEvent(QHideEvent* event) {
  manager_.SetInterfaceVisible(false);
  QDialog::hideEvent(event);
}

void TTransanctionManagerView::RemoveOrderClick() {
  // Checked again because the state may have changed since the button was last updated.
  if (!btnRemoveOrder_->isEnabled()) return;
  manager_.RemoveSelectedOrder();
}

// The log only: the terminal's own files are never touched from here.
void TTransanctionManagerView::ClearLogClick() {
  if (prompt_.AskYesNo(kClearQuestion)) manager_.ClearTransanctionLog();
}

void TTransanctionManagerView::SendBoxClick(bool checked) {
  // By the time clicked arrives the box already shows the new state; it is kept only when the
  // manager is initialized and the trader agrees.
  if (manager_.InitStatus() && prompt_.AskYesNo(SendQuestion(checked))) {
    manager_.SetSendingEnabled(checked);
    return;
  }
  // Reverts the box with its signals blocked, so the revert emits no signals.
  const QSignalBlocker quiet(chkSend_);
  chkSend_->setChecked(!checked);
}

}  // namespace varnelle
