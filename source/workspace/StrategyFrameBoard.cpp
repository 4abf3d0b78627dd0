/*
 * Builds two context menus: one on the option board grid that loads, saves and removes lines, and
 * one shared by every candle chart that reloads chart data. Each action calls the card directly.
 * The popup handlers enable items from the card's state just before the menu opens, so that state
 * is read at each opening rather than once.
 */
#include <QAction>
#include <QChartView>
#include <QMenu>
#include <QTableView>

#include "BarChartView.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {

QAction* AddItem(QMenu& menu, const char* text, const char* name) {
  // The text is read as UTF-8, so the Cyrillic literals show correctly.
  QAction* item = menu.addAction(QString::fromUtf8(text));
  item->setObjectName(name);
  return item;
}

}  // namespace

// The line to remove is taken when the menu opens: the intake may move it meanwhile.
void TStrategyFrame::ConnectOptionDescMenu() {
  auto* view = findChild<QTableView*>("sgOptionDesk");
  boardMenu_ = new QMenu(view);
  QAction* load = AddItem(*boardMenu_, "Загрузить из файла", "mnuLoadOptionDesc");
  QAction* save = AddItem(*boardMenu_, "Сохранить в файл", "mnuSaveOptionDesc");
  QAction* removeRow = AddItem(*boardMenu_, "Удалить строку", "mnuRemoveOptionDescRow");
  QAction* removeAll = AddItem(*boardMenu_, "Удалить все", "mnuRemoveAllOptionDesc");
  connect(load, &QAction::triggered, this, [this] { card_.LoadOptionDescFile(); });
  connect(save, &QAction::triggered, this, [this] { card_.SaveOptionDescFile(); });
  connect(removeAll, &QAction::triggered, this, [this] { card_.RemoveAllOptionDesc(); });
  // Both lambdas share this key. The popup handler writes it and the removal reads it, so the line
  // is named by its key rather than by a row index that may shift.
  auto chosen = std::make_shared<TBoardLineKey>();
  connect(removeRow, &QAction::triggered, this,
          [this, chosen] { card_.RemoveOptionDescLine(*chosen); });
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [=, this](QPoint at) {
    const QModelIndex cell = view->indexAt(at);
    if (cell.isValid()) view->selectRow(cell.row());
    // The view's rows start below the grid's title row.
    *chosen = cell.isValid() ? card_.OptionDescLineAt(cell.row() + 1) : TBoardLineKey{};
    // In simulation mode every item of this menu is disabled.
    const bool allowed = !card_.SimulationMode();
    for (QAction* item : {load, save, removeAll}) item->setEnabled(allowed);
    // A click outside any row leaves the default key, whose Strike is empty, so "Удалить строку"
    // stays disabled.
    removeRow->setEnabled(allowed && !chosen->Strike.empty());
    boardMenu_->popup(view->viewport()->mapToGlobal(at));
  });
}

// "Загрузить данные" on any chart of the charts page.
void TStrategyFrame::ConnectChartsMenu() {
  // One menu serves every candle chart. Each chart's handler enables the load item and then pops
  // the menu up at that chart.
  chartsMenu_ = new QMenu(pcCandles_);
  QAction* load = AddItem(*chartsMenu_, "Загрузить данные", "mnuLoadChartData");
  connect(load, &QAction::triggered, this, [this] { card_.ReloadChartData(); });
  for (TBarChartView* chart : candleCharts_) {
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chart, &QWidget::customContextMenuRequested, this, [this, chart, load](QPoint at) {
      load->setEnabled(card_.ChartDataReloadable());
      chartsMenu_->popup(chart->viewport()->mapToGlobal(at));
    });
  }
}

}  // namespace varnelle
