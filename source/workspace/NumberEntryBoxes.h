#pragma once

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <optional>

#include "NumberEntry.h"

namespace varnelle {

// A price field of the editors: "." and "," both mark the decimals, the program's decimal
// comma is shown, and nothing else is taken as typed. The decimals are set before the
// range and the value, so a price set on it keeps all its digits.
class TPriceSpinBox : public QDoubleSpinBox {
 public:
  explicit TPriceSpinBox(QWidget* parent = nullptr);
  void SetField(const PriceEntry& field, double step);
  // The price of the text as typed; none while it is not a price of the field.
  std::optional<double> Price() const;
  // The text field: it tells of every key, also while the text is not yet a price.
  QLineEdit* Editor() const { return lineEdit(); }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double value) const override;
  void fixup(QString& text) const override;

 private:
  PriceEntry field_{0, 0, 0};
};

// A quantity field: whole lots in an explicit range, no separators ("1,5" is refused, not
// read as 15), a minus only where the range goes below zero.
class TQuantitySpinBox : public QSpinBox {
 public:
  explicit TQuantitySpinBox(QWidget* parent = nullptr);
  void SetField(const QuantityEntry& field);
  std::optional<int> Quantity() const;
  QLineEdit* Editor() const { return lineEdit(); }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  int valueFromText(const QString& text) const override;
  QString textFromValue(int value) const override;
  void fixup(QString& text) const override;

 private:
  QuantityEntry field_{0, 0};
};

}  // namespace varnelle
