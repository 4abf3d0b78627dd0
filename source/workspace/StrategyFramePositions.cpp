#include <QAction>
#include <QMenu>
#include <QTableView>

#include "OrderEditor.h"
#include "PortfelPositionEditor.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

int TStrategyFrame::SelectedPortfelRow() const {
  const auto* view = findChild<QTableView*>("sgPortfel");
  const QModelIndex current = view ? view->currentIndex() : QModelIndex();
  // The view's rows start below the grid's title row.
  return current.isValid() ? current.row() + 1 : -1;
}

// A click takes the row into the entry panel; a double click edits it, as "✎" does.
void TStrategyFrame::ConnectPositionCommands() {
  auto* view = findChild<QTableView*>("sgPortfel");
  if (!view) return;
  connect(view, &QTableView::clicked, this,
          [this](const QModelIndex& cell) { card_.SetPositionParams(cell.row() + 1); });
  connect(view, &QTableView::doubleClicked, this, [this] {
    if (card_.View().PositionEditEnabled) EditPosition();
  });
}

void TStrategyFrame::DeletePosition() {
  card_.DeletePosition(SelectedPortfelRow());
}

// The editor opens window-modal on the selected row. It writes through the card, which
// checks the strategy, the row and its orders again at "Ok".
void TStrategyFrame::EditPosition() {
  if (findChild<TPortfelPositionEditor*>()) return;
  TPositionEditOpening opening = card_.OpenPositionEdit(SelectedPortfelRow());
  if (!opening.Model) {
    card_.GetPrompt().ShowMessage(opening.Refusal);
    return;
  }
  const TTrader* trader = card_.GetActiveTrader();
  const std::string code = opening.Model->Values().Contract;
  TPortfelPositionEditor::Params params;
  params.clock = &card_.GetClock();
  params.quotes = [this, code] { return card_.ContractQuotes(code); };
  params.write = [this, editor = *opening.Model, trader](const PositionChanges& changes) {
    return card_.ApplyPositionEdit(editor, trader, changes);
  };
  auto* dialog = new TPortfelPositionEditor(*opening.Model, std::move(params), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// "Ввод заявки" for the selected row, window-modal. Its "Ok" hands the price and lots to the
// card's market maker, which checks the row again; a refusal keeps the editor open.
void TStrategyFrame::RunPosition() {
  if (findChild<TOrderEditor*>()) return;
  TOrderEditorOpening opening = card_.OpenRunPosition(SelectedPortfelRow());
  if (!opening.Model) {
    card_.GetPrompt().ShowMessage(opening.Refusal);
    return;
  }
  const TTrader* trader = card_.GetActiveTrader();
  const std::string code = opening.Model->SecCode();
  TOrderEditor::Params params;
  params.clock = &card_.GetClock();
  params.quotes = [this, code] { return card_.ContractQuotes(code); };
  params.confirm = [this, editor = *opening.Model, trader](int qtty, double price) {
    return card_.RunPositionCommand(editor, trader, qtty, price);
  };
  auto* dialog = new TOrderEditor(*opening.Model, std::move(params), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// The portfolio's popup menu. Its items are enabled as it opens, from the card's state for
// the row under the mouse.
void TStrategyFrame::ConnectPortfelMenu() {
  auto* view = findChild<QTableView*>("sgPortfel");
  if (!view) return;
  portfelMenu_ = new QMenu(view);
  const auto item = [this](const char* text, const char* name, std::function<void()> run) {
    QAction* action = portfelMenu_->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
  };
  QAction* aggregate =
      item("Включить в портфель", "mnuAggregate", [this] { card_.AggregateCommand(); });
  aggregate->setCheckable(true);
  portfelMenu_->addSeparator();
  QAction* run = item("Запустить исполнение", "mnuRunPosition", [this] { RunPosition(); });
  QAction* stop = item("Остановить исполнение", "mnuStopPosition",
                       [this] { card_.StopPositionCommand(SelectedPortfelRow()); });
  portfelMenu_->addSeparator();
  QAction* edit = item("Редактировать позицию", "mnuEditPosition", [this] { EditPosition(); });
  QAction* remove = item("Удалить позицию", "mnuDeletePosition", [this] { DeletePosition(); });
  QAction* removeAll =
      item("Удалить все позиции", "mnuDeleteAllPositions", [this] { card_.DeleteAllPositions(); });
  portfelMenu_->addSeparator();
  item("Обновить все", "mnuRefreshAll", [this] { card_.RefreshAll(false); });
  portfelMenu_->addSeparator();
  QAction* pack =
      item("Сжать портфель", "mnuPackPortfel", [this] { card_.PackPortfelCommand(false); });
  QAction* zero =
      item("Обнулить портфель", "mnuZeroPortfel", [this] { card_.PackPortfelCommand(true); });
  portfelMenu_->addSeparator();
  QAction* save =
      item("Сохранить в файл", "mnuSavePortfel", [this] { card_.SavePortfelCommand(); });
  QAction* load =
      item("Загрузить из файла", "mnuLoadPortfel", [this] { card_.LoadPortfelCommand(); });
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [=, this](QPoint at) {
    const QModelIndex cell = view->indexAt(at);
    if (cell.isValid()) view->selectRow(cell.row());
    const TPortfelMenuState state = card_.PortfelMenuState(SelectedPortfelRow());
    aggregate->setChecked(state.Aggregated);
    for (QAction* a : {aggregate, remove, removeAll, pack, zero, save, load})
      a->setEnabled(state.StrategyCommands);
    edit->setEnabled(state.EditPosition);
    run->setEnabled(state.Execution);
    stop->setEnabled(state.Execution);
    portfelMenu_->popup(view->viewport()->mapToGlobal(at));
  });
}

}  // namespace varnelle
