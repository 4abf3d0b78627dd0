/*
 * Builds the widgets of the strategy card's pages: the analysis page (position entry, zoom,
 * what-if controls, robot bar, portfolio tabs and a summary label), the charts page (candle charts
 * over their candle grid) and the option board tabs. Each grid view wraps one of the card's
 * StringGrids through a StringGridModel, and each control sends its change straight to a card_
 * method. The builders also fill the frame's pointers (sgOrderList_, charts_, candleCharts_,
 * deviations_, robotBar_), so MakeAnalysisPage must run before ConnectOrderList, which reads
 * sgOrderList_.
 */
#include <QCategoryAxis>
#include <QChartView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "BarChartView.h"
#include "PositionEntryBar.h"
#include "RobotControlsBar.h"
#include "StrategyFrame.h"
#include "StrategyItem.h"
#include "StringGridModel.h"
#include "WhatIfDateEdit.h"

namespace varnelle {

namespace {

// When no tip is given, the tooltip repeats the button's text.
QToolButton* Button(const QString& text, const char* name, const QString& tip = {}) {
  auto* button = new QToolButton;
  button->setText(text);
  button->setObjectName(name);
  button->setToolTip(tip.isEmpty() ? text : tip);
  return button;
}

QLabel* Caption(const QString& text) {
  return new QLabel(text);
}

// An empty chart page for a chart whose controller draws there.
QChartView* EmptyChart(const QString& title, const char* name) {
  auto* view = new QChartView;
  view->setObjectName(name);
  view->chart()->setTitle(title);
  view->chart()->legend()->hide();
  return view;
}

// A row of controls never widens the card: in a window narrower than the row its right end
// is cut, and the strategy tree and the grids keep their sizes.
QWidget* ClippedRow(QWidget* row) {
  // An Ignored horizontal policy lets the layout make the row narrower than its size hint. Fixing
  // the minimum height at the hint keeps the row from collapsing vertically.
  row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  row->setMinimumHeight(row->sizeHint().height());
  return row;
}

// Zero margins keep a nested row in line with the page's edge. The trailing stretch packs the
// widgets to the left.
QWidget* Line(std::initializer_list<QWidget*> widgets) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return line;
}

}  // namespace

// The view parents the model, and the model reads the card's grid in place. Whole rows are
// selected and nothing is edited here. SelectedPortfelRow and ConnectOrderList add one to a view
// row to reach the grid's row.
QWidget* TStrategyFrame::MakeGridView(StringGrid& grid, const char* name) {
  auto* view = new QTableView;
  view->setObjectName(name);
  view->setModel(new StringGridModel(grid, view));
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A cell too narrow for its number shows it cut, on one line like its neighbours.
  view->setWordWrap(false);
  return view;
}

QWidget* TStrategyFrame::MakeAnalysisPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  // The robot bar has to exist before the next rows are laid out. Its ZigZag part goes into the
  // second row, and the bar itself fills the third.
  robotBar_ = new TRobotControlsBar(card_);
  layout->addWidget(ClippedRow(Line({MakePositionBar(), MakeZoomButtons()})));
  layout->addWidget(ClippedRow(Line({MakeControlBar(), robotBar_->ZigZag()})));
  layout->addWidget(ClippedRow(robotBar_));
  // A stretch of 1 gives the portfolio tabs all the spare height, while the clipped rows above
  // keep their fixed heights.
  layout->addWidget(MakePortfelPages(), 1);
  lbSummary_ = new QLabel;
  lbSummary_->setObjectName("lbSummary");
  lbSummary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(lbSummary_);
  return page;
}

QWidget* TStrategyFrame::MakeControlBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  dateWhatIf_ = new TWhatIfDateEdit;
  dateWhatIf_->setObjectName("DateWhatIf");
  volatyOffset_ = new QSpinBox;
  volatyOffset_->setObjectName("VolatyOffset");
  // The IV offset is in whole percent, from -1000 to +1000.
  volatyOffset_->setRange(-1000, 1000);
  baseValue_ = new QDoubleSpinBox;
  baseValue_->setObjectName("BaseValue");
  baseValue_->setRange(0, 1e9);
  chkShowExpGtaph_ = new QCheckBox("Профиль на экспирацию");
  chkShowExpGtaph_->setObjectName("chkShowExpGtaph");
  chkShowRuble_ = new QCheckBox("В рублях / пунктах");
  chkShowRuble_->setObjectName("chkShowRuble");
  row->addWidget(Caption("WhatIf"));
  row->addWidget(dateWhatIf_);
  row->addWidget(Caption("Смещение IV, %"));
  row->addWidget(volatyOffset_);
  row->addWidget(Caption("Базовый актив"));
  row->addWidget(baseValue_);
  row->addWidget(chkShowExpGtaph_);
  row->addWidget(chkShowRuble_);
  return bar;
}

// The position entry panel; "✎" opens the position editor on the selected row.
QWidget* TStrategyFrame::MakePositionBar() {
  // Both callbacks route back to this frame, which acts on the row selected in sgPortfel.
  entryBar_ = new TPositionEntryBar(
      card_, {.edit = [this] { EditPosition(); }, .remove = [this] { DeletePosition(); }});
  return entryBar_;
}

QWidget* TStrategyFrame::MakeZoomButtons() {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(Caption("Масштаб"));
  struct Zoom {
    const char* text;
    const char* name;
    bool left;
    bool widen;
  };
  // Each entry picks a side and a direction. For example, "◄−" calls ZoomClick(true, false),
  // narrowing the left side.
  for (const Zoom& z :
       {Zoom{"◄+", "btnAddLeft", true, true}, Zoom{"◄−", "btnRemoveLeft", true, false},
        Zoom{"+►", "btnAddRight", false, true}, Zoom{"−►", "btnRemoveRight", false, false}}) {
    QToolButton* button = Button(QString::fromUtf8(z.text), z.name);
    connect(button, &QToolButton::clicked, this, [this, z] { card_.ZoomClick(z.left, z.widen); });
    row->addWidget(button);
  }
  return box;
}

QWidget* TStrategyFrame::MakePortfelPages() {
  pc2_ = new QTabWidget;
  pc2_->setObjectName("pc2");
  pc2_->addTab(MakeGridView(card_.GridPortfel(), "sgPortfel"), "Портфель");
  pc2_->addTab(MakeGridView(card_.GridPositionBalance(), "sgPositionBalance"), "Баланс");
  QWidget* orders = MakeGridView(card_.GridOrderList(), "sgOrderList");
  // This cast holds because MakeGridView always creates a QTableView.
  sgOrderList_ = static_cast<QTableView*>(orders);
  pc2_->addTab(orders, "Заявки");
  // Five titles, one per profile chart. The tabs follow the orders tab in this order.
  const std::array<const char*, kProfileChartCount> titles = {"P/L", "Delta", "Gamma", "Theta",
                                                              "Vega"};
  const std::array<const char*, kProfileChartCount> names = {"ChartPL", "ChartDelta", "ChartGamma",
                                                             "ChartTheta", "ChartVega"};
  for (int i = 0; i < kProfileChartCount; ++i) {
    charts_[i] = new TProfileChartView(titles[i], colors_);
    charts_[i]->setObjectName(names[i]);
    pc2_->addTab(charts_[i], titles[i]);
  }
  // The order in which tabs are added fixes their indices: 0 portfolio, 1 balance (kBalancePage),
  // 2 orders. TCardView::PortfelPage is read against these indices.
  pc2_->addTab(MakeGridView(card_.GridPivot(), "sgPivot"), "Общая позиция");
  return pc2_;
}

QWidget* TStrategyFrame::MakeChartsPage() {
  auto* split = new QSplitter(Qt::Vertical);
  pcCandles_ = new QTabWidget;
  pcCandles_->setObjectName("pcCandles");
  // The tab order matches TCardView::CandlesPage (0 price, 1 HV, 2 IV, 3 spread), since
  // currentChanged hands the raw index to SetCandlesPage.
  const std::array<const char*, 4> titles = {"Базовый актив", "Историческая волатильность",
                                             "Подразумеваемая волатильность",
                                             "Спред волатильности"};
  const std::array<const char*, 4> names = {"ChartBaseActive", "ChartHistoryVolaty",
                                            "ChartOptionVolaty", "ChartVolatySpread"};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    candleCharts_[k] = new TBarChartView(titles[k], colors_);
    candleCharts_[k]->setObjectName(names[k]);
    pcCandles_->addTab(candleCharts_[k], titles[k]);
  }
  // The spread against its usual range: none, the middle and the top.
  candleCharts_[3]->SetLevels({0, 15, 30});
  connect(pcCandles_, &QTabWidget::currentChanged, this,
          [this](int page) { card_.SetCandlesPage(page); });
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ClippedRow(MakeDeviationBar()));
  lbVolatyReadouts_ = new QLabel;
  lbVolatyReadouts_->setObjectName("lbVolatyReadouts");
  lbVolatyReadouts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(ClippedRow(lbVolatyReadouts_));
  column->addWidget(pcCandles_, 1);
  split->addWidget(page);
  split->addWidget(MakeGridView(card_.GridCandleSeries(), "sgCandles"));
  // The bars are what the page is read for; the candle grid below is a check.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  return split;
}

// The band of each page's filter: a change draws the filter anew.
QWidget* TStrategyFrame::MakeDeviationBar() {
  // Box k drives filter page k through the cast below. This relies on TChartPage counting price,
  // HV and IV from 0 in this order.
  const std::array<const char*, 3> captions = {"Отклонение цены, %", "Отклонение HV, %",
                                               "Отклонение IV, %"};
  const std::array<const char*, 3> names = {"txtBaseDeviation", "txtHistoryVolDeviation",
                                            "txtOptionVolDeviation"};
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  for (std::size_t k = 0; k < names.size(); ++k) {
    deviations_[k] = new QDoubleSpinBox;
    deviations_[k]->setObjectName(names[k]);
    // Each band runs from 0 to 100 percent. With a step of 0.5 and 2 decimals, one arrow click
    // moves it, for example, from 3.00 to 3.50.
    deviations_[k]->setRange(0, 100);
    deviations_[k]->setSingleStep(0.5);
    deviations_[k]->setDecimals(2);
    row->addWidget(Caption(captions[k]));
    row->addWidget(deviations_[k]);
    const auto chartPage = static_cast<TChartPage>(k);
    // valueChanged fires on every step and on every typed change, so the card redraws the filter
    // each time.
    connect(deviations_[k], &QDoubleSpinBox::valueChanged, this,
            [this, chartPage](double value) { card_.SetChartDeviation(chartPage, value); });
  }
  row->addStretch(1);
  return bar;
}

QWidget* TStrategyFrame::MakeOptionDescPages() {
  pcOptionDesc_ = new QTabWidget;
  pcOptionDesc_->setObjectName("pcOptionDesc");
  // The tab order matches TCardView::OptionDescPage: 0 smile, 1 open interest, 2 board grid.
  pcOptionDesc_->addTab(EmptyChart("Улыбка волатильности", "ChartSmile"), "Улыбка волатильности");
  pcOptionDesc_->addTab(EmptyChart("Открытый интерес", "ChartOpenInterest"), "Открытый интерес");
  pcOptionDesc_->addTab(MakeGridView(card_.GridOptionDeskMut(), "sgOptionDesk"), "Текущая таблица");
  return pcOptionDesc_;
}

}  // namespace varnelle
