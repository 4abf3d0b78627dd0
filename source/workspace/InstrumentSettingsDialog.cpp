/*
 * Builds the card's settings dialog and moves values between its controls and the settings. Each
 * page builder creates controls through the helpers Check, Number, Whole, Edit, PathEdit and
 * Limit, and each helper registers a Binding through Bind. On every shown event that the program
 * itself causes, showEvent fills all the controls. done, which runs on every way of closing,
 * writes back only the controls whose value moved. It then saves the file, copies the price step
 * into the card, and shows any problems to the trader in one message.
 */
#include "InstrumentSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <filesystem>
#include <memory>

#include "NumberFormat.h"

namespace varnelle {

namespace {

QString Q(std::string_view text) {
  // The length is passed explicitly, so the view needs no terminating null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FolderOf(const std::string& path) {
  // The folder part of the path starts the open-file dialog where the current file is.
  return std::filesystem::path(path).parent_path().string();
}

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

TStrategySettingDialog::TStrategySettingDialog(TStrategySetting& settings, Prompt& prompt,
                                               QWidget* parent)
    : QDialog(parent), settings_(settings), prompt_(prompt) {
  setWindowTitle("Параметры инструмента");
  setModal(true);
  // The number fields show the program's decimal comma whatever the machine's locale.
  setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  // The pages are built here, before any show, so every binding exists when the first showEvent
  // runs.
  pages_ = new QTabWidget;
  // Every page's tab stays in sight: the window grows to the tab strip instead of scrolling it.
  pages_->tabBar()->setUsesScrollButtons(false);
  pages_->tabBar()->setElideMode(Qt::ElideNone);
  pages_->addTab(GeneralPage(), "Общие");
  pages_->addTab(StrikesPage(), "Страйки и базовый актив ");
  pages_->addTab(FilesPage(), "Файлы и директории");
  pages_->addTab(ExchangePage(), "Обмен данными");
  pages_->addTab(RiskPage(), "Риск-контроль");
  auto* close = new QPushButton("Закрыть");
  close->setObjectName("btnClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  // The dialog never shrinks below its layout's minimum, so the full-width tab strip always fits.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
}

QWidget* TStrategySettingDialog::GeneralPage() {
  TStrategySettingValues& v = settings_.Values();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(Check("chkOptDescArchive", "Сохранять архив доски опционов", v.OptDescArchive));
  form->addRow(Check("chkSaveToFile", "Сохранять портфели при выходе", v.SaveToFile));
  form->addRow(Check("chkLoadFromFile", "Загружать портфели автоматически", v.LoadFromFile));
  form->addRow("Значение WhatIf при старте", Whole("txtWhatIfDay", v.WhatIfDay, -9999, 9999));
  form->addRow("Смещение улыбки волатильности",
               Number("txtHvVolatyOffset", v.HvVolatyOffset, -100, 100, 0.1, 2));
  QCheckBox* calc =
      Check("CheckBoxCalcIVolaty", "Расчет подразумеваемой волатильности", v.CalculateIVolaty);
  // The box stays bound while disabled; the trader cannot change it, so its stored value passes
  // through unchanged.
  calc->setEnabled(false);
  form->addRow(calc);
  return page;
}

QWidget* TStrategySettingDialog::StrikesPage() {
  TStrategySettingValues& v = settings_.Values();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  txtBaseValue_ = new QLineEdit;
  txtBaseValue_->setObjectName("txtBaseValue");
  // The last price is not bound: showEvent writes it from the card and nothing takes it back.
  txtBaseValue_->setReadOnly(true);
  form->addRow("Последняя цена", txtBaseValue_);
  form->addRow("Безрисковая ставка", Number("txtRate", v.Rate, 0, 100, 1, 2));
  form->addRow("Шаг расчета графиков", Number("txtChartStep", v.ChartStep, 0, 1e9, 1, 2));
  form->addRow("Проскальзование", Number("txtSlippage", v.Slippage, 0, 1e9, 1, 2));
  form->addRow("Стоимость шага цены", Number("txtPriceStep", v.PriceStep, 1, 1e6, 0.05, 2));
  auto* codes = new QComboBox;
  codes->setObjectName("cmbSecurityCode");
  for (std::string_view code : kSecurityCodes) codes->addItem(Q(code));
  // The stored index picks the combo item; an index the trader chooses is written back as the
  // stored number.
  Bind(
      v.SecurityCode, [codes] { return codes->currentIndex(); },
      [codes](int index) { codes->setCurrentIndex(index); });
  form->addRow("Код инструмента", codes);
  form->addRow("Базовый актив", Edit("txtOptPrefix", v.OptPrefix));
  form->addRow("Код класса базового актива", Edit("txtBaseActiveClassCode", v.BaseActiveClassCode));
  form->addRow("Шаг страйков", Number("txtStrikeStep", v.StrikeStep, 0, 1e9, 1, 3));
  form->addRow("Последний страйк", Whole("txtLastStrike", v.LastStrike, 0, INT_MAX));
  form->addRow("Первый страйк", Whole("txtFirstStrike", v.FirstStrike, 0, INT_MAX));
  return page;
}

QWidget* TStrategySettingDialog::FilesPage() {
  TStrategySettingValues& v = settings_.Values();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The picker starts in the folder and at the name of the current path; an empty path gives empty
  // parts.
  form->addRow("Файл эквити", PathEdit("feEquityHistory", v.EquityHistory, [this](auto& path) {
                 return prompt_.PickOpenFile(
                     {"Файл эквити", "Text files (*.txt)|*.txt", FolderOf(path), NameOf(path)});
               }));
  form->addRow("Файлы с позициями", Edit("txtDataFolder", v.DataFolder));
  form->addRow("Директория с архивами",
               PathEdit("DirectoryArchive", v.ArchiveDir, [this](auto& path) {
                 return prompt_.PickFolder({"Директория с архивами", "", path, ""});
               }));
  form->addRow("Рабочая директория", PathEdit("deWorkingDir", v.WorkingDir, [this](auto& path) {
                 return prompt_.PickFolder({"Рабочая директория", "", path, ""});
               }));
  return page;
}

QWidget* TStrategySettingDialog::ExchangePage() {
  TStrategySettingValues& v = settings_.Values();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // These names are bound but read-only, so they never differ from what was shown and are saved as
  // read.
  const auto readOnly = [](QLineEdit* edit) {
    edit->setReadOnly(true);
    return edit;
  };
  form->addRow("Таблица графика базового актива", readOnly(Edit("txtCandleTable", v.CandleTable)));
  form->addRow("Таблица импорта открытых позиций", readOnly(Edit("txtOptPos", v.OptPos)));
  form->addRow("Таблица импорта доски опционов ", readOnly(Edit("txtOptDesc", v.OptDesc)));
  form->addRow("Рабочая книга", Edit("txtWorkBook", v.WorkBook));
  form->addRow(Check("chkStartDde", "Запускать DDE-сервер автоматически", v.StartDde));
  return page;
}

QWidget* TStrategySettingDialog::RiskPage() {
  TRiskLimits& r = settings_.Values().Risk;
  // A default-built TRiskLimits supplies the defaults that are shown beside each field and used by
  // the reset button.
  const TRiskLimits d;
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* note = new QLabel(
      "Каждая заявка карточки проверяется до отправки. 0 — ограничение выключено.\n"
      "Заявка, уменьшающая позицию, проходит при любом ограничении позиции и убытка.");
  note->setObjectName("lblRiskNote");
  form->addRow(note);
  form->addRow("Наибольший объем заявки, лотов",
               Limit("spnRiskMaxOrderQtty", r.MaxOrderQtty, d.MaxOrderQtty, 1000000));
  form->addRow(
      "Наибольшая позиция по контракту, лотов",
      Limit("spnRiskMaxContractPosition", r.MaxContractPosition, d.MaxContractPosition, 1000000));
  form->addRow(
      "Наибольшая позиция стратегии по контракту, лотов",
      Limit("spnRiskMaxStrategyPosition", r.MaxStrategyPosition, d.MaxStrategyPosition, 1000000));
  form->addRow("Отклонение от теоретической цены, %",
               Limit("spnRiskTheorBand", r.TheorBandPercent, d.TheorBandPercent, 10000, 1));
  form->addRow("Отклонение от последней цены, %",
               Limit("spnRiskLastBand", r.LastBandPercent, d.LastBandPercent, 10000, 1));
  form->addRow("Заявок в минуту",
               Limit("spnRiskOrdersPerMinute", r.MaxOrdersPerMinute, d.MaxOrdersPerMinute, 100000));
  form->addRow("Снятий в минуту", Limit("spnRiskCancelsPerMinute", r.MaxCancelsPerMinute,
                                        d.MaxCancelsPerMinute, 100000));
  form->addRow("Дневной убыток, руб.",
               Limit("spnRiskDailyLoss", r.MaxDailyLoss, d.MaxDailyLoss, 1e12, 0));
  auto* reset = new QPushButton("Значения по умолчанию");
  reset->setObjectName("btnRiskDefaults");
  // Reset only sets the controls; the limits change when the dialog closes, in done, because the
  // controls then differ from what was shown.
  connect(reset, &QPushButton::clicked, this, [page, d] {
    const auto set = [page](const char* name, double value) {
      // Each name belongs to one kind of box, and a QDoubleSpinBox is not a QSpinBox, so exactly
      // one of the two lookups finds it.
      if (auto* whole = page->findChild<QSpinBox*>(name)) whole->setValue(static_cast<int>(value));
      if (auto* number = page->findChild<QDoubleSpinBox*>(name)) number->setValue(value);
    };
    set("spnRiskMaxOrderQtty", d.MaxOrderQtty);
    set("spnRiskMaxContractPosition", d.MaxContractPosition);
    set("spnRiskMaxStrategyPosition", d.MaxStrategyPosition);
    set("spnRiskTheorBand", d.TheorBandPercent);
    set("spnRiskLastBand", d.LastBandPercent);
    set("spnRiskOrdersPerMinute", d.MaxOrdersPerMinute);
    set("spnRiskCancelsPerMinute", d.MaxCancelsPerMinute);
    set("spnRiskDailyLoss", d.MaxDailyLoss);
  });
  form->addRow(reset);
  return page;
}

namespace {

// The field and, beside it, what it holds when the trader never set it.
QWidget* WithDefault(QWidget* field, const std::string& fallback) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // The width of seventeen digits gives every limit field the same width, whatever its range.
  field->setFixedWidth(field->fontMetrics().horizontalAdvance("00000000000000000"));
  row->addWidget(field);
  auto* shown = new QLabel(Q("по умолчанию " + fallback));
  // The label is named after its field, for example spnRiskDailyLoss with Default appended.
  shown->setObjectName(field->objectName() + "Default");
  row->addWidget(shown);
  row->addStretch();
  return box;
}

}  // namespace

QWidget* TStrategySettingDialog::Limit(const char* name, int& field, int fallback, int high) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(0, high);
  // At the range minimum 0 the box shows the special text instead of the number, matching a
  // switched-off limit.
  box->setSpecialValueText("выключено");
  Bind(
      field, [box] { return box->value(); }, [box](int value) { box->setValue(value); });
  // A default of 0 or less is shown as switched off, as the field itself would show it.
  return WithDefault(box, fallback > 0 ? FormatInt(fallback) : "выключено");
}

QWidget* TStrategySettingDialog::Limit(const char* name, double& field, double fallback,
                                       double high, int decimals) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(name);
  box->setDecimals(decimals);
  box->setRange(0, high);
  box->setSpecialValueText("выключено");
  Bind(
      field, [box] { return box->value(); }, [box](double value) { box->setValue(value); });
  return WithDefault(box, fallback > 0 ? FormatGeneral(fallback) : "выключено");
}

// A control gives its value back only when the trader changed it: a spin box shows a value
// rounded to its decimals or clamped to its range, and that must not replace the stored one.
template <typename Value, typename Get, typename Set>
void TStrategySettingDialog::Bind(Value& field, Get get, Set set) {
  using Shown = decltype(get());
  // The shared value is written by show and read by take, so both closures see the same snapshot.
  auto shown = std::make_shared<Shown>();
  // show puts the field into the control and records what the control actually holds after
  // clamping or rounding.
  bindings_.push_back({[&field, get, set, shown] {
                         set(field);
                         *shown = get();
                       },
                       [&field, get, shown] {
                         // Example: 1234.5678 shown with 2 decimals is displayed rounded; if the
                         // trader leaves it, the comparison matches and the field keeps its full
                         // value.
                         if (get() != *shown) field = static_cast<Value>(get());
                       }});
}

QCheckBox* TStrategySettingDialog::Check(const char* name, const char* caption, bool& field) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  Bind(
      field, [box] { return box->isChecked(); }, [box](bool on) { box->setChecked(on); });
  return box;
}

QDoubleSpinBox* TStrategySettingDialog::Number(const char* name, double& field, double low,
                                               double high, double step, int decimals) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(name);
  box->setDecimals(decimals);
  box->setRange(low, high);
  box->setSingleStep(step);
  Bind(
      field, [box] { return box->value(); }, [box](double value) { box->setValue(value); });
  return box;
}

QSpinBox* TStrategySettingDialog::Whole(const char* name, double& field, int low, int high) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(low, high);
  Bind(
      field, [box] { return box->value(); },
      [box](double value) { box->setValue(static_cast<int>(RoundToInt64(value))); });
  return box;
}

QLineEdit* TStrategySettingDialog::Edit(const char* name, std::string& field) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  Bind(
      field, [edit] { return edit->text().toStdString(); },
      [edit](const std::string& text) { edit->setText(Q(text)); });
  return edit;
}

QWidget* TStrategySettingDialog::PathEdit(
    const char* name, std::string& field,
    std::function<std::optional<std::string>(const std::string&)> pick) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  QLineEdit* edit = Edit(name, field);
  auto* browse = new QToolButton;
  browse->setObjectName(QString(name) + "Button");
  browse->setText("...");
  // Cancelling the picker yields no value and leaves the text as it was.
  connect(browse, &QToolButton::clicked, this, [edit, pick] {
    if (const std::optional<std::string> chosen = pick(edit->text().toStdString()))
      edit->setText(Q(*chosen));
  });
  row->addWidget(edit);
  row->addWidget(browse);
  return box;
}

void TStrategySettingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A shown event that the program causes refills every control and discards edits from the last
  // time the dialog was open.
  if (event->spontaneous()) return;  // restored from the task bar: the trader's edits stay
  // The card's current price goes into the settings first, so the read-only field shows it.
  settings_.Values().BaseValue = settings_.Card().BaseValue;
  txtBaseValue_->setText(Q(FormatGeneral(settings_.GetBaseValue())));
  for (const Binding& binding : bindings_) binding.show();
  // Each opening starts on the first page.
  pages_->setCurrentIndex(0);
}

void TStrategySettingDialog::done(int result) {
  // Fields are updated before saving, so the file gets the trader's changes.
  for (const Binding& binding : bindings_) binding.take();
  const SettingsProblems problems = settings_.SaveSettings();
  // The card takes the price step even when saving failed.
  settings_.Card().RubKoef = settings_.Values().PriceStep;
  std::string text;
  // Problems are joined with line breaks into one message, and no message is shown when there are
  // none.
  for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
  if (!text.empty()) prompt_.ShowMessage(text);
  QDialog::done(result);
}

}  // namespace varnelle
