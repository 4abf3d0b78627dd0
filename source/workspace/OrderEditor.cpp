/*
 * Builds the order-entry dialog from a TOrderEditorModel. It has single-item instrument and
 * account lists, a fixed side, price and lot boxes bounded by the model's fields, quote labels
 * that can fill in the price, and a shared foot with a problem label and buttons. Each text change
 * in either box runs EntryProblem again, which enables Ok or shows the reason it is blocked.
 * accept repeats that check and then asks the caller's confirm before closing.
 */
#include "OrderEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "EditorDialogParts.h"
#include "NumberEntryBoxes.h"
#include "QuoteLabels.h"

namespace varnelle {

namespace {

QComboBox* OneItem(const std::string& text, const char* name) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->addItem(QString::fromStdString(text));
  return combo;
}

QGroupBox* Group(const char* title, QWidget* content) {
  auto* group = new QGroupBox(QString::fromUtf8(title));
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(content);
  return group;
}

}  // namespace

TOrderEditor::TOrderEditor(const TOrderEditorModel& editor, Params params, QWidget* parent)
    : QDialog(parent), editor_(editor), params_(std::move(params)) {
  setWindowTitle("Ввод заявки");
  setObjectName("OrderEditor");
  auto* layout = new QVBoxLayout(this);
  cmbInstrument_ = OneItem(editor_.SecCode(), "cmbInstrument");
  cmbAccount_ = OneItem(editor_.Account(), "cmbAccount");
  layout->addWidget(Group("Инструмент", cmbInstrument_));
  layout->addWidget(Group("Торговый счет", cmbAccount_));

  rbBuy_ = new QRadioButton("Покупка");
  rbBuy_->setObjectName("rbBuy");
  rbSell_ = new QRadioButton("Продажа");
  rbSell_->setObjectName("rbSell");
  (editor_.Side() == TOrderSide::osBuy ? rbBuy_ : rbSell_)->setChecked(true);
  // The side executes the remainder; the other side would move the position away from
  // its plan.
  rbBuy_->setEnabled(false);
  rbSell_->setEnabled(false);
  auto* sides = new QWidget;
  auto* sideRow = new QHBoxLayout(sides);
  sideRow->addWidget(rbBuy_);
  sideRow->addWidget(rbSell_);
  layout->addWidget(sides);

  spPrice_ = new TPriceSpinBox;
  spPrice_->setObjectName("spPrice");
  // The field is set before the value so the price keeps all its digits. The tick becomes the
  // arrow step.
  spPrice_->SetField(editor_.PriceField(), editor_.Tick());
  spPrice_->setValue(editor_.Price());
  spQtty_ = new TQuantitySpinBox;
  spQtty_->setObjectName("spQtty");
  spQtty_->SetField(editor_.QuantityField());
  spQtty_->setValue(editor_.Qtty());
  layout->addWidget(Group("Цена", spPrice_));
  layout->addWidget(Group("Кол-во (лот)", spQtty_));

  quotes_ = new TQuoteLabels(*params_.clock, params_.quotes, [this](double price) {
    if (price > 0) spPrice_->setValue(price);
  });
  layout->addWidget(quotes_);
  auto* slippage = new QCheckBox("Использовать проскальзование");
  slippage->setObjectName("chkSlippage");
  slippage->setEnabled(false);
  layout->addWidget(slippage);

  const EditorDialogFoot foot = AddEditorDialogFoot(*this, *layout);
  lbProblem_ = foot.problem;
  buttons_ = foot.buttons;
  connect(spPrice_->Editor(), &QLineEdit::textChanged, this, [this] { EntryChanged(); });
  connect(spQtty_->Editor(), &QLineEdit::textChanged, this, [this] { EntryChanged(); });
  // Runs once so that Ok and the problem label match the starting values before anything is typed.
  EntryChanged();
}

TOrderEditor::~TOrderEditor() = default;

int TOrderEditor::GetQuantity() const {
  // Returns 0 when the text is not a quantity of the field. accept only calls this after
  // EntryProblem has passed, so that 0 is not handed to confirm.
  return spQtty_->Quantity().value_or(0);
}

double TOrderEditor::GetPrice() const {
  return spPrice_->Price().value_or(0);
}

void TOrderEditor::EntryChanged() {
  // Reads the texts as typed, not value(), so a half-typed entry counts as missing instead of as
  // the last good value.
  const std::string problem = editor_.EntryProblem(spQtty_->Quantity(), spPrice_->Price());
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.empty());
  lbProblem_->setText(QString::fromStdString(problem));
}

void TOrderEditor::accept() {
  if (!editor_.EntryProblem(spQtty_->Quantity(), spPrice_->Price()).empty()) return;
  // With no confirm function there is no refusal. A refusal stays on screen and keeps the dialog
  // open.
  const std::string refusal = params_.confirm ? params_.confirm(GetQuantity(), GetPrice()) : "";
  if (!refusal.empty()) {
    lbProblem_->setText(QString::fromStdString(refusal));
    return;
  }
  QDialog::accept();
}

}  // namespace varnelle
