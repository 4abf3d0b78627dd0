#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace varnelle {

class TDropDownList;
class TStrategyItem;
struct TCardView;

// The robot controls of the card: the delta hedger and the market maker (a row each) and the
// zigzag of the shown strategy. They edit that strategy's fields through the card; Read shows them
// again without calling back. Ranges and steps are explicit, so a spin box never cuts a value.
class TRobotControlsBar : public QWidget {
 public:
  explicit TRobotControlsBar(TStrategyItem& card, QWidget* parent = nullptr);

  void Read(const TCardView& view);
  // The zigzag shifts the what-if profile: the frame shows it beside the what-if controls.
  QWidget* ZigZag() const { return zigZag_; }

 private:
  QWidget* MakeHedger();
  QWidget* MakeMaker();
  QWidget* MakeZigZag();
  void HedgerEdited();
  void MakerEdited();

  TStrategyItem& card_;
  QWidget* zigZag_ = nullptr;
  QCheckBox* hedgerActive_ = nullptr;
  QDoubleSpinBox* hedgerDelta_ = nullptr;
  QDoubleSpinBox* hedgerDeviation_ = nullptr;
  QSpinBox* hedgerStep_ = nullptr;
  TDropDownList* hedgerSeries_ = nullptr;
  QSpinBox* hedgerQtty_ = nullptr;
  QComboBox* hedgerAlgo_ = nullptr;
  QCheckBox* hedgerMini_ = nullptr;
  QCheckBox* makerActive_ = nullptr;
  QDoubleSpinBox* makerDeviation_ = nullptr;
  QDoubleSpinBox* makerLimit_ = nullptr;
  QSpinBox* makerTimeIn_ = nullptr;
  QSpinBox* makerTimeOut_ = nullptr;
  QComboBox* makerAlgo_ = nullptr;
  QCheckBox* zigZagActive_ = nullptr;
  QDoubleSpinBox* zigZagVolaty_ = nullptr;
  QSpinBox* zigZagTime_ = nullptr;
};

}  // namespace varnelle
