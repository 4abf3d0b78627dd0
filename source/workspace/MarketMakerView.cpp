#include "MarketMakerView.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <charconv>
#include <optional>
#include <utility>

#include "GridRowColors.h"
#include "MarketMakerGrid.h"
#include "OrderGridView.h"

namespace varnelle {

// Room left and right of a cell's text.
constexpr int kCellPadding = 12;

namespace {

constexpr int kOpenPage = 0;

constexpr const char* kRemoveQuestion = "Вы действительно желаете удалить выбранную позицию ?";
constexpr const char* kRemoveAllQuestion = "Вы действительно желаете очистить все позиции ?";

int TransIdOf(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// What the trader is told when "Снять позицию" could not act; nothing when the removal is
// under way (or the lost order is gone): the redrawn page shows it.
std::optional<std::string> RemoveFailure(TRemoveResult result, int transId) {
  const std::string order = "Заявка " + std::to_string(transId);
  switch (result) {
    case TRemoveResult::rrNoOrder:
      return order + " уже не активна: снимать нечего";
    case TRemoveResult::rrRefused:
      return order + " не снята: нет связи с терминалом, отправка в терминал выключена " +
             "или терминал уже не показывает её активной";
    default:
      return std::nullopt;
  }
}

}  // namespace

TMarketMakerView::TMarketMakerView(TMarketMaker& maker, Prompt& prompt, QWidget* parent,
                                   const TCardColors& colors)
    : QDialog(parent),
      maker_(maker),
      prompt_(prompt),
      colors_(colors),
      orderList_(kMarketMakerColumnCount, 2, 0, 1),
      orderListLog_(kMarketMakerColumnCount, 2, 0, 1) {
  setObjectName("MarketMaker");
  setWindowTitle("Market Maker");
  resize(1300, 500);
  FillMarketMakerGrid(orderList_, maker_.ActiveOrders());
  FillMarketMakerGrid(orderListLog_, maker_.LogOrders());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ToolPanel());
  pages_ = new QTabWidget;
  pages_->setObjectName("PageControl");
  gridOrderList_ = GridView(orderList_, "GridOrderList");
  gridOrderListLog_ = GridView(orderListLog_, "GridOrderListLog");
  pages_->addTab(gridOrderList_, "Открытые позции");
  pages_->addTab(gridOrderListLog_, "Журнал операций");
  layout->addWidget(pages_, 1);
  connect(pages_, &QTabWidget::currentChanged, this, [this] { Redraw(); });
  connect(gridOrderList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { UpdateButtons(); });
  previousListener_ = maker_.SetChangeListener([this] { Redraw(); });
  UpdateButtons();
}

// The pages' models watch this window's own grids: the pages go before the grids do.
TMarketMakerView::~TMarketMakerView() {
  maker_.SetChangeListener(std::move(previousListener_));
  delete std::exchange(pages_, nullptr);
}

void TMarketMakerView::ViewInterface(TMarketMaker& maker, Prompt& prompt, QWidget* parent,
                                     const TCardColors& colors) {
  TMarketMakerView view(maker, prompt, parent, colors);
  view.exec();
}

QWidget* TMarketMakerView::ToolPanel() {
  auto* panel = new QWidget;
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  btnRemovePosition_ = new QToolButton;
  btnRemovePosition_->setObjectName("btnRemovePosition");
  btnRemovePosition_->setText("Снять позицию");
  connect(btnRemovePosition_, &QToolButton::clicked, this, [this] { RemovePositionClick(); });
  btnRemoveAll_ = new QToolButton;
  btnRemoveAll_->setObjectName("btnRemoveAll");
  btnRemoveAll_->setText("Удалить все");
  connect(btnRemoveAll_, &QToolButton::clicked, this, [this] { RemoveAllClick(); });
  row->addWidget(btnRemovePosition_);
  row->addWidget(btnRemoveAll_);
  row->addStretch(1);
  return panel;
}

// Rows coloured by their order's state, as the card's order grid.
QTableView* TMarketMakerView::GridView(StringGrid& grid, const char* name) {
  QTableView* view = NewOrderGridView(grid, name);
  view->setItemDelegate(new TGridRowColors(
      colors_, [](const QModelIndex& cell) { return OrderRowMark(RowCell(cell, mcStatus)); },
      view));
  view->viewport()->installEventFilter(this);
  return view;
}

void TMarketMakerView::Redraw() {
  const int chosen = ChosenTransId();
  FillMarketMakerGrid(orderList_, maker_.ActiveOrders());
  FillMarketMakerGrid(orderListLog_, maker_.LogOrders());
  ShowChosen(chosen);
  UpdateButtons();
  FitColumns();
}

int TMarketMakerView::ChosenTransId() const {
  const QModelIndex current = gridOrderList_->currentIndex();
  if (!current.isValid()) return 0;
  const int row = current.row() + orderList_.FixedRows();
  return IsMarketMakerOrderRow(orderList_, row) ? TransIdOf(orderList_.Cell(mcTransId, row)) : 0;
}

void TMarketMakerView::ShowChosen(int transId) {
  if (transId > 0) {
    const std::string number = std::to_string(transId);
    for (int row = orderList_.FixedRows(); row < orderList_.RowCount(); ++row) {
      if (orderList_.Cell(mcTransId, row) != number) continue;
      gridOrderList_->selectRow(row - orderList_.FixedRows());
      return;
    }
  }
  gridOrderList_->selectionModel()->clear();
}

// "Снять позицию" acts on an order chosen on the open-orders page only; "Удалить все" while
// that page shows any order.
void TMarketMakerView::UpdateButtons() {
  btnRemovePosition_->setEnabled(pages_->currentIndex() == kOpenPage && ChosenTransId() > 0);
  btnRemoveAll_->setEnabled(!MarketMakerGridEmpty(orderList_));
}

// Both pages share the stack's size: the shown grid's width stands for both. A column is
// never narrower than its title and its texts, so a narrow window scrolls rather than
// clipping an order number or a time.
void TMarketMakerView::FitColumns() {
  auto* shown = qobject_cast<QTableView*>(pages_->currentWidget());
  if (shown == nullptr) return;
  const std::vector<int> widths = MarketMakerColumnWidths(shown->viewport()->width());
  for (int col = 0; col < static_cast<int>(widths.size()); ++col) {
    int needed = gridOrderList_->horizontalHeader()->sectionSizeHint(col);
    for (const StringGrid* grid : {&orderList_, &orderListLog_})
      for (int row = 0; row < grid->RowCount(); ++row)
        needed = std::max(
            needed, fontMetrics().horizontalAdvance(QString::fromStdString(grid->Cell(col, row))) +
                        kCellPadding);
    for (QTableView* view : {gridOrderList_, gridOrderListLog_})
      view->setColumnWidth(col, std::max(widths[col], needed));
  }
}

bool TMarketMakerView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && pages_ != nullptr && gridOrderListLog_ != nullptr &&
      (watched == gridOrderList_->viewport() || watched == gridOrderListLog_->viewport()))
    FitColumns();
  return QDialog::eventFilter(watched, event);
}

void TMarketMakerView::showEvent(QShowEvent* event) {
  pages_->setCurrentIndex(kOpenPage);
  Redraw();
  FitColumns();
  QDialog::showEvent(event);
}

void TMarketMakerView::RemovePositionClick() {
  const int transId = ChosenTransId();
  if (!btnRemovePosition_->isEnabled() || transId <= 0) return;
  if (!prompt_.AskYesNo(kRemoveQuestion)) return;
  const TRemoveResult result = maker_.RemovePosition(transId);
  if (const std::optional<std::string> failure = RemoveFailure(result, transId))
    prompt_.ShowMessage(*failure);
  Redraw();
}

// No pause between the removals: the transaction manager's send queue already spaces the
// commands going to the terminal.
void TMarketMakerView::RemoveAllClick() {
  if (MarketMakerGridEmpty(orderList_)) return;
  if (!prompt_.AskYesNo(kRemoveAllQuestion)) return;
  maker_.RemoveAll();
  Redraw();
}

}  // namespace varnelle
