#include "StrategyFrame.h"

#include "StrategyItem.h"

namespace varnelle {

TStrategyFrame::TStrategyFrame(TStrategyItem& card, QWidget* parent)
    : QWidget(parent), card_(card) {
  setObjectName("StrategyFrame");
}

}  // namespace varnelle
