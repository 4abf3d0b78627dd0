#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "StringGrid.h"

class QTableView;
class QToolButton;

namespace varnelle {

// "Pair Trader": the window of a robot that would trade pairs of instruments. No pair
// trading exists: the list stays empty, the window places no orders, reads no market data
// and takes no part in the card's refresh cycle. Its editing buttons are shown disabled and
// the window says so, so that nothing in it looks like it works.
class TPairTrader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 12;
  static constexpr const char* kTitles[kColumnCount] = {
      "Trader Name", "Left Bid",        "Left Ask",        "Left Close",
      "Right Bid",   "Right Ask",       "Right Close",     "Delta",
      "Position",    "Position Lev. 1", "Position Lev. 2", "Position Lev. 3"};
  static constexpr const char* kNotice =
      "Парная торговля не реализована: список пуст, заявки не выставляются";

  explicit TPairTrader(QWidget* parent = nullptr);
  ~TPairTrader() override;

  // Shows the window, not modally.
  void ViewInterface();

  const std::vector<std::string>& TraderList() const { return traderList_; }
  const StringGrid& GridTraderList() const { return sgTraderList_; }

 private:
  QWidget* ToolPanel();

  StringGrid sgTraderList_{kColumnCount, 2, 0, 1};
  std::vector<std::string> traderList_;
  QTableView* view_ = nullptr;
};

}  // namespace varnelle
