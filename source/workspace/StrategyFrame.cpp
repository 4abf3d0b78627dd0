/*
 * Builds the card's window: a strategy tree beside a vertical split, with the tabbed pages above
 * the system event log and a hidden data-stream banner over both. The constructor makes the pages
 * first and wires them up next, because the Connect calls use widget pointers that stay null until
 * the pages are made. It then sets sizes and colours, hands the tree controller and a refresh
 * callback to the card, and reads the view once. Controls push edits into the card's handlers, and
 * ReadView pulls the card's view state back into the widgets under signal blockers, so a read
 * never comes back as an edit.
 */
#include "StrategyFrame.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "EventLogView.h"
#include "MarketMakerView.h"
#include "PositionEntryBar.h"
#include "RobotControlsBar.h"
#include "StrategyItem.h"
#include "StrategyTreeController.h"
#include "WhatIfDateEdit.h"

namespace varnelle {

namespace {

// Keeps only the calendar day of the moment and drops its time.
QDate ToQDate(DateTime moment) {
  const std::chrono::year_month_day ymd = YearMonthDay(DateOf(moment));
  return QDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

// The field shows the day only; the time of day the card gave it is kept.
DateTime FromQDate(QDate day, DateTime previous) {
  // previous minus DateOf(previous) is the time-of-day offset. If previous is 2 March 18:45 and
  // the trader picks 5 March, the result is 5 March 18:45.
  return MakeDate(day.year(), day.month(), day.day()) + (previous - DateOf(previous));
}

}  // namespace

TStrategyFrame::TStrategyFrame(TStrategyItem& card, QWidget* parent, ColorSource colors)
    : QWidget(parent),
      card_(card),
      colorSource_(std::move(colors)),
      colors_(colorSource_ ? colorSource_() : TCardColors{}) {
  setObjectName("StrategyFrame");
  tvStrategies_ = new QTreeWidget;
  tvStrategies_->setObjectName("tvStrategies");
  tvStrategies_->setHeaderHidden(true);
  pc_ = new QTabWidget;
  pc_->setObjectName("pc");
  // The tab order fixes the indices that MainPageChange receives and that view.MainPage restores.
  pc_->addTab(MakeAnalysisPage(), "Анализ позиций");
  pc_->addTab(MakeChartsPage(), "Графики");
  pc_->addTab(MakeOptionDescPages(), "Доска опционов");
  pc_->addTab(MakeGridView(card_.GridStatusTable(), "sgStatusTable"), "Баланс");
  auto* pcTerminal = new QTabWidget;
  pcTerminal->setObjectName("pcTerminal");
  pcTerminal->addTab(new EventLogView(&card_.GetEventLog()), "Системные события");

  auto* work = new QSplitter(Qt::Vertical);
  work->addWidget(pc_);
  work->addWidget(pcTerminal);
  auto* whole = new QSplitter(Qt::Horizontal);
  whole->addWidget(tvStrategies_);
  whole->addWidget(work);
  // Only the work area takes extra width when the window grows. The tree stays as wide as it was.
  whole->setStretchFactor(1, 1);
  BindPaneSizes(*whole, *work);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeDataStreamBanner());
  layout->addWidget(whole);

  // Each of these needs a widget pointer that one of the Make calls above has already filled in.
  ConnectPages();
  ConnectControls();
  ConnectPositionCommands();
  ConnectPortfelMenu();
  ConnectOrderList();
  ConnectOptionDescMenu();
  ConnectChartsMenu();
  ConnectClientPositions();
  BindColumnWidths();
  PaintGrids();
  ApplyColors();
  tree_ = std::make_unique<TStrategyTreeController>();
  tree_->Init(tvStrategies_);
  card_.SetStrategyTreeController(tree_.get());
  // The card calls ReadView after each refresh. The callback is installed last, so no refresh
  // reaches the widgets before they are connected and coloured. The ReadView after it fills them
  // the first time.
  card_.SetViewChanged([this] { ReadView(); });
  ReadView();
}

TStrategyFrame::~TStrategyFrame() {
  // Both hooks are withdrawn, so the card never calls back into this frame or into tree_, which is
  // destroyed after this body runs.
  card_.SetViewChanged({});
  card_.SetStrategyTreeController(nullptr);
}

// Above every page, so the trader sees it whichever page he looks at; light text on dark red
// reads under the light and the dark styles alike.
QLabel* TStrategyFrame::MakeDataStreamBanner() {
  // The banner starts hidden. ReadView shows it whenever view.DataStreamLost is set, and the fixed
  // vertical policy keeps it one line tall.
  lbDataStream_ = new QLabel(QString::fromUtf8(TStrategyItem::kDataStreamLost));
  lbDataStream_->setObjectName("lbDataStream");
  lbDataStream_->setStyleSheet("QLabel { color: white; background: #a00000; padding: 3px; }");
  lbDataStream_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  lbDataStream_->hide();
  return lbDataStream_;
}

void TStrategyFrame::ConnectPages() {
  connect(pc_, &QTabWidget::currentChanged, this, [this](int page) { card_.MainPageChange(page); });
  connect(pc2_, &QTabWidget::currentChanged, this,
          [this](int page) { card_.PortfelPageChange(page); });
  connect(pcOptionDesc_, &QTabWidget::currentChanged, this,
          [this](int page) { card_.OptionDescPageChange(page); });
}

void TStrategyFrame::ConnectControls() {
  // The day the trader commits keeps the time of the view's current what-if date.
  dateWhatIf_->SetCommit(
      [this](QDate day) { card_.WhatIfDateChange(FromQDate(day, card_.View().WhatIfDate)); });
  connect(volatyOffset_, &QSpinBox::valueChanged, this,
          [this](int percent) { card_.VolatyOffsetChange(percent); });
  connect(baseValue_, &QDoubleSpinBox::valueChanged, this,
          [this](double price) { card_.BaseValueChange(price); });
  connect(chkShowExpGtaph_, &QCheckBox::toggled, this,
          [this](bool checked) { card_.ShowExpProfileClick(checked); });
  connect(chkShowRuble_, &QCheckBox::toggled, this,
          [this](bool checked) { card_.ShowRubleClick(checked); });
  for (int i = 0; i < kProfileChartCount; ++i) {
    const auto chart = static_cast<TProfileChart>(i);
    // chart is captured by value, so each chart's mouse handler reports its own chart kind.
    charts_[i]->SetMouseMove([this, chart](double x) { card_.ChartPLMouseMove(chart, x); });
  }
}

void TStrategyFrame::ReadView() {
  TCardView& view = card_.View();
  {
    // The blockers end with this block, so they are lifted before ReadControls runs. Without them,
    // setCurrentIndex would send page changes back to the card's handlers.
    const QSignalBlocker b0(pc_), b1(pc2_), b2(pcOptionDesc_);
    pc_->setCurrentIndex(view.MainPage);
    pc2_->setCurrentIndex(view.PortfelPage);
    pcOptionDesc_->setCurrentIndex(view.OptionDescPage);
  }
  ReadControls();
  lbSummary_->setText(QString::fromStdString(view.Summary));
  setWindowTitle(QString::fromStdString(view.Caption));
  lbDataStream_->setVisible(view.DataStreamLost);
  ReadCharts();
  ReadBaseActiveChart();
  ReadOrderSelection();
  // This runs last, so the attention dialog opens over widgets that are already up to date.
  ShowMakerAttention();
}

// An order the terminal has not shown for thousands of passes: the trader must look at it.
void TStrategyFrame::ShowMakerAttention() {
  TMarketMaker& maker = card_.GetMarketMaker();
  // Only one maker view is open at a time. While one is open, the attention is not acknowledged,
  // so it stays pending and opens a new view on a later ReadView once the first view has closed
  // and deleted itself.
  if (!maker.AttentionNeeded() || findChild<TMarketMakerView*>()) return;
  maker.AcknowledgeAttention();
  auto* view = new TMarketMakerView(maker, card_.GetPrompt(), this, colors_);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->open();
}

// The card writing its own fields must not look like the trader's edit.
void TStrategyFrame::ReadControls() {
  const TCardView& view = card_.View();
  const CardState& state = card_.GetCardState();
  const QSignalBlocker b0(dateWhatIf_), b1(volatyOffset_), b2(baseValue_), b3(chkShowExpGtaph_),
      b4(chkShowRuble_);
  dateWhatIf_->ShowDate(ToQDate(view.WhatIfDate));
  volatyOffset_->setValue(static_cast<int>(state.VolatyOffset));
  // The decimals are set before the value, because a QDoubleSpinBox rounds to its current decimals
  // and would otherwise cut the price.
  baseValue_->setDecimals(card_.PriceDigits());
  baseValue_->setValue(state.BaseValue);
  chkShowExpGtaph_->setChecked(state.ShowExpGtaph);
  chkShowRuble_->setChecked(view.ShowRuble);
  entryBar_->Read(view);
  robotBar_->Read(view);
}

}  // namespace varnelle
