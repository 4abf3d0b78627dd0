#include "ProfileChartView.h"

#include <QCategoryAxis>
#include <QFontMetrics>
#include <QLineSeries>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "ChartTicks.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Room a value axis label needs in height, and the gap between two price labels.
constexpr int kValueTickPixels = 45;
constexpr int kPriceLabelGap = 24;
constexpr int kMaxValueTicks = 10;

void Fill(QLineSeries& series, const TChartSeries& points) {
  QList<QPointF> xy;
  xy.reserve(static_cast<qsizetype>(points.size()));
  for (const TChartPoint& p : points) xy.append(QPointF(p.X, p.Y));
  series.replace(xy);
}

// Grid lines a fifth of the way from the face to the text: seen, but behind the curves.
QColor GridLineColor(const TChartColors& colors) {
  const QColor face = colors.Background, text = colors.AxisLabelFont;
  return QColor((4 * face.red() + text.red()) / 5, (4 * face.green() + text.green()) / 5,
                (4 * face.blue() + text.blue()) / 5);
}

}  // namespace

void ReplaceLabels(QCategoryAxis& axis, double low, double high,
                   const std::vector<TAxisTick>& ticks, double origin, double scale) {
  for (const QString& label : axis.categoriesLabels()) axis.remove(label);
  // A category ends above where the axis starts, so the first one starts a hair lower: a
  // label on the axis' first value is kept.
  axis.setStartValue(low - (high - low) * 1e-9);
  axis.setRange(low, high);
  for (const TAxisTick& tick : ticks)
    axis.append(QString::fromStdString(tick.Label), (tick.Value - origin) / scale);
}

void PaintChart(QChart& chart, const TChartColors& colors) {
  chart.setBackgroundBrush(colors.Background);
  chart.setTitleBrush(colors.AxisLabelFont);
  const QColor gridLine = GridLineColor(colors);
  for (QAbstractAxis* axis : chart.axes()) {
    axis->setLabelsBrush(colors.AxisLabelFont);
    axis->setTitleBrush(colors.AxisLabelFont);
    axis->setGridLineColor(gridLine);
    axis->setLinePenColor(colors.AxisLine.value_or(gridLine.darker(150)));
  }
}

TProfileChartView::TProfileChartView(const QString& title, const TCardColors& colors,
                                     QWidget* parent)
    : QChartView(parent) {
  auto* chart = new QChart();
  chart->setTitle(title);
  chart->legend()->hide();
  // Room beside the plot for half of the first and the last price label.
  chart->setMargins(QMargins(28, 2, 28, 2));
  setChart(chart);
  axisX_ = new QCategoryAxis(chart);
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisY_ = new QCategoryAxis(chart);
  axisY_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisY_, Qt::AlignLeft);
  // The marker goes first so that the curves are drawn over it.
  marker_ = AddSeries();
  for (QLineSeries*& series : series_) series = AddSeries();
  SetColors(colors);
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
}

QLineSeries* TProfileChartView::AddSeries() {
  auto* series = new QLineSeries(chart());
  chart()->addSeries(series);
  series->attachAxis(axisX_);
  series->attachAxis(axisY_);
  return series;
}

void TProfileChartView::SetColors(const TCardColors& colors) {
  PaintChart(*chart(), colors.Chart);
  marker_->setPen(QPen(colors.PriceMarker, 1));
  series_[0]->setPen(QPen(colors.ZeroLine, 1));
  series_[1]->setPen(QPen(colors.ExpirationLine, 2));
  series_[2]->setPen(QPen(colors.WhatIfLine, 2));
  series_[3]->setPen(QPen(colors.TodayLine, 2));
}

void TProfileChartView::SetStrikeStep(double strikeStep) {
  if (strikeStep == strikeStep_) return;
  strikeStep_ = strikeStep;
  SetPriceAxis();
}

void TProfileChartView::SetCurves(const TChartSeries& zero, const TChartSeries& expiration,
                                  const TChartSeries& whatIf, const TChartSeries& today) {
  Fill(*series_[0], zero);
  Fill(*series_[1], expiration);
  Fill(*series_[2], whatIf);
  Fill(*series_[3], today);
  // The points' labels are their prices, a chart step apart.
  const TChartSeries& labels = today.empty() ? expiration : today;
  pointCount_ = static_cast<int>(labels.size());
  firstPrice_ = pointCount_ > 0 ? StringToFloat(labels.front().Label) : 0;
  priceStep_ =
      pointCount_ > 1 ? (StringToFloat(labels.back().Label) - firstPrice_) / (pointCount_ - 1) : 0;
  SetAxes();
}

void TProfileChartView::SetAxes() {
  SetValueAxis();
  SetPriceAxis();
  SetPriceMarker(markerIndex_);
}

// The axis runs over point numbers; the labels stand at their prices between them.
void TProfileChartView::SetPriceAxis() {
  const int last = std::max(pointCount_ - 1, 1);
  if (pointCount_ < 2 || !(priceStep_ > 0)) {
    ReplaceLabels(*axisX_, 0, last, {}, 0, 1);
    return;
  }
  const double lastPrice = firstPrice_ + priceStep_ * (pointCount_ - 1);
  const QFontMetrics metrics(axisX_->labelsFont());
  const int widest = metrics.horizontalAdvance(QString::fromStdString(
      FormatGrouped(std::max(std::abs(firstPrice_), std::abs(lastPrice)), 2)));
  const int width = static_cast<int>(chart()->plotArea().width() > 0 ? chart()->plotArea().width()
                                                                     : viewport()->width() - 80);
  const int fit = std::max(2, width / (widest + kPriceLabelGap));
  ReplaceLabels(*axisX_, 0, last, PriceAxisTicks(firstPrice_, lastPrice, strikeStep_, fit),
                firstPrice_, priceStep_);
}

void TProfileChartView::SetValueAxis() {
  double low = 0, high = 0;
  for (const QLineSeries* s : series_)
    for (const QPointF& p : s->points()) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  const double height =
      chart()->plotArea().height() > 0 ? chart()->plotArea().height() : viewport()->height() - 60;
  const int fit = std::clamp(static_cast<int>(height) / kValueTickPixels, 2, kMaxValueTicks);
  const TValueAxis axis = ValueAxisTicks(low, high, fit);
  ReplaceLabels(*axisY_, axis.Low, axis.High, axis.Ticks, 0, 1);
}

// The marker spans the value axis' whole height.
void TProfileChartView::SetPriceMarker(std::optional<int> pointIndex) {
  markerIndex_ = pointIndex;
  if (!pointIndex) {
    marker_->clear();
    return;
  }
  marker_->replace(
      QList<QPointF>{QPointF(*pointIndex, axisY_->min()), QPointF(*pointIndex, axisY_->max())});
}

QPoint TProfileChartView::PointPosition(double x, double y) const {
  const QPointF scene = chart()->mapToScene(chart()->mapToPosition(QPointF(x, y), series_[1]));
  return mapFromScene(scene);
}

void TProfileChartView::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  if (!mouseMove_) return;
  const QPointF scene = mapToScene(event->position().toPoint());
  mouseMove_(chart()->mapToValue(chart()->mapFromScene(scene), series_[1]).x());
}

// How many labels fit depends on the size.
void TProfileChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  SetAxes();
}

}  // namespace varnelle
