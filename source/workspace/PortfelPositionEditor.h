#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "Clock.h"
#include "PositionEditorRules.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;

namespace varnelle {

class TPriceSpinBox;
class TQuantitySpinBox;
class TQuoteLabels;

// "Редактирование позиции": one row of a strategy's portfolio. Contract, strike and
// expiration are shown read-only with the contract's quotes. Only the fields the trader
// edits are handed back; the planned quantity never rewrites the executed one. "Ok" asks
// the caller to write (which may refuse: the row moved, an order works) and closes only
// when it wrote.
class TPortfelPositionEditor : public QDialog {
 public:
  struct Params {
    Clock* clock = nullptr;
    std::function<TContractInfo()> quotes;
    // Writes the changes; the refusal, or "" once written.
    std::function<std::string(const PositionChanges&)> write;
  };
  TPortfelPositionEditor(const TPositionEditModel& editor, Params params,
                         QWidget* parent = nullptr);
  ~TPortfelPositionEditor() override;

  PositionChanges GetValues() const;
  void accept() override;

 private:
  void EntryChanged();

  TPositionEditModel editor_;
  Params params_;
  TQuantitySpinBox* txtQtty_ = nullptr;
  TPriceSpinBox* txtPrice_ = nullptr;
  TQuantitySpinBox* txtQttyFact_ = nullptr;
  TQuantitySpinBox* txtPositionGroup_ = nullptr;
  QCheckBox* chkActivity_ = nullptr;
  QLabel* lbBalance_ = nullptr;
  QLabel* lbProblem_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  TQuoteLabels* quotes_ = nullptr;
  // Fields the trader edited since the dialog opened.
  bool qttyEdited_ = false;
  bool priceEdited_ = false;
  bool qttyFactEdited_ = false;
  bool groupEdited_ = false;
  bool activityEdited_ = false;
};

}  // namespace varnelle
