/*
 * Builds the main window's menus and tool bar, wires their commands to the instrument manager and
 * the active card, and keeps each command's enabled state in step with that card and the desk
 * halt. CreateMenus makes every menu action and names it; CreateToolBar then finds those same
 * actions by name and creates only the buttons with no menu item; ConnectMenus and the Update
 * methods reach them all through Action, which throws on an unknown name. That is why CreateMenus
 * has to run before CreateToolBar and ConnectMenus. A "pending" property on an action keeps it
 * disabled whatever its callers ask for.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "DeskHalt.h"
#include "InstrumentManager.h"
#include "InstrumentSettingsDialog.h"
#include "Logger.h"
#include "MainForm.h"
#include "MarketMakerView.h"
#include "SettingsForm.h"
#include "StrategyItem.h"
#include "StrategyManagerForm.h"
#include "ThemeManager.h"
#include "TransanctionManagerView.h"

namespace varnelle {

namespace {

// Dynamic property name stored on each action; an action that never had it set reads back as
// false.
constexpr const char* kPending = "pending";

// Commands whose features are not built yet stay disabled whatever a card asks for, so
// none of them is ever enabled and inert.
void EnableCommand(QAction& action, bool enabled) {
  // Example: a pending action asked to enable gets enabled && false, so it stays disabled.
  action.setEnabled(enabled && !action.property(kPending).toBool());
}

// The tool bar's look follows the desktop; a desktop without an icon theme still gets the
// style's standard images.
struct ToolButton {
  const char* objectName;
  const char* hint;
  // Name looked up in the desktop's icon theme; `fallback` is the style image used when the theme
  // lacks it.
  const char* themeIcon;
  QStyle::StandardPixmap fallback;
  bool pending = false;  // for the buttons that have no menu item
};

// Left-to-right order of the bar; an all-null entry is a separator. Names that match a menu action
// reuse that action, while tbShowEquity, tbInstrumentSettings and tbDdeExport get their own, and
// the two marked pending stay disabled.
const ToolButton kToolButtons[] = {
    {"mnuOpen", "Открыть инструмент", "document-open", QStyle::SP_DialogOpenButton},
    {"mnuSave", "Сохранить настройки инструмента", "document-save", QStyle::SP_DialogSaveButton},
    {nullptr, nullptr, nullptr, {}},
    {"mnuTransactions", "Управление транзанкциями", "view-list-details",
     QStyle::SP_FileDialogDetailedView},
    {"mnuMarketMaker", "Маркет мейкер", "system-run", QStyle::SP_MediaPlay},
    {"mnuBuyMarket", "Купить по рынку", "go-up", QStyle::SP_ArrowUp},
    {"mnuSellMarket", "Продать по рынку", "go-down", QStyle::SP_ArrowDown},
    {nullptr, nullptr, nullptr, {}},
    {"mnuStopAll", "Стоп всё: остановить роботов и снять все заявки (F12)", "process-stop",
     QStyle::SP_BrowserStop},
    {nullptr, nullptr, nullptr, {}},
    {"mnuStrategies", "Список стратегий", "view-list-tree", QStyle::SP_FileDialogListView},
    {"mnuMessageLog", "Журнал сообщений", "dialog-information", QStyle::SP_MessageBoxInformation},
    {"mnuAlertService", "Служба оповещений", "mail-send", QStyle::SP_MessageBoxWarning},
    {nullptr, nullptr, nullptr, {}},
    {"tbShowEquity", "Показать эквити портфеля", "utilities-system-monitor",
     QStyle::SP_ComputerIcon, true},
    {"tbInstrumentSettings", "Настройки инструмента", "preferences-system",
     QStyle::SP_FileDialogInfoView},
    {"tbDdeExport", "Управление DDE экспортом", "network-transmit-receive", QStyle::SP_DriveNetIcon,
     true},
};

}  // namespace

// One action per item, in the order given, each named so Action can find it later.
QMenu* TMainForm::AddMenu(const char* objectName, const QString& title,
                          std::initializer_list<MenuItem> items) {
  QMenu* menu = menuBar()->addMenu(title);
  menu->setObjectName(objectName);
  for (const MenuItem& item : items) {
    if (item.objectName == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.text);
    action->setObjectName(item.objectName);
    // The flag is stored before EnableCommand reads it, so an item's `enabled` cannot switch on a
    // pending command.
    action->setProperty(kPending, item.pending);
    EnableCommand(*action, item.enabled);
    action->setVisible(item.visible);
  }
  return menu;
}

void TMainForm::CreateMenus() {
  // A default MenuItem has a null objectName, which AddMenu turns into a separator.
  const MenuItem separator;
  AddMenu("mnuTools", "Инструменты",
          {{"mnuOpen", "Открыть"},
           {"mnuOpenAll", "Открыть все"},
           {"mnuSave", "Сохранить"},
           {"mnuSaveAll", "Сохранить все"},
           {"mnuClose", "Закрыть"},
           {"mnuCloseAll", "Закрыть все"},
           separator,
           {.objectName = "mnuStartDdeExport", .text = "Запустить DDE экспорт", .enabled = false},
           {.objectName = "mnuStopDdeExport", .text = "Остановить DDE экспорт", .enabled = false},
           separator,
           {"mnuExit", "Выход"}});
  // The trading commands start disabled; UpdateMainToolBar enables them for the active card, and
  // ShowHaltState enables mnuRearm only while the desk is halted.
  AddMenu("mnuTrading", "Торговля",
          {{.objectName = "mnuTransactions", .text = "Управление транзанкциями", .enabled = false},
           {.objectName = "mnuMarketMaker", .text = "Маркет мейкер", .enabled = false},
           {.objectName = "mnuClientPositions",
            .text = "Позиции по клиентским счетам",
            .visible = false},
           {.objectName = "mnuBuyMarket", .text = "Купить по рынку", .enabled = false},
           {.objectName = "mnuSellMarket", .text = "Продать по рынку", .enabled = false},
           separator,
           {"mnuStopAll", "Стоп всё"},
           {.objectName = "mnuRearm", .text = "Возобновить торговлю", .enabled = false}});
  // Shown so the trader sees they exist, but pending keeps them disabled.
  AddMenu("mnuSimulation", "Моделирование",
          {{.objectName = "mnuStartSimulation", .text = "Запустить", .pending = true},
           {.objectName = "mnuStopSimulation", .text = "Остановить", .pending = true},
           {.objectName = "mnuPauseSimulation", .text = "Пауза", .pending = true},
           {.objectName = "mnuTestResults", .text = "Результаты тестирования", .pending = true},
           {.objectName = "mnuHistoricalVolatility",
            .text = "Историческая волатильность",
            .visible = false},
           {.objectName = "mnuStatistics", .text = "Статистические расчеты", .visible = false}});
  AddMenu("mnuOptions", "Опции",
          {{"mnuStrategies", "Список стратегий"},
           {"mnuMessageLog", "Журнал сообщений"},
           {.objectName = "mnuAlertService", .text = "Служба оповещений", .pending = true},
           {"mnuSettings", "Настройки"}});
  // Nothing to offer yet: an empty menu is not shown.
  AddMenu("mnuHelp", "?", {})->menuAction()->setVisible(false);
}

// The tool bar shares the menus' actions, so a button and its item are never out of step.
void TMainForm::CreateToolBar() {
  auto* bar = addToolBar("Панель инструментов");
  bar->setObjectName("MainToolBar");
  bar->setIconSize(QSize(24, 24));
  bar->setMovable(false);
  for (const ToolButton& button : kToolButtons) {
    if (button.objectName == nullptr) {
      bar->addSeparator();
      continue;
    }
    // A menu action found here is shared with the menu; otherwise a new one is parented to the
    // window, so later findChild lookups through Action reach it too.
    QAction* action = findChild<QAction*>(button.objectName);
    if (action == nullptr) {
      action = new QAction(button.hint, this);
      action->setObjectName(button.objectName);
      action->setProperty(kPending, button.pending);
      EnableCommand(*action, true);
    }
    // The icon goes on the shared action, so the menu item shows it as well.
    action->setIcon(QIcon::fromTheme(button.themeIcon, style()->standardIcon(button.fallback)));
    action->setToolTip(button.hint);
    bar->addAction(action);
  }
  // The kill switch is read, not guessed from an icon.
  if (auto* stop = qobject_cast<QToolButton*>(bar->widgetForAction(&Action("mnuStopAll")))) {
    // The button gets a name of its own, apart from its action's, so it can be found as a widget.
    stop->setObjectName("tbStopAll");
    stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The style's own red for attention, readable on its bar (the dark style's is lighter).
    stop->setStyleSheet(QString("QToolButton { color: %1; font-weight: bold; }")
                            .arg(TThemeManager::GetCardColors().RedColor.name()));
  }
  // The expanding spacer takes the free width and pushes the exit button to the bar's right end.
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  // Exit is not in kToolButtons; it is added last, after the spacer.
  QAction& exit = Action("mnuExit");
  exit.setIcon(
      QIcon::fromTheme("application-exit", style()->standardIcon(QStyle::SP_DialogCloseButton)));
  exit.setToolTip("Выйти из программы");
  bar->addAction(&exit);
}

void TMainForm::ConnectMenus() {
  // Open, Save, Save All and Close go straight to the instrument manager; Open All and Close All
  // pass through handlers that hide the tab strip around the batch.
  connect(&Action("mnuOpen"), &QAction::triggered, this, [this] { instrumentManager_->Open(); });
  connect(&Action("mnuOpenAll"), &QAction::triggered, this, &TMainForm::mnuOpenAllClick);
  connect(&Action("mnuSave"), &QAction::triggered, this, [this] { instrumentManager_->Save(); });
  connect(&Action("mnuSaveAll"), &QAction::triggered, this,
          [this] { instrumentManager_->SaveAll(); });
  connect(&Action("mnuClose"), &QAction::triggered, this, [this] { instrumentManager_->Close(); });
  connect(&Action("mnuCloseAll"), &QAction::triggered, this, &TMainForm::mnuCloseAllClick);
  connect(&Action("mnuStartDdeExport"), &QAction::triggered, this,
          &TMainForm::mnuStartDdeExportClick);
  connect(&Action("mnuStopDdeExport"), &QAction::triggered, this,
          &TMainForm::mnuStopDdeExportClick);
  // The DDE items are recomputed each time the menu opens, because a card can start or stop its
  // intake without any tab change.
  connect(findChild<QMenu*>("mnuTools"), &QMenu::aboutToShow, this, &TMainForm::UpdateDdeCommands);
  connect(&Action("mnuExit"), &QAction::triggered, this, &TMainForm::ExitApplication);
  connect(&Action("mnuStrategies"), &QAction::triggered, this, &TMainForm::mnuStrategiesClick);
  connect(&Action("mnuMessageLog"), &QAction::triggered, this, &TMainForm::mnuMessageLogClick);
  connect(&Action("mnuSettings"), &QAction::triggered, this, &TMainForm::mnuSettingsClick);
  connect(&Action("tbInstrumentSettings"), &QAction::triggered, this,
          &TMainForm::tbInstrumentSettingsClick);
  connect(&Action("mnuTransactions"), &QAction::triggered, this, &TMainForm::mnuTransactionsClick);
  connect(&Action("mnuMarketMaker"), &QAction::triggered, this, &TMainForm::mnuMarketMakerClick);
  // The active card is taken when the command fires, and nothing happens when no tab is open.
  connect(&Action("mnuBuyMarket"), &QAction::triggered, this, [this] {
    if (TStrategyItem* card = ActiveCard()) card->BuyMarket();
  });
  connect(&Action("mnuSellMarket"), &QAction::triggered, this, [this] {
    if (TStrategyItem* card = ActiveCard()) card->SellMarket();
  });
  // Reachable from every window of the program, a dialog of it included.
  QAction& stopAll = Action("mnuStopAll");
  // With an application-wide context, F12 fires from any window of the program, not only from the
  // main one.
  stopAll.setShortcut(QKeySequence(Qt::Key_F12));
  stopAll.setShortcutContext(Qt::ApplicationShortcut);
  connect(&stopAll, &QAction::triggered, this, [this] { StopAll(); });
  connect(&Action("mnuRearm"), &QAction::triggered, this, &TMainForm::RearmTrading);
  // Refreshed on open, so a halt or a card change since the last update shows before the trader
  // picks an item.
  connect(findChild<QMenu*>("mnuTrading"), &QMenu::aboutToShow, this,
          [this] { UpdateMainToolBar(ActiveCard() ? ActiveCard()->GetActiveTraderId() : 0); });
}

// Looks the name up among the window's descendants; a misspelt name throws instead of handing back
// a null action.
QAction& TMainForm::Action(const char* objectName) const {
  auto* action = findChild<QAction*>(objectName);
  if (action == nullptr) throw std::logic_error(std::string("no action ") + objectName);
  return *action;
}

// Market orders act on one strategy, never on the strategy portfolio as a whole (id 0), and
// only from a card whose orders can leave, never while the desk is halted.
void TMainForm::UpdateMainToolBar(int strategyId) {
  const TStrategyItem* card = ActiveCard();
  // Example: a card showing the strategy portfolio (id 0) disables Buy and Sell even when its
  // orders could leave.
  const bool canTrade =
      strategyId != 0 && card != nullptr && card->CanTradeMarket() && !ProcessDeskHalt().Halted();
  for (const char* name : {"mnuBuyMarket", "mnuSellMarket"}) EnableCommand(Action(name), canTrade);
  // Transactions needs a card with a transaction manager; Market Maker needs only a card.
  EnableCommand(Action("mnuTransactions"), card != nullptr && card->GetTransanctionManager());
  EnableCommand(Action("mnuMarketMaker"), card != nullptr);
}

// The card's half of the commands: its table intake. Starting the terminal's own export
// joins them with the terminal export control.
void TMainForm::UpdateDdeCommands() {
  const TStrategyItem* card = ActiveCard();
  // With no card, started is false, so Start and Stop are both disabled.
  const bool started = card != nullptr && card->IsDdeStarted();
  EnableCommand(Action("mnuStartDdeExport"), card != nullptr && !started);
  EnableCommand(Action("mnuStopDdeExport"), started);
}

void TMainForm::mnuStartDdeExportClick() {
  if (TStrategyItem* card = ActiveCard()) card->StartDde();
  // Re-read at once so Start and Stop swap as soon as the card's state changes.
  UpdateDdeCommands();
}

void TMainForm::mnuStopDdeExportClick() {
  if (TStrategyItem* card = ActiveCard()) card->StopDde();
  UpdateDdeCommands();
}

void TMainForm::mnuOpenAllClick() {
  // As at start-up, the strip stays hidden while the cards open, so it is laid out once.
  cardPanel_->hide();
  instrumentManager_->OpenAll();
  cardPanel_->show();
}

void TMainForm::mnuCloseAllClick() {
  // One question covers the whole batch; CloseAll asks nothing for each card.
  if (!prompt_.AskYesNo("Вы действительно желаете закрыть все инструменты ?")) return;
  cardPanel_->hide();
  instrumentManager_->CloseAll();
  cardPanel_->show();
}

void TMainForm::mnuTransactionsClick() {
  TStrategyItem* card = ActiveCard();
  // Does nothing when there is no card or the card has no transaction manager.
  if (card == nullptr || card->GetTransanctionManager() == nullptr) return;
  TTransanctionManagerView::ViewInterface(*card->GetTransanctionManager(), prompt_, this);
}

void TMainForm::mnuMarketMakerClick() {
  TStrategyItem* card = ActiveCard();
  if (card == nullptr) return;
  TMarketMakerView::ViewInterface(card->GetMarketMaker(), prompt_, this,
                                  TThemeManager::GetCardColors());
}

void TMainForm::mnuStrategiesClick() {
  TStrategyItem* card = ActiveCard();
  if (card == nullptr || card->GetStrategyManager() == nullptr) return;
  // Modal: exec returns only when the form closes, so the card outlives it.
  TStrategyManagerForm form(*card->GetStrategyManager(), this);
  form.exec();
}

void TMainForm::mnuMessageLogClick() {
  // Without a logger the command does nothing.
  if (logger_ != nullptr) logger_->exec();
}

void TMainForm::mnuSettingsClick() {
  // Without the program's settings the command does nothing, as SetGlobalSettings describes.
  if (settings_ == nullptr) return;
  TSettings form(*settings_, prompt_, this);
  form.exec();
}

void TMainForm::tbInstrumentSettingsClick() {
  TStrategyItem* card = ActiveCard();
  // Needs a card that has settings; the dialog edits them in place, modally.
  if (card == nullptr || card->GetSettings() == nullptr) return;
  TStrategySettingDialog dialog(*card->GetSettings(), prompt_, this);
  dialog.exec();
}

}  // namespace varnelle
