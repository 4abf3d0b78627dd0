#include "MainForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include "GlobalSettings.h"
#include "InstrumentManager.h"
#include "Logger.h"
#include "ProgramIdentity.h"
#include "StrategyItem.h"
#include "TableManager.h"

namespace varnelle {

namespace {

constexpr std::array<int, TMainForm::kStatusPanelCount> kStatusPanelWidths = {115, 135, 420, 60};

}  // namespace

TMainForm::TMainForm(const QString& programFile, const PokeServerConfig& tableService,
                     Prompt& prompt, const Clock& clock, const std::string& baseFolder,
                     QWidget* parent)
    : QMainWindow(parent), prompt_(prompt), clock_(clock) {
  setObjectName("MainForm");
  setWindowTitle(QString::fromStdString(MainCaption(programFile.toStdString())));
  CreateMenus();
  CreateToolBar();
  ConnectMenus();
  CreateStatusBar();
  CreateCardPanel();
  instrumentManager_ = std::make_unique<TInstrumentManager>(*this, baseFolder);
  StartTableService(ProgramNameFromFile(programFile.toStdString()), tableService);
}

// The cards' windows show the cards, and the cards unsubscribe from the table manager (a
// child, deleted last): windows first, then the cards.
TMainForm::~TMainForm() {
  cardPanel_->blockSignals(true);
  while (cardPanel_->count() > 0) delete cardPanel_->widget(0);
  strategyMap_.clear();
}

void TMainForm::CreateCardPanel() {
  cardPanel_ = new QTabWidget(this);
  cardPanel_->setObjectName("CardPanel");
  cardPanel_->setTabsClosable(true);
  setCentralWidget(cardPanel_);
  connect(cardPanel_, &QTabWidget::currentChanged, this, &TMainForm::CardPanelChange);
  connect(cardPanel_, &QTabWidget::tabCloseRequested, this, &TMainForm::CardTabCloseRequested);
}

// Without the table service the workstation still opens portfolios and files, so it keeps
// running; the trader is told why no market data will come.
void TMainForm::StartTableService(const std::string& programName, const PokeServerConfig& config) {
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
  FormShow();
}

// The cards of the last run open while the tab strip is hidden, so it is laid out once.
void TMainForm::FormShow() {
  instrumentManager_->RemoveStaleFiles();
  if (!instrumentManager_->SettingFileExists()) return;
  cardPanel_->hide();
  instrumentManager_->OpenAll();
  cardPanel_->show();
}

void TMainForm::ReportTableServiceFailure() {
  prompt_.ShowMessage(tableServiceFailure_ +
                      "\nДанные терминала поступать не будут. Закройте программу, "
                      "занимающую порт, и перезапустите рабочее место.");
}

void TMainForm::ExitApplication() {
  if (!prompt_.AskYesNo(kExitQuestion)) return;
  instrumentManager_->CloseLastToFirst();
  FCloseMode = true;
  close();
}

void TMainForm::CloseWithoutQuestion() {
  instrumentManager_->CloseLastToFirst();
  FCloseMode = true;
  close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FCloseMode) {
    event->accept();
    return;
  }
  if (!prompt_.AskYesNo(kExitQuestion)) {
    event->ignore();
    return;
  }
  instrumentManager_->CloseLastToFirst();
  event->accept();
}

void TMainForm::CardPanelChange(int index) {
  if (index < 0 || index >= static_cast<int>(strategyMap_.size())) return;
  strategyMap_[index]->Activate();
}

void TMainForm::CardTabCloseRequested(int index) {
  if (!prompt_.AskYesNo(TInstrumentManager::kCloseQuestion)) return;
  instrumentManager_->OnCardTabClose(index);
}

TStrategyItem* TMainForm::ActiveCard() const {
  const int index = cardPanel_->currentIndex();
  if (index < 0 || index >= static_cast<int>(strategyMap_.size())) return nullptr;
  return strategyMap_[index].get();
}

void TMainForm::LogMsg(const std::string& msg) {
  if (logger_ != nullptr) logger_->AddMessage(msg);
}

void TMainForm::ReportError(const std::string& text) {
  LogMsg("Системный монитор: " + text);
}

// Its own bound is applied on every call, written or not, as the terminal's messages
// arrive; other writers keep theirs.
bool TMainForm::AskSpr(const std::string& text) {
  if (logger_ == nullptr) return false;
  MessageLog& log = logger_->Log();
  const bool written = text != FLastMessage;
  if (written) {
    FLastMessage = text;
    log.InsertLine(LogStamp(clock_.Now()) + " - TransanctionManager: " + text);
  }
  if (log.Lines().size() > kLogLines) log.DeleteLastLine();
  logger_->Refresh();
  return written;
}

void TMainForm::SetStatusPanelText(int index, const QString& text) {
  statusPanels_.at(index)->setText(text);
}

void TMainForm::SetStatusPanel(int index, const std::string& text) {
  SetStatusPanelText(index, QString::fromStdString(text));
}

std::string TMainForm::ActivePageName() const {
  const QWidget* page = cardPanel_->currentWidget();
  return page == nullptr ? std::string() : page->objectName().toStdString();
}

bool TMainForm::WorkingWeekend() const {
  return settings_ != nullptr && settings_->Values().WorkingDay;
}

TMarketSession TMainForm::GetMarketSession() const {
  return settings_ != nullptr ? settings_->GetMarketSession() : TMarketSession();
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
