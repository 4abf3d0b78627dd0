/*
 * These spin boxes check, read and write their text through the NumberEntry price and quantity
 * rules instead of Qt's locale. validate maps those rules' states onto Qt's, valueFromText uses
 * the same readers, and textFromValue formats without group separators. SetField has to run before
 * a value is set.
 */
#include "NumberEntryBoxes.h"

#include <QLineEdit>

#include "NumberFormat.h"

namespace varnelle {

namespace {

// Invalid, and any other value, falls through to Qt's Invalid.
QValidator::State ToQt(EntryState state) {
  switch (state) {
    case EntryState::Acceptable:
      return QValidator::Acceptable;
    case EntryState::Intermediate:
      return QValidator::Intermediate;
    case EntryState::Invalid:
      break;
  }
  return QValidator::Invalid;
}

}  // namespace

TPriceSpinBox::TPriceSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setGroupSeparatorShown(false);
  // If the text is still unacceptable when editing ends, it goes back to the last good value
  // instead of a bound.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void TPriceSpinBox::SetField(const PriceEntry& field, double step) {
  field_ = field;
  // The decimals are set before the range because QDoubleSpinBox rounds its range and value to the
  // current decimals. In the other order, digits would be lost.
  setDecimals(field.Decimals);
  setRange(field.Min, field.Max);
  setSingleStep(step);
}

std::optional<double> TPriceSpinBox::Price() const {
  return ReadPriceText(text().toStdString(), field_);
}

QValidator::State TPriceSpinBox::validate(QString& text, int& /*pos*/) const {
  return ToQt(CheckPriceText(text.toStdString(), field_));
}

double TPriceSpinBox::valueFromText(const QString& text) const {
  // Text that cannot be read keeps the current value, which matches the correction mode.
  return ReadPriceText(text.toStdString(), field_).value_or(value());
}

QString TPriceSpinBox::textFromValue(double value) const {
  return QString::fromStdString(FormatFixed(value, field_.Decimals));
}

// Qt's own fixup would put its locale's group separators in.
void TPriceSpinBox::fixup(QString& /*text*/) const {}

TQuantitySpinBox::TQuantitySpinBox(QWidget* parent) : QSpinBox(parent) {
  setGroupSeparatorShown(false);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void TQuantitySpinBox::SetField(const QuantityEntry& field) {
  field_ = field;
  setRange(field.Min, field.Max);
}

std::optional<int> TQuantitySpinBox::Quantity() const {
  return ReadQuantityText(text().toStdString(), field_);
}

QValidator::State TQuantitySpinBox::validate(QString& text, int& /*pos*/) const {
  return ToQt(CheckQuantityText(text.toStdString(), field_));
}

int TQuantitySpinBox::valueFromText(const QString& text) const {
  return ReadQuantityText(text.toStdString(), field_).value_or(value());
}

QString TQuantitySpinBox::textFromValue(int value) const {
  return QString::fromStdString(FormatInt(value));
}

void TQuantitySpinBox::fixup(QString& /*text*/) const {}

}  // namespace varnelle
