#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "Clock.h"
#include "OrderEditorRules.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

namespace varnelle {

class TPriceSpinBox;
class TQuantitySpinBox;
class TQuoteLabels;

// "Ввод заявки": the trader confirms or changes the price and lots of the order that
// executes a position's remainder. The side is the remainder's and is shown, not chosen.
// "Ok" is enabled for lots in range and a price on the tick grid; pressing it asks the
// caller's check once more (the row may have moved, an order may be working) and closes
// only when the check passes. The dialog sends nothing itself.
class TOrderEditor : public QDialog {
 public:
  struct Params {
    Clock* clock = nullptr;
    std::function<TContractInfo()> quotes;
    // The refusal of "Ok" for these lots and price, or "" to go.
    std::function<std::string(int qtty, double price)> confirm;
  };
  TOrderEditor(const TOrderEditorModel& editor, Params params, QWidget* parent = nullptr);
  ~TOrderEditor() override;

  int GetQuantity() const;
  double GetPrice() const;
  std::string GetOperation() const { return editor_.Operation(); }
  std::string GetInstrument() const { return editor_.SecCode(); }
  std::string GetAccount() const { return editor_.Account(); }

  void accept() override;

 private:
  void EntryChanged();

  TOrderEditorModel editor_;
  Params params_;
  QComboBox* cmbInstrument_ = nullptr;
  QComboBox* cmbAccount_ = nullptr;
  QRadioButton* rbBuy_ = nullptr;
  QRadioButton* rbSell_ = nullptr;
  TPriceSpinBox* spPrice_ = nullptr;
  TQuantitySpinBox* spQtty_ = nullptr;
  QLabel* lbProblem_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  TQuoteLabels* quotes_ = nullptr;
};

}  // namespace varnelle
