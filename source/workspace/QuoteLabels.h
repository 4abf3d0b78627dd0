#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "Clock.h"
#include "ContractCodes.h"

class QLabel;

namespace varnelle {

// The quotes of a contract in the editors: "Спрос", "Предложение", "Теор. цена", "Цена
// послед.", asked again every second on the card's clock while the dialog is open. A double
// click on a value or its caption hands the value to the price field.
class TQuoteLabels : public QWidget {
 public:
  using QuoteSource = std::function<TContractInfo()>;
  using PriceTaken = std::function<void(double)>;
  static constexpr std::chrono::milliseconds kRefreshInterval{1000};

  TQuoteLabels(Clock& clock, QuoteSource quotes, PriceTaken taken, QWidget* parent = nullptr);
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QuoteSource quotes_;
  PriceTaken taken_;
  std::array<QLabel*, 4> captions_{};
  std::array<QLabel*, 4> values_{};
  std::array<double, 4> shown_{};
  ClockTimer refresh_;
};

}  // namespace varnelle
