/*
 * Lays out the controls of the card's three robots, the delta hedger, the market maker and ZigZag,
 * and sends each edit to the card. A hedger or maker edit gathers every field of that robot into
 * one settings struct and sends it whole. The maker and ZigZag switches and the two ZigZag values
 * go through their own card calls. Read shows a view with every control's signals blocked, so
 * filling the fields sends nothing back. Only the hedger and maker boxes go into this bar's rows;
 * the ZigZag box is kept in zigZag_.
 */
#include "RobotControlsBar.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "PositionEntryBar.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {

// The limits, arrow step and shown decimals of a number box.
struct Range {
  double min;
  double max;
  double step;
  int decimals;
};

QDoubleSpinBox* Number(const char* name, Range r) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(name);
  box->setDecimals(r.decimals);  // first: the range and value are rounded to it
  box->setRange(r.min, r.max);
  box->setSingleStep(r.step);
  // With keyboard tracking off, valueChanged fires when typing ends on Enter or focus loss. The
  // card thus gets "15" and not "1" on the way to it.
  box->setKeyboardTracking(false);
  return box;
}

QSpinBox* Whole(const char* name, int min, int max) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(min, max);
  box->setKeyboardTracking(false);
  return box;
}

QCheckBox* Switch(const char* text, const char* name) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  return box;
}

// The right margin of 8 keeps the next widget clear of this robot's last field.
QHBoxLayout* Row(QWidget* box) {
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 8, 0);
  return row;
}

void Labelled(QHBoxLayout* row, const char* label, QWidget* field) {
  row->addWidget(new QLabel(label));
  row->addWidget(field);
}

}  // namespace

TRobotControlsBar::TRobotControlsBar(TStrategyItem& card, QWidget* parent)
    : QWidget(parent), card_(card) {
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  // Each robot's box sits at the left of its own line, and the stretch takes the rest of the
  // width.
  for (QWidget* robot : {MakeHedger(), MakeMaker()}) {
    auto* line = new QHBoxLayout;
    line->addWidget(robot);
    line->addStretch(1);
    rows->addLayout(line);
  }
  zigZag_ = MakeZigZag();
}

QWidget* TRobotControlsBar::MakeHedger() {
  auto* box = new QWidget;
  QHBoxLayout* row = Row(box);
  hedgerActive_ = Switch("Delta Hedger", "DeltaHedgerActive");
  hedgerDelta_ = Number("DeltaHedgerDelta", {-1000, 1000, 0.05, 2});
  hedgerDeviation_ = Number("DeltaHedgerDeltaDev", {0.1, 100, 0.05, 2});
  // The step is a whole number in the box but is sent as a double in HedgerEdited.
  hedgerStep_ = Whole("DeltaHedgerDeltaStep", 0, 100000000);
  hedgerSeries_ = new TDropDownList;
  hedgerSeries_->setObjectName("DeltaHedgerExpDate");
  hedgerSeries_->setMinimumContentsLength(10);
  hedgerSeries_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The hedger's lot is limited to 1 to 15.
  hedgerQtty_ = Whole("DeltaHedgerQtty", 1, 15);
  hedgerAlgo_ = new QComboBox;
  hedgerAlgo_->setObjectName("DeltaHedgerAlgo");
  hedgerAlgo_->addItems({"Delta", "Step"});
  hedgerMini_ = Switch("Мини", "DeltaMiniFutures");
  row->addWidget(hedgerActive_);
  Labelled(row, "Норм. дельта", hedgerDelta_);
  Labelled(row, "Откл. дельта", hedgerDeviation_);
  Labelled(row, "Шаг актива", hedgerStep_);
  Labelled(row, "Серия", hedgerSeries_);
  Labelled(row, "Лот", hedgerQtty_);
  Labelled(row, "Алгоритм", hedgerAlgo_);
  row->addWidget(hedgerMini_);
  // Any hedger field change calls HedgerEdited, which resends the whole settings set rather than
  // the one field.
  for (QCheckBox* c : {hedgerActive_, hedgerMini_})
    connect(c, &QCheckBox::toggled, this, [this] { HedgerEdited(); });
  for (QDoubleSpinBox* s : {hedgerDelta_, hedgerDeviation_})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { HedgerEdited(); });
  for (QSpinBox* s : {hedgerStep_, hedgerQtty_})
    connect(s, &QSpinBox::valueChanged, this, [this] { HedgerEdited(); });
  // activated comes only from the trader's choice, not from setCurrentIndex in Read.
  for (QComboBox* c : std::initializer_list<QComboBox*>{hedgerSeries_, hedgerAlgo_})
    connect(c, &QComboBox::activated, this, [this] { HedgerEdited(); });
  // The series list is refilled from the card just before it opens, as the position entry's
  // expiration list is.
  hedgerSeries_->SetBeforePopup([this] { card_.FillExpirationList(); });
  return box;
}

QWidget* TRobotControlsBar::MakeMaker() {
  auto* box = new QWidget;
  QHBoxLayout* row = Row(box);
  makerActive_ = Switch("Market Maker", "MakerActive");
  makerDeviation_ = Number("MakerDeviation", {0, 1000, 0.1, 1});
  makerLimit_ = Number("MakerLimit", {0, 100000, 0.1, 1});
  makerTimeIn_ = Whole("MakerTimeIn", 1, 60);
  makerTimeOut_ = Whole("MakerTimeOut", 1, 60);
  makerAlgo_ = new QComboBox;
  makerAlgo_->setObjectName("MakerAlgo");
  makerAlgo_->addItems({"Normal", "Slow", "Fast"});
  row->addWidget(makerActive_);
  Labelled(row, "Отклонение", makerDeviation_);
  Labelled(row, "Лимит", makerLimit_);
  Labelled(row, "Время, мин", makerTimeIn_);
  Labelled(row, "Время, макс", makerTimeOut_);
  Labelled(row, "Алгоритм", makerAlgo_);
  // The maker's switch goes through its own card call with the checked state; MakerEdited also
  // carries FActive, read from the same box.
  connect(makerActive_, &QCheckBox::toggled, this,
          [this](bool checked) { card_.MarketMakerActiveClick(checked); });
  for (QDoubleSpinBox* s : {makerDeviation_, makerLimit_})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] { MakerEdited(); });
  for (QSpinBox* s : {makerTimeIn_, makerTimeOut_})
    connect(s, &QSpinBox::valueChanged, this, [this] { MakerEdited(); });
  connect(makerAlgo_, &QComboBox::activated, this, [this] { MakerEdited(); });
  return box;
}

QWidget* TRobotControlsBar::MakeZigZag() {
  auto* box = new QWidget;
  QHBoxLayout* row = Row(box);
  zigZagActive_ = Switch("ZigZag", "ZigZagActive");
  zigZagVolaty_ = Number("ZigZagVolaty", {-100, 100, 0.1, 1});
  zigZagTime_ = Whole("ZigZagTime", -100000, 100000);
  row->addWidget(zigZagActive_);
  Labelled(row, "Откл. вол-ть", zigZagVolaty_);
  Labelled(row, "Откл. время", zigZagTime_);
  connect(zigZagActive_, &QCheckBox::toggled, this,
          [this](bool checked) { card_.ZigZagActiveClick(checked); });
  // Both ZigZag values are sent together, whichever of the two changed.
  const auto edited = [this] { card_.ZigZagChange(zigZagVolaty_->value(), zigZagTime_->value()); };
  connect(zigZagVolaty_, &QDoubleSpinBox::valueChanged, this, edited);
  connect(zigZagTime_, &QSpinBox::valueChanged, this, edited);
  return box;
}

void TRobotControlsBar::HedgerEdited() {
  // Step and lot are widened to double for the struct; algo is the list index, 0 Delta and 1 Step.
  card_.DeltaHedgerChange({.active = hedgerActive_->isChecked(),
                           .delta = hedgerDelta_->value(),
                           .deviation = hedgerDeviation_->value(),
                           .step = static_cast<double>(hedgerStep_->value()),
                           .expDate = hedgerSeries_->currentText().toStdString(),
                           .qtty = static_cast<double>(hedgerQtty_->value()),
                           .algo = hedgerAlgo_->currentIndex(),
                           .mini = hedgerMini_->isChecked()});
}

void TRobotControlsBar::MakerEdited() {
  // FActive is sent as 1 or 0; algo is the index, 0 Normal, 1 Slow, 2 Fast.
  card_.MarketMakerChange({.FActive = makerActive_->isChecked() ? 1 : 0,
                           .FDeviation = makerDeviation_->value(),
                           .FLimit = makerLimit_->value(),
                           .FTimeOut = makerTimeOut_->value(),
                           .FTimeIn = makerTimeIn_->value(),
                           .FAlgo = makerAlgo_->currentIndex()});
}

void TRobotControlsBar::Read(const TCardView& view) {
  // The blockers live until Read returns and cover every setter below. Without them, each setValue
  // or setChecked would emit a signal and call the card with a half-shown view.
  const QSignalBlocker blocks[] = {
      QSignalBlocker(hedgerActive_),    QSignalBlocker(hedgerDelta_),
      QSignalBlocker(hedgerDeviation_), QSignalBlocker(hedgerStep_),
      QSignalBlocker(hedgerSeries_),    QSignalBlocker(hedgerQtty_),
      QSignalBlocker(hedgerAlgo_),      QSignalBlocker(hedgerMini_),
      QSignalBlocker(makerActive_),     QSignalBlocker(makerDeviation_),
      QSignalBlocker(makerLimit_),      QSignalBlocker(makerTimeIn_),
      QSignalBlocker(makerTimeOut_),    QSignalBlocker(makerAlgo_),
      QSignalBlocker(zigZagActive_),    QSignalBlocker(zigZagVolaty_),
      QSignalBlocker(zigZagTime_)};
  const DeltaHedgerControls& h = view.DeltaHedger;
  hedgerActive_->setChecked(h.active);
  hedgerDelta_->setValue(h.delta);
  hedgerDeviation_->setValue(h.deviation);
  // A fractional saved step is cut toward zero, and QSpinBox clamps a value outside 0 to
  // 100000000.
  hedgerStep_->setValue(static_cast<int>(h.step));
  // The saved series shows even when today's board does not list it.
  std::vector<std::string> series = view.ExpDates;
  // A saved series missing from the board's list is put first, so ShowListItems finds and chooses
  // it; an empty saved series adds nothing and leaves no item chosen.
  if (!h.expDate.empty() && std::find(series.begin(), series.end(), h.expDate) == series.end())
    series.insert(series.begin(), h.expDate);
  ShowListItems(*hedgerSeries_, series, h.expDate);
  // QSpinBox clamps a saved lot outside 1 to 15 to the nearer limit.
  hedgerQtty_->setValue(static_cast<int>(h.qtty));
  hedgerAlgo_->setCurrentIndex(h.algo);
  hedgerMini_->setChecked(h.mini);
  const TMarketMakerParams& m = view.Maker;
  // Only FActive equal to 1 checks the box; any other value shows it off.
  makerActive_->setChecked(m.FActive == 1);
  makerDeviation_->setValue(m.FDeviation);
  makerLimit_->setValue(m.FLimit);
  makerTimeIn_->setValue(m.FTimeIn);
  makerTimeOut_->setValue(m.FTimeOut);
  makerAlgo_->setCurrentIndex(m.FAlgo);
  zigZagActive_->setChecked(view.ZigZagActive);
  zigZagVolaty_->setValue(view.ZigZagVolaty);
  zigZagTime_->setValue(static_cast<int>(view.ZigZagTime));
  // The combined portfolio, strategy 0, has no robots of its own.
  hedgerActive_->setEnabled(view.RobotSwitchesEnabled);
  makerActive_->setEnabled(view.RobotSwitchesEnabled);
  // Disabling the bar disables all of its child controls at once, on top of the two switches' own
  // state.
  setEnabled(view.PositionEditEnabled);
}

}  // namespace varnelle
