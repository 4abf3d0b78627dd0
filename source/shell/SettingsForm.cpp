/*
 * Settings dialog over a TGlobalSettingsStore: the constructor builds four tabs, each Create*
 * method storing its controls in members, and then ShowValues copies the store's values into them.
 * Any close goes through done, which gathers the controls back with EditedValues and stores them
 * in one call. The six session times are handled by index through kTimeFields, whose order
 * CreateSessionTab, ShowValues and EditedValues share. A double-click on a theme stores the
 * default style at once, apart from that close path.
 */
#include "SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Prompt.h"
#include "ThemeManager.h"

namespace varnelle {

namespace {

constexpr int kMinTabWidth = 115;
constexpr char kRestartNote[] = "Изменения вступят в силу после перезапуска программы";
constexpr char kOpenServiceWarning[] =
    "Без ключа доступа на этом адресе подавать данные в рабочее место сможет любая программа в "
    "сети. При запуске программа спросит, запускать ли так сервер таблиц.";

struct TimeField {
  const char* objectName;
  const char* caption;
  // Pointer to the TGlobalSettings member that the row reads and writes, so one loop serves all
  // six times.
  THourMinute TGlobalSettings::*value;
};

constexpr TimeField kTimeFields[] = {
    {"txtStartSession", "Начало торгов", &TGlobalSettings::StartSession},
    {"txtEndSession", "Окончание торгов", &TGlobalSettings::EndSession},
    {"txtStartDayClearing", "Дневной перерыв, начало", &TGlobalSettings::StartDayClearing},
    {"txtEndDayClearing", "Дневной перерыв, конец", &TGlobalSettings::EndDayClearing},
    {"txtStartEvnClearing", "Вечерний перерыв, начало", &TGlobalSettings::StartEvnClearing},
    {"txtEndEvnClearing", "Вечерний перерыв, конец", &TGlobalSettings::EndEvnClearing},
};

// Tabs of one width, at least 115 pixels; a wider font widens them all rather than cut a
// caption.
class EvenTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // Each call measures every tab to find the widest, so all tabs report the same width; only the
  // width is overridden, and the height stays Qt's own.
  QSize tabSizeHint(int index) const override {
    int width = kMinTabWidth;
    for (int i = 0; i < count(); ++i) width = std::max(width, QTabBar::tabSizeHint(i).width());
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(width);
    return size;
  }
};

class SettingsTabs : public QTabWidget {
 public:
  explicit SettingsTabs(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new EvenTabBar(this));
    tabBar()->setUsesScrollButtons(false);  // the window grows to show all four tabs
  }
};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QLineEdit* NewLineEdit(const char* objectName) {
  auto* edit = new QLineEdit;
  edit->setObjectName(objectName);
  return edit;
}

QCheckBox* NewCheckBox(const char* objectName, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(objectName);
  return box;
}

}  // namespace

TSettings::TSettings(TGlobalSettingsStore& settings, Prompt& prompt, QWidget* parent)
    : QDialog(parent), settings_(settings), prompt_(prompt) {
  setObjectName("Settings");
  setWindowTitle("Настройки программы");
  tabs_ = new SettingsTabs(this);
  tabs_->setObjectName("PageControl");
  tabs_->addTab(CreateGeneralTab(), "Общие");
  tabs_->addTab(CreateTerminalTab(), "Терминал");
  tabs_->addTab(CreateSessionTab(), "Торговая сессия");
  tabs_->addTab(CreateThemeTab(), "Тема оформления");

  auto* closeButton = new QPushButton("Закрыть", this);
  closeButton->setObjectName("btnClose");
  closeButton->setDefault(true);
  // accept ends in done, so this button saves like every other way out.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  // The dialog is held at its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Runs after all four Create* calls, because it writes into the control pointers they set; the
  // poke signals are already connected by then.
  ShowValues(settings_.Values());
  tabs_->setFocus();
}

// Escape and the title bar's cross close the window as "Закрыть" does, and keep the edits.
void TSettings::done(int result) {
  // The result code plays no part: accept and reject store the edits alike.
  settings_.Store(EditedValues());
  QDialog::done(result);
}

QWidget* TSettings::CreateGeneralTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  txtClientName_ = NewLineEdit("txtClientName");
  txtClientCode_ = NewLineEdit("txtClientCode");
  txtAccountForts_ = NewLineEdit("txtAccountForts");
  chkWorkingDay_ = NewCheckBox("chkWorkingDay", "Рабочий выходной");
  form->addRow("Клиент", txtClientName_);
  form->addRow("Код клиента", txtClientCode_);
  form->addRow("Счет FORTS", txtAccountForts_);
  form->addRow(chkWorkingDay_);
  return page;
}

QWidget* TSettings::CreateTerminalTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // Builds terminalPath_, so it must run before setBuddy below, which would otherwise get a null
  // pointer.
  QWidget* folderRow = CreateTerminalFolderRow();
  auto* folderLabel = new QLabel("Рабочая директория");
  folderLabel->setBuddy(terminalPath_);
  form->addRow(folderLabel, folderRow);

  chkTerminalConnect_ = NewCheckBox("chkTerminalConnect", "Авто-подключение");
  chkSendTransantion_ = NewCheckBox("chkSendTransantion", "Отправка транзанкций");
  cmbTerminalConnectionType_ = new QComboBox;
  cmbTerminalConnectionType_->setObjectName("cmbTerminalConnectionType");
  // Item order must follow TTerminalConnectionType's values: ShowValues and EditedValues convert
  // between the enum and the combo index by a plain cast.
  cmbTerminalConnectionType_->addItems({"TRANS2QUIK", "TEXTFILE"});
  form->addRow(chkTerminalConnect_);
  form->addRow(chkSendTransantion_);
  form->addRow("Способ подключения", cmbTerminalConnectionType_);
  // Taken when the gateway is first made, so a change counts from the next start.
  txtTrans2QuikLibrary_ = NewLineEdit("txtTrans2QuikLibrary");
  // The placeholder shows only while the field is empty, which is how EditedValues leaves a blank
  // or spaces-only entry.
  txtTrans2QuikLibrary_->setPlaceholderText(
      QString("своя, рядом с программой (%1)").arg(kOwnTrans2QuikLibrary));
  form->addRow("Библиотека транзакций", txtTrans2QuikLibrary_);

  txtPokeAddress_ = NewLineEdit("txtPokeAddress");
  txtPokePort_ = new QSpinBox;
  txtPokePort_->setObjectName("txtPokePort");
  // 1 to 65535 lies within what a quint16 holds, so the cast in EditedValues keeps every value.
  txtPokePort_->setRange(1, 65535);
  txtPokeToken_ = NewLineEdit("txtPokeToken");
  txtPokeMaxConnections_ = new QSpinBox;
  txtPokeMaxConnections_->setObjectName("txtPokeMaxConnections");
  txtPokeMaxConnections_->setRange(1, kMaxPokeConnections);
  form->addRow("Адрес сервера таблиц", txtPokeAddress_);
  form->addRow("Порт сервера таблиц", txtPokePort_);
  form->addRow("Ключ доступа", txtPokeToken_);
  form->addRow("Предел подключений", txtPokeMaxConnections_);
  // The table service opens its port once, at start.
  for (QWidget* field : std::initializer_list<QWidget*>{txtPokeAddress_, txtPokePort_,
                                                        txtPokeToken_, txtPokeMaxConnections_})
    field->setToolTip(kRestartNote);
  // Its visibility follows IsOpenToNetwork on the address and token; the port and the connection
  // limit do not affect it.
  lblPokeWarning_ = new QLabel(kOpenServiceWarning);
  lblPokeWarning_->setObjectName("lblPokeWarning");
  lblPokeWarning_->setWordWrap(true);
  lblPokeWarning_->setStyleSheet("color: red");
  form->addRow(lblPokeWarning_);
  // Both connections exist before ShowValues fills the fields, so the label tracks the values from
  // the first fill on.
  connect(txtPokeAddress_, &QLineEdit::textChanged, this, &TSettings::UpdatePokeWarning);
  connect(txtPokeToken_, &QLineEdit::textChanged, this, &TSettings::UpdatePokeWarning);
  return page;
}

// Builds a config holding only the address and token, the two fields the check is fed; the rest of
// the config stays at its defaults.
void TSettings::UpdatePokeWarning() {
  PokeServerConfig config;
  config.address = txtPokeAddress_->text().toStdString();
  config.token = txtPokeToken_->text().toStdString();
  lblPokeWarning_->setVisible(IsOpenToNetwork(config));
}

QWidget* TSettings::CreateTerminalFolderRow() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  terminalPath_ = NewLineEdit("TerminalPath");
  terminalPath_->setMinimumWidth(300);
  auto* browse = new QToolButton;
  browse->setObjectName("btnTerminalPath");
  browse->setText("...");
  connect(browse, &QToolButton::clicked, this, &TSettings::ChooseTerminalFolder);
  layout->addWidget(terminalPath_);
  layout->addWidget(browse);
  return row;
}

QWidget* TSettings::CreateSessionTab() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The header's count and the table's length must agree, since timeEdits_ is indexed by the
  // table's rows.
  static_assert(std::size(kTimeFields) == kTimeFieldCount);
  for (std::size_t i = 0; i < timeEdits_.size(); ++i) {
    auto* edit = new QTimeEdit;
    edit->setObjectName(kTimeFields[i].objectName);
    // Only hours and minutes are shown and edited, the two parts the settings' times are read from
    // and written to.
    edit->setDisplayFormat("HH:mm");
    form->addRow(kTimeFields[i].caption, edit);
    timeEdits_[i] = edit;
  }
  return page;
}

QWidget* TSettings::CreateThemeTab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  gridStyles_ = new QTableWidget(0, 1);
  gridStyles_->setObjectName("GridStyles");
  gridStyles_->setHorizontalHeaderLabels({"Название темы"});
  gridStyles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridStyles_->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridStyles_->setSelectionMode(QAbstractItemView::SingleSelection);
  gridStyles_->verticalHeader()->hide();
  gridStyles_->horizontalHeader()->setStretchLastSection(true);
  // Rows follow StyleNames' order; the row whose name equals the active style becomes current, and
  // if none equals it, no row is selected.
  const std::string active = TThemeManager::GetActiveStyle();
  for (const std::string& name : TThemeManager::StyleNames()) {
    const int row = gridStyles_->rowCount();
    gridStyles_->insertRow(row);
    gridStyles_->setItem(row, 0, new QTableWidgetItem(Q(name)));
    if (name == active) gridStyles_->setCurrentCell(row, 0);
  }
  // The column argument is ignored; the table has one column.
  connect(gridStyles_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { GridStylesDblClick(row); });
  layout->addWidget(gridStyles_);
  return page;
}

void TSettings::ShowValues(const TGlobalSettings& values) {
  txtClientName_->setText(Q(values.ClientName));
  txtClientCode_->setText(Q(values.ClientCode));
  txtAccountForts_->setText(Q(values.AccountForts));
  chkWorkingDay_->setChecked(values.WorkingDay);
  terminalPath_->setText(Q(values.TerminalPath));
  chkTerminalConnect_->setChecked(values.TerminalConnect);
  chkSendTransantion_->setChecked(values.SendTransantion);
  // The enum's numeric value is the combo index, so an enum value equal to 1 selects "TEXTFILE".
  cmbTerminalConnectionType_->setCurrentIndex(static_cast<int>(values.TerminalConnectionType));
  txtPokeAddress_->setText(Q(values.PokeServer.address));
  txtPokePort_->setValue(values.PokeServer.port);
  txtPokeToken_->setText(Q(values.PokeServer.token));
  txtTrans2QuikLibrary_->setText(Q(values.Trans2QuikLibrary));
  txtPokeMaxConnections_->setValue(values.PokeServer.maxConnections);
  // Called directly as well, so the label is right even when setText left a field's text as it was
  // and emitted no signal.
  UpdatePokeWarning();
  for (std::size_t i = 0; i < timeEdits_.size(); ++i) {
    // Reads the member named by the table row; for example, row 0 reads StartSession into the
    // first time edit.
    const THourMinute time = values.*kTimeFields[i].value;
    timeEdits_[i]->setTime(QTime(time.Hour, time.Minute));
  }
}

TGlobalSettings TSettings::EditedValues() const {
  // Starts from the store's current values, so any setting this dialog has no control for passes
  // through unchanged.
  TGlobalSettings values = settings_.Values();
  values.ClientName = txtClientName_->text().toStdString();
  values.ClientCode = txtClientCode_->text().toStdString();
  values.AccountForts = txtAccountForts_->text().toStdString();
  values.WorkingDay = chkWorkingDay_->isChecked();
  values.TerminalPath = terminalPath_->text().toStdString();
  values.TerminalConnect = chkTerminalConnect_->isChecked();
  values.SendTransantion = chkSendTransantion_->isChecked();
  values.TerminalConnectionType =
      static_cast<TTerminalConnectionType>(cmbTerminalConnectionType_->currentIndex());
  values.PokeServer.address = txtPokeAddress_->text().toStdString();
  values.PokeServer.port = static_cast<quint16>(txtPokePort_->value());
  values.PokeServer.token = txtPokeToken_->text().toStdString();
  // Trimmed, so an entry of only spaces is stored as empty.
  values.Trans2QuikLibrary = txtTrans2QuikLibrary_->text().trimmed().toStdString();
  values.PokeServer.maxConnections = txtPokeMaxConnections_->value();
  for (std::size_t i = 0; i < timeEdits_.size(); ++i) {
    const QTime time = timeEdits_[i]->time();
    // Writes back through the same member pointers, row for row, that ShowValues read from.
    values.*kTimeFields[i].value = {time.hour(), time.minute()};
  }
  return values;
}

void TSettings::ChooseTerminalFolder() {
  FilePick pick;
  pick.caption = "Рабочая директория";
  pick.folder = terminalPath_->text().toStdString();
  // When PickFolder returns nothing, the field keeps its text; the start folder is whatever the
  // field holds, even if it is empty.
  if (const auto folder = prompt_.PickFolder(pick)) terminalPath_->setText(Q(*folder));
}

// The style is taken at the next start, as the trader is told: the whole window changes its
// look at once then, not half of it under the trader's hands.
void TSettings::GridStylesDblClick(int row) {
  const QTableWidgetItem* item = gridStyles_->item(row, 0);
  // Guards against a row that has no item; each row built in CreateThemeTab has one.
  if (item == nullptr) return;
  // Goes straight to the store at the double-click, before and apart from the save in done.
  settings_.StoreDefaultStyle(item->text().toStdString());
  prompt_.ShowMessage(kRestartNote);
}

}  // namespace varnelle
