#pragma once

#include <QWidget>

namespace varnelle {

class TStrategyItem;

// The window side of a strategy card: one tab of the main window showing the card's pages,
// grids, summary line and charts. It owns no data: everything comes from the card.
class TStrategyFrame : public QWidget {
 public:
  explicit TStrategyFrame(TStrategyItem& card, QWidget* parent = nullptr);

  TStrategyItem& Card() { return card_; }

 private:
  TStrategyItem& card_;
};

}  // namespace varnelle
