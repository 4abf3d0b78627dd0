#include <QTableView>
#include <QToolButton>

#include "PortfelPositionEditor.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

// A double click on a portfolio row edits it, as "✎" does.
void TStrategyFrame::ConnectPositionCommands() {
  if (auto* view = findChild<QTableView*>("sgPortfel"))
    connect(view, &QTableView::doubleClicked, this, [this] {
      if (card_.View().PositionEditEnabled) EditPosition();
    });
}

// The editor opens window-modal on the selected row. It writes through the card, which
// checks the strategy, the row and its orders again at "Ok".
void TStrategyFrame::EditPosition() {
  if (findChild<TPortfelPositionEditor*>()) return;
  const auto* view = findChild<QTableView*>("sgPortfel");
  const QModelIndex current = view ? view->currentIndex() : QModelIndex();
  // The view's rows start below the grid's title row.
  const int row = current.isValid() ? current.row() + 1 : -1;
  TPositionEditOpening opening = card_.OpenPositionEdit(row);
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

}  // namespace varnelle
