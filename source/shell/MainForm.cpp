#include "MainForm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "ProgramIdentity.h"
#include "Prompt.h"
#include "SettingsForm.h"
#include "TableManager.h"

namespace varnelle {

namespace {

constexpr std::array<int, TMainForm::kStatusPanelCount> kStatusPanelWidths = {115, 135, 420, 60};

}  // namespace

TMainForm::TMainForm(const QString& programFile, const PokeServerConfig& tableService,
                     Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), prompt_(prompt) {
  setObjectName("MainForm");
  setWindowTitle(QString::fromStdString(MainCaption(programFile.toStdString())));
  CreateMenus();
  CreateStatusBar();
  auto* centralArea = new QWidget(this);
  centralArea->setObjectName("CentralArea");
  setCentralWidget(centralArea);
  StartTableService(ProgramNameFromFile(programFile.toStdString()), tableService);
}

TMainForm::~TMainForm() = default;

// Without the table service the workstation still opens portfolios and files, so it keeps
// running; the trader is told why no market data will come.
void TMainForm::StartTableService(const std::string& programName,
                                  const PokeServerConfig& config) {
  tableMgr_ = new TTableManager(config, this);
  try {
    tableMgr_->SetDdeName(programName);
  } catch (const DdeError& error) {
    tableServiceFailure_ = std::string(error.what()) + "\n" + error.detail;
    qWarning("%s", tableServiceFailure_.c_str());
    SetStatusPanelText(2, QString::fromStdString(error.what()));
  }
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (!tableServiceFailure_.empty())
    QMetaObject::invokeMethod(this, &TMainForm::ReportTableServiceFailure, Qt::QueuedConnection);
}

void TMainForm::ReportTableServiceFailure() {
  prompt_.ShowMessage(tableServiceFailure_ +
                      "\nДанные терминала поступать не будут. Закройте программу, "
                      "занимающую порт, и перезапустите рабочее место.");
}

void TMainForm::SetStatusPanelText(int index, const QString& text) {
  statusPanels_.at(index)->setText(text);
}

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
    action->setEnabled(item.enabled);
    action->setVisible(item.visible);
  }
  return menu;
}

void TMainForm::CreateMenus() {
  const MenuItem separator;
  QMenu* tools = AddMenu("mnuTools", "Инструменты",
                         {{"mnuOpen", "Открыть"},
                          {"mnuOpenAll", "Открыть все"},
                          {"mnuSave", "Сохранить"},
                          {"mnuSaveAll", "Сохранить все"},
                          {"mnuClose", "Закрыть"},
                          {"mnuCloseAll", "Закрыть все"},
                          separator,
                          {"mnuStartDdeExport", "Запустить DDE экспорт"},
                          {"mnuStopDdeExport", "Остановить DDE экспорт"},
                          separator,
                          {"mnuExit", "Выход"}});
  connect(tools->findChild<QAction*>("mnuExit"), &QAction::triggered, this, &QWidget::close);

  // Market orders act on the selected strategy, and none is selected yet.
  AddMenu("mnuTrading", "Торговля",
          {{"mnuTransactions", "Управление транзанкциями"},
           {"mnuMarketMaker", "Маркет мейкер"},
           {.objectName = "mnuClientPositions",
            .text = "Позиции по клиентским счетам",
            .visible = false},
           {.objectName = "mnuBuyMarket", .text = "Купить по рынку", .enabled = false},
           {.objectName = "mnuSellMarket", .text = "Продать по рынку", .enabled = false}});

  AddMenu("mnuSimulation", "Моделирование",
          {{"mnuStartSimulation", "Запустить"},
           {.objectName = "mnuStopSimulation", .text = "Остановить", .enabled = false},
           {.objectName = "mnuPauseSimulation", .text = "Пауза", .enabled = false},
           {"mnuTestResults", "Результаты тестирования"},
           {.objectName = "mnuHistoricalVolatility",
            .text = "Историческая волатильность",
            .visible = false},
           {.objectName = "mnuStatistics", .text = "Статистические расчеты", .visible = false}});

  QMenu* options = AddMenu("mnuOptions", "Опции",
                           {{"mnuStrategies", "Список стратегий"},
                            {"mnuMessageLog", "Журнал сообщений"},
                            {"mnuAlertService", "Служба оповещений"},
                            {"mnuSettings", "Настройки"}});
  connect(options->findChild<QAction*>("mnuSettings"), &QAction::triggered, this,
          &TMainForm::mnuSettingsClick);

  AddMenu("mnuHelp", "?", {});
}

void TMainForm::mnuSettingsClick() {
  if (settings_ == nullptr) return;
  TSettings form(*settings_, prompt_, this);
  form.exec();
}

void TMainForm::CreateStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setFixedWidth(kStatusPanelWidths[i]);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    statusBar()->addWidget(panel);
    statusPanels_[i] = panel;
  }
}

}  // namespace varnelle
