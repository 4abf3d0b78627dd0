/*
 * Draws hour bars as candlesticks with three filter lines and any number of dotted level lines
 * over labelled category axes, and shows a note centred in the plot area when there are no bars.
 * The candles hang on two hidden value axes whose ranges SetAxes keeps equal to the labelled axes'
 * ranges, so candles and lines line up. SetLevels only adds series; SetBars then draws each stored
 * level across the bars. SetColors, which the constructor also calls, sets the pens, and the note
 * is re-placed whenever the plot area or the view changes size.
 */
#include "BarChartView.h"

#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "ChartTicks.h"
#include "ProfileChartView.h"

namespace varnelle {

namespace {
constexpr int kValueTicks = 8;
constexpr int kTimeTicks = 6;

// One replace call swaps every point at once; an empty vector clears the line.
void Replace(QLineSeries& series, const std::vector<TFilterPoint>& points) {
  QList<QPointF> xy;
  xy.reserve(static_cast<qsizetype>(points.size()));
  for (const TFilterPoint& p : points) xy.append(QPointF(p.X, p.Y));
  series.replace(xy);
}
}  // namespace

TBarChartView::TBarChartView(const QString& title, const TCardColors& colors, QWidget* parent)
    : QChartView(parent) {
  chart()->setTitle(title);
  chart()->legend()->hide();
  candles_ = new QCandlestickSeries(chart());
  candles_->setBodyWidth(0.7);
  chart()->addSeries(candles_);
  // Index 0 is the filter and 1 and 2 its band; SetColors and SetBars rely on this order.
  for (int k = 0; k < 3; ++k) {
    lines_.push_back(new QLineSeries(chart()));
    chart()->addSeries(lines_.back());
  }
  axisX_ = new QCategoryAxis(chart());
  axisY_ = new QCategoryAxis(chart());
  // Labels sit on the tick value itself rather than between category bounds.
  for (QCategoryAxis* axis : {axisX_, axisY_})
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  chart()->addAxis(axisX_, Qt::AlignBottom);
  chart()->addAxis(axisY_, Qt::AlignLeft);
  candleX_ = new QValueAxis(chart());
  candleY_ = new QValueAxis(chart());
  chart()->addAxis(candleX_, Qt::AlignTop);
  chart()->addAxis(candleY_, Qt::AlignRight);
  for (QValueAxis* axis : {candleX_, candleY_}) axis->setVisible(false);
  candles_->attachAxis(candleX_);
  candles_->attachAxis(candleY_);
  for (QLineSeries* line : lines_) {
    line->attachAxis(axisX_);
    line->attachAxis(axisY_);
  }
  note_ = new QGraphicsTextItem(chart());
  note_->setZValue(10);
  // The plot area moves when axis labels change width, so the note is centred again each time.
  connect(chart(), &QChart::plotAreaChanged, this, [this] { PlaceNote(); });
  SetColors(colors);
}

void TBarChartView::SetColors(const TCardColors& colors) {
  PaintChart(*chart(), colors.Chart);
  candles_->setIncreasingColor(colors.RisingBar);
  candles_->setDecreasingColor(colors.FallingBar);
  candles_->setPen(QPen(colors.Chart.AxisLabelFont, 1));
  lines_[0]->setPen(QPen(colors.BlueColor, 2));
  for (int k : {1, 2}) lines_[k]->setPen(QPen(colors.BlueColor, 1, Qt::DashLine));
  levelColor_ = colors.ZeroLine;
  // Existing level lines take the new colour now; ones SetLevels creates later read levelColor_
  // stored here.
  for (QLineSeries* level : levelLines_) level->setPen(QPen(levelColor_, 1, Qt::DotLine));
  note_->setDefaultTextColor(colors.Chart.AxisLabelFont);
}

void TBarChartView::SetLevels(std::vector<double> levels) {
  levels_ = std::move(levels);
  // Only levels beyond the existing series get a new one; series are never removed here.
  for (std::size_t k = levelLines_.size(); k < levels_.size(); ++k) {
    levelLines_.push_back(new QLineSeries(chart()));
    chart()->addSeries(levelLines_.back());
    levelLines_.back()->attachAxis(axisX_);
    levelLines_.back()->attachAxis(axisY_);
    levelLines_.back()->setPen(QPen(levelColor_, 1, Qt::DotLine));
  }
}

void TBarChartView::SetBars(const std::vector<TChartBar>& bars, const TFilterLines* filter,
                            const std::string& note) {
  candles_->clear();
  QList<QCandlestickSet*> sets;
  sets.reserve(static_cast<qsizetype>(bars.size()));
  for (const TChartBar& bar : bars)
    sets.append(new QCandlestickSet(bar.Open, bar.High, bar.Low, bar.Close, bar.X));
  candles_->append(sets);
  // A null filter empties all three lines rather than leaving the previous ones drawn.
  Replace(*lines_[0], filter ? filter->Filter : std::vector<TFilterPoint>{});
  Replace(*lines_[1], filter ? filter->Up : std::vector<TFilterPoint>{});
  Replace(*lines_[2], filter ? filter->Down : std::vector<TFilterPoint>{});
  for (std::size_t k = 0; k < levelLines_.size(); ++k) {
    QList<QPointF> line;
    if (!bars.empty())
      line = {QPointF(bars.front().X, levels_[k]), QPointF(bars.back().X, levels_[k])};
    levelLines_[k]->replace(line);
  }
  SetAxes(bars, filter);
  note_->setPlainText(bars.empty() ? QString::fromStdString(note) : QString());
  note_->setVisible(bars.empty());
  PlaceNote();
}

QString TBarChartView::Note() const {
  // While the note is hidden (there are bars) this returns empty.
  return note_->isVisible() ? note_->toPlainText() : QString();
}

// Hours along, labelled with their dates and times; values up over the bars and the band.
void TBarChartView::SetAxes(const std::vector<TChartBar>& bars, const TFilterLines* filter) {
  // With no bars both axis pairs fall back to 0 to 1 with no labels.
  if (bars.empty()) {
    ReplaceLabels(*axisX_, 0, 1, {}, 0, 1);
    ReplaceLabels(*axisY_, 0, 1, {}, 0, 1);
    candleX_->setRange(0, 1);
    candleY_->setRange(0, 1);
    return;
  }
  double low = bars.front().Low, high = bars.front().High;
  for (const TChartBar& bar : bars) {
    low = std::min(low, bar.Low);
    high = std::max(high, bar.High);
  }
  for (const double level : levels_) {
    low = std::min(low, level);
    high = std::max(high, level);
  }
  // The range covers bar lows and highs, every level and the up and down band, but not the central
  // filter line.
  if (filter)
    for (const std::vector<TFilterPoint>* band : {&filter->Up, &filter->Down})
      for (const TFilterPoint& p : *band) {
        low = std::min(low, p.Y);
        high = std::max(high, p.Y);
      }
  // E.g. low 74.3 and high 81.9 with 8 ticks: span 7.6, raw step 0.95, no 1, 2 or 5 times 0.1
  // reaches it, so the step is 1 and the axis runs 74 to 82.
  const TValueAxis values = ValueAxisTicks(low, high, kValueTicks);
  ReplaceLabels(*axisY_, values.Low, values.High, values.Ticks, 0, 1);
  candleY_->setRange(values.Low, values.High);
  // One unit of padding on each side keeps the end candles' bodies inside the plot.
  const double first = bars.front().X - 1, last = bars.back().X + 1;
  // A label every `every` bars: 100 bars over 6 ticks gives a raw 16.7, so every 20 bars, labels
  // at bars 0, 20, 40, 60 and 80.
  const auto every = static_cast<std::size_t>(
      std::max(1.0, RoundTickStep(static_cast<double>(bars.size()), kTimeTicks)));
  std::vector<TAxisTick> times;
  for (std::size_t k = 0; k < bars.size(); k += every) times.push_back({bars[k].X, bars[k].Label});
  ReplaceLabels(*axisX_, first, last, times, 0, 1);
  candleX_->setRange(first, last);
}

void TBarChartView::PlaceNote() {
  const QRectF area = chart()->plotArea();
  // A long folder wraps inside the chart rather than running out of it.
  note_->setTextWidth(std::max<qreal>(80, area.width() - 20));
  // Read after the width is set, so the height includes the wrapped lines.
  const QRectF text = note_->boundingRect();
  note_->setPos(area.center().x() - text.width() / 2, area.center().y() - text.height() / 2);
}

void TBarChartView::resizeEvent(QResizeEvent* event) {
  // The base class resizes the chart first, so plotArea is current when the note is placed.
  QChartView::resizeEvent(event);
  PlaceNote();
}

}  // namespace varnelle
