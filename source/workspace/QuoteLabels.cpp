/*
 * Shows four quotes of a contract in a two-column grid of caption and value. The values are read
 * from the quote source once at construction and again on every tick of the card's clock timer. A
 * double click on either label of a row hands that row's last read number to the price callback.
 */
#include "QuoteLabels.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

#include "NumberFormat.h"

namespace varnelle {

TQuoteLabels::TQuoteLabels(Clock& clock, QuoteSource quotes, PriceTaken taken, QWidget* parent)
    : QWidget(parent), quotes_(std::move(quotes)), taken_(std::move(taken)) {
  static constexpr const char* kCaptions[] = {"Спрос", "Предложение", "Теор. цена", "Цена послед."};
  static constexpr const char* kNames[] = {"lbBid", "lbAsk", "lbTeorPrice", "lbLastPrice"};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    captions_[i] = new QLabel(QString::fromUtf8(kCaptions[i]));
    values_[i] = new QLabel("---");
    values_[i]->setObjectName(kNames[i]);
    // The widget filters its own labels' events, so both the caption and the value of a row answer
    // a double click.
    captions_[i]->installEventFilter(this);
    values_[i]->installEventFilter(this);
    grid->addWidget(captions_[i], i, 0);
    grid->addWidget(values_[i], i, 1);
  }
  Refresh();
  refresh_.Start(clock, kRefreshInterval, [this] { Refresh(); });
}

void TQuoteLabels::Refresh() {
  const TContractInfo quotes = quotes_();
  // shown_ keeps the numbers themselves, not the formatted text, so a double click hands over the
  // exact value read, not a rounded display.
  shown_ = {quotes.Bid, quotes.Ask, quotes.TeorPrice, quotes.LastPrice};
  for (int i = 0; i < 4; ++i) values_[i]->setText(QString::fromStdString(FormatGeneral(shown_[i])));
}

bool TQuoteLabels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (int i = 0; i < 4; ++i)
      if (watched == captions_[i] || watched == values_[i]) {
        taken_(shown_[i]);
        // Returning true consumes the double click once its row is found.
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

}  // namespace varnelle
