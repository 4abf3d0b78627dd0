/*
 * Shows one portfolio row in a form and collects the trader's edits. The constructor fills each
 * box from the model's values, then connects each editable box to its own edited flag and to
 * EntryChanged, so GetValues returns only the flagged fields. EntryChanged recomputes the balance
 * and the problem text, and enables Ok only when there is no problem. accept passes the changes to
 * params_.write and stays open, showing the refusal, when the write is refused.
 */
#include "PortfelPositionEditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "EditorDialogParts.h"
#include "NumberEntryBoxes.h"
#include "NumberFormat.h"
#include "QuoteLabels.h"

namespace varnelle {

namespace {

// Contract, strike and expiration go through this. They never set an edited flag, so they are
// never written back.
QLineEdit* ReadOnly(const std::string& text, const char* name) {
  auto* edit = new QLineEdit(QString::fromStdString(text));
  edit->setObjectName(name);
  edit->setReadOnly(true);
  return edit;
}

// Used for plan, executed and group, each with its own QuantityEntry range.
TQuantitySpinBox* Whole(const QuantityEntry& field, int value, const char* name) {
  auto* box = new TQuantitySpinBox;
  box->setObjectName(name);
  box->SetField(field);
  box->setValue(value);
  return box;
}

}  // namespace

TPortfelPositionEditor::TPortfelPositionEditor(const TPositionEditModel& editor, Params params,
                                               QWidget* parent)
    : QDialog(parent), editor_(editor), params_(std::move(params)) {
  setWindowTitle("Редактирование позиции");
  setObjectName("PortfelPositionEditor");
  const PositionValues& v = editor_.Values();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  form->addRow("Контракт", ReadOnly(v.Contract, "txtContract"));
  form->addRow("Страйк", ReadOnly(v.Strike, "txtStrike"));
  form->addRow("Дата экспирации", ReadOnly(v.ExpDate, "txtExpirationDate"));
  txtQtty_ = Whole(TPositionEditModel::PlanField(), v.Plan, "txtQtty");
  form->addRow("Количество", txtQtty_);
  txtPrice_ = new TPriceSpinBox;
  txtPrice_->setObjectName("txtPrice");
  txtPrice_->SetField(editor_.PriceField(), editor_.Tick());
  txtPrice_->setValue(v.OpenPrice);
  form->addRow("Цена открытия позиции", txtPrice_);
  txtQttyFact_ = Whole(TPositionEditModel::ExecutedField(), v.Executed, "txtQttyFact");
  form->addRow("Количество факт.", txtQttyFact_);
  lbBalance_ = new QLabel;
  lbBalance_->setObjectName("lbBalance");
  form->addRow("Баланс", lbBalance_);
  txtPositionGroup_ = Whole(TPositionEditModel::GroupField(), v.Group, "txtPositionGroup");
  form->addRow("Группа", txtPositionGroup_);
  chkActivity_ = new QCheckBox("Вкл / Выкл");
  chkActivity_->setObjectName("chkActivity");
  // A row whose activity text is neither "1" nor "0" opens unchecked. The activity is written only
  // if the trader toggles the box.
  chkActivity_->setChecked(v.Active.value_or(false));
  form->addRow(chkActivity_);

  // Picking a quoted price sets the price box. That fires textChanged, which marks the price as
  // edited.
  quotes_ = new TQuoteLabels(*params_.clock, params_.quotes,
                             [this](double price) { txtPrice_->setValue(price); });
  layout->addWidget(quotes_);
  const EditorDialogFoot foot = AddEditorDialogFoot(*this, *layout);
  lbProblem_ = foot.problem;
  buttons_ = foot.buttons;

  // Connected after the fields are filled: from here on a change is the trader's.
  const auto edited = [this](bool& flag) {
    // The flag is captured by reference. It refers to a member, so it lives as long as the dialog
    // and its connections.
    return [this, &flag] {
      flag = true;
      EntryChanged();
    };
  };
  connect(txtQtty_->Editor(), &QLineEdit::textChanged, this, edited(qttyEdited_));
  connect(txtPrice_->Editor(), &QLineEdit::textChanged, this, edited(priceEdited_));
  connect(txtQttyFact_->Editor(), &QLineEdit::textChanged, this, edited(qttyFactEdited_));
  connect(txtPositionGroup_->Editor(), &QLineEdit::textChanged, this, edited(groupEdited_));
  connect(chkActivity_, &QCheckBox::toggled, this, edited(activityEdited_));
  // Runs once at open, so Ok and the balance start in step with the unedited values.
  EntryChanged();
}

TPortfelPositionEditor::~TPortfelPositionEditor() = default;

PositionChanges TPortfelPositionEditor::GetValues() const {
  PositionChanges changes;
  if (activityEdited_) changes.Active = chkActivity_->isChecked();
  if (qttyEdited_) changes.Plan = txtQtty_->Quantity();
  if (priceEdited_) changes.OpenPrice = txtPrice_->Price();
  if (qttyFactEdited_) changes.Executed = txtQttyFact_->Quantity();
  if (groupEdited_) changes.Group = txtPositionGroup_->Quantity();
  return changes;
}

void TPortfelPositionEditor::EntryChanged() {
  std::string problem;
  // An edited box whose text gives no number yet (empty, a lone sign) is still being typed. Ok
  // stays off without the model's rules being run.
  const bool typing = (qttyEdited_ && !txtQtty_->Quantity()) ||
                      (priceEdited_ && !txtPrice_->Price()) ||
                      (qttyFactEdited_ && !txtQttyFact_->Quantity()) ||
                      (groupEdited_ && !txtPositionGroup_->Quantity());
  if (typing)
    problem = "Введите число";
  else
    problem = editor_.ChangeProblem(GetValues());
  const PositionValues& v = editor_.Values();
  // The balance uses a box's number when it has one and the row's value otherwise. For example,
  // plan 10 typed with executed 4 taken from the row shows 6.
  const int plan = txtQtty_->Quantity().value_or(v.Plan);
  const int executed = txtQttyFact_->Quantity().value_or(v.Executed);
  lbBalance_->setText(QString::fromStdString(FormatInt(plan - executed)));
  lbProblem_->setText(QString::fromStdString(problem));
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.empty());
}

void TPortfelPositionEditor::accept() {
  // Refuses while Ok is disabled, so accept never sends changes that EntryChanged rejected.
  if (!buttons_->button(QDialogButtonBox::Ok)->isEnabled()) return;
  const PositionChanges changes = GetValues();
  // With no changes or no writer, the dialog closes without writing. A refusal keeps it open and
  // shows the reason in the problem label.
  const std::string refusal = changes.Any() && params_.write ? params_.write(changes) : "";
  if (!refusal.empty()) {
    lbProblem_->setText(QString::fromStdString(refusal));
    return;
  }
  QDialog::accept();
}

}  // namespace varnelle
