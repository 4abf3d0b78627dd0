#include "MainForm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "DeskCommandSocket.h"
#include "GlobalSettings.h"
#include "InstrumentManager.h"
#include "Logger.h"
#include "ProgramIdentity.h"
#include "Quik.h"
#include "StrategyItem.h"
#include "TableManager.h"
#include "Trans2QuikApi.h"

namespace varnelle {

namespace {

constexpr std::array<int, TMainForm::kStatusPanelCount> kStatusPanelWidths = {115, 135, 420, 60};

}  // namespace

TMainForm::TMainForm(const QString& programFile, const PokeServerConfig& tableService,
                     Prompt& prompt, Clock& clock, const std::string& baseFolder, QWidget* parent)
    : QMainWindow(parent),
      prompt_(prompt),
      clock_(clock),
      programFolder_(QFileInfo(programFile).absolutePath().toStdString()) {
  setObjectName("MainForm");
  setWindowTitle(QString::fromStdString(MainCaption(programFile.toStdString())));
  CreateMenus();
  CreateToolBar();
  ConnectMenus();
  CreateStatusBar();
  CreateCardPanel();
  CreateHaltIndicator();
  instrumentManager_ = std::make_unique<TInstrumentManager>(*this, baseFolder);
  StartTableService(ProgramNameFromFile(programFile.toStdString()), tableService);
}

// The cards' windows show the cards, and the cards unsubscribe from the table manager (a
// child, deleted last): windows first, then the cards.
TMainForm::~TMainForm() {
  deskCommands_.reset();  // no command may reach a window going away
  cardPanel_->blockSignals(true);
  while (cardPanel_->count() > 0) delete cardPanel_->widget(0);
  strategyMap_.clear();
  delete quik_;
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
  PokeServerConfig timed = config;
  timed.clock = &clock_;  // outlives the window and so the service
  tableMgr_ = new TTableManager(timed, this);
  tableMgr_->SetOnLog([this](const std::string& line) { LogTableService(line); });
  if (!ConfirmOpenService(config)) return;
  try {
    tableMgr_->SetDdeName(programName);
  } catch (const DdeError& error) {
    tableServiceFailure_ = std::string(error.what()) + "\n" + error.detail +
                           "\nДанные терминала поступать не будут. Закройте программу, "
                           "занимающую порт, и перезапустите рабочее место.";
    qWarning("%s", tableServiceFailure_.c_str());
    SetStatusPanelText(2, QString::fromStdString(error.what()));
  }
}

// A service open to the network without a token lets any machine there feed the desk
// prices of its own: it starts so only when the trader says so.
bool TMainForm::ConfirmOpenService(const PokeServerConfig& config) {
  if (!IsOpenToNetwork(config)) return true;
  const std::string where = config.address + ":" + std::to_string(config.port);
  if (prompt_.AskYesNo("Сервер таблиц настроен на адрес " + where +
                       " без ключа доступа: подавать данные в рабочее место сможет любая "
                       "программа в сети. Запустить сервер таблиц так?"))
    return true;
  tableServiceFailure_ = std::string(kOpenServiceRefused) + ": адрес " + where +
                         " без ключа доступа.\nДанные терминала поступать не будут. Задайте "
                         "ключ доступа или адрес 127.0.0.1 в настройках программы и "
                         "перезапустите рабочее место.";
  SetStatusPanelText(2, kOpenServiceRefused);
  return false;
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
  prompt_.ShowMessage(tableServiceFailure_);
  LogMsg(tableServiceFailure_.substr(0, tableServiceFailure_.find('\n')));
}

// Before the message log is handed over (start-up) the lines go to the standard error.
void TMainForm::LogTableService(const std::string& line) {
  if (logger_ != nullptr) {
    logger_->AddMessage(line);
  } else {
    qWarning("%s", line.c_str());
  }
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
  UpdateDdeCommands();
  if (index < 0 || index >= static_cast<int>(strategyMap_.size())) {
    // The last card closed: nothing is left for the trading commands to act on.
    UpdateMainToolBar(0);
    return;
  }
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
  QLabel* panel = statusPanels_.at(index);
  panel->setText(text);
  if (index < kStatusPanelCount - 1)
    panel->setMinimumWidth(std::max(panel->minimumWidth(), panel->sizeHint().width()));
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

// The panels keep their widths as the least they take; a text wider than its panel widens
// it, and the panel stays that wide, so the panels right of it do not jump while the
// chart read-out changes. The last one takes the rest of the bar, as the feed times need,
// and does not widen the window beyond the screen.
void TMainForm::CreateStatusBar() {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    const bool last = i == kStatusPanelCount - 1;
    auto* panel = new QLabel(this);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setMinimumWidth(kStatusPanelWidths[i]);
    panel->setSizePolicy(last ? QSizePolicy::Ignored : QSizePolicy::Minimum,
                         QSizePolicy::Preferred);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    statusBar()->addWidget(panel, last ? 1 : 0);
    statusPanels_[i] = panel;
  }
}

}  // namespace varnelle

namespace varnelle {

// Created when a card first trades through the library, never at start: a workstation
// that does not trade that way never loads the library.
TerminalGateway* TMainForm::CreateQuik() {
  if (quik_ != nullptr) return quik_;
  const TGlobalSettings values = settings_ != nullptr ? settings_->Values() : TGlobalSettings();
  quik_ = new TQuik(Trans2QuikLibraryPath(values, programFolder_), this);
  quik_->SetOnStatusEvent(
      [this](TQuik&, int aEvent, int aExtendedErrorCode, const std::string& aMessage) {
        onStatusChange(aEvent, aExtendedErrorCode, aMessage);
      });
  quik_->SetQuikPath(values.TerminalPath);
  if (!quik_->LibraryLoaded()) {
    LogMsg(quik_->LibraryFailure());
    qWarning("%s", quik_->LibraryFailure().c_str());
  }
  if (!quik_->Connect() && quik_->LibraryLoaded())
    LogMsg("Библиотека транзакций не подключена к терминалу: " + quik_->LastErrorMsg());
  return quik_;
}

// A window without the program's settings connects no card.
TTerminalOptions TMainForm::GetTerminalOptions() const {
  if (settings_ == nullptr) return {};
  const TGlobalSettings& values = settings_->Values();
  return {.TerminalConnect = values.TerminalConnect,
          .ConnectionType = static_cast<int>(values.TerminalConnectionType),
          .SendTransantion = values.SendTransantion,
          .TerminalPath = values.TerminalPath,
          .AccountForts = values.AccountForts};
}

std::string TMainForm::QuikTerminalPath() const {
  return quik_ != nullptr ? quik_->QuikPath() : std::string();
}

void TMainForm::onStatusChange(int aEvent, int, const std::string&) {
  const std::string prefix = "Сообщение терминала: ";
  switch (aEvent) {
    case TRANS2QUIK_QUIK_CONNECTED:
      quikStatus_.QuikMarketStatus = "OK";
      AskSpr(prefix + "QUIK установил соединение с биржей");
      break;
    case TRANS2QUIK_QUIK_DISCONNECTED:
      quikStatus_.QuikMarketStatus = "ОШИБКА";
      AskSpr(prefix + "QUIK разорвал соединение с биржей");
      break;
    case TRANS2QUIK_DLL_CONNECTED:
      quikStatus_.ExternalTransanctionStatus = "OK";
      AskSpr(prefix + "Внешние транзанкции включены");
      break;
    case TRANS2QUIK_DLL_DISCONNECTED:
      quikStatus_.ExternalTransanctionStatus = "ОШИБКА";
      quikStatus_.QuikMarketStatus = "?????";
      AskSpr(prefix + "Внешние транзанкции выключены");
      break;
    default:
      break;
  }
}

}  // namespace varnelle
