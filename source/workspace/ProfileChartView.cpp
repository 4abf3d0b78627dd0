#include "ProfileChartView.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <algorithm>

namespace varnelle {

namespace {

constexpr int kAxisLabels = 8;

void Fill(QLineSeries& series, const TChartSeries& points) {
  QList<QPointF> xy;
  xy.reserve(static_cast<qsizetype>(points.size()));
  for (const TChartPoint& p : points) xy.append(QPointF(p.X, p.Y));
  series.replace(xy);
}

}  // namespace

TProfileChartView::TProfileChartView(const QString& title, const TProfileChartColors& colors,
                                     QWidget* parent)
    : QChartView(parent) {
  auto* chart = new QChart();
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setBackgroundBrush(colors.Background);
  chart->setMargins(QMargins(2, 2, 2, 2));
  setChart(chart);
  axisX_ = new QCategoryAxis(chart);
  axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisY_ = new QValueAxis(chart);
  chart->addAxis(axisX_, Qt::AlignBottom);
  chart->addAxis(axisY_, Qt::AlignLeft);
  // The marker goes first so that the curves are drawn over it.
  marker_ = AddSeries(colors.Marker, 1);
  series_[0] = AddSeries(colors.ZeroLine, 1);
  series_[1] = AddSeries(colors.Expiration, 2);
  series_[2] = AddSeries(colors.WhatIf, 2);
  series_[3] = AddSeries(colors.Today, 2);
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
}

QLineSeries* TProfileChartView::AddSeries(const QColor& color, int width) {
  auto* series = new QLineSeries(chart());
  series->setPen(QPen(color, width));
  chart()->addSeries(series);
  series->attachAxis(axisX_);
  series->attachAxis(axisY_);
  return series;
}

void TProfileChartView::SetCurves(const TChartSeries& zero, const TChartSeries& expiration,
                                  const TChartSeries& whatIf, const TChartSeries& today) {
  Fill(*series_[0], zero);
  Fill(*series_[1], expiration);
  Fill(*series_[2], whatIf);
  Fill(*series_[3], today);
  SetAxes(today.empty() ? expiration : today);
  SetPriceMarker(markerIndex_);
}

// The axis runs over point numbers; a few of them show their price.
void TProfileChartView::SetAxes(const TChartSeries& labels) {
  double low = 0, high = 0;
  for (const QLineSeries* s : series_)
    for (const QPointF& p : s->points()) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  const double pad = high > low ? (high - low) * 0.05 : 1;
  axisY_->setRange(low - pad, high + pad);
  for (const QString& label : axisX_->categoriesLabels()) axisX_->remove(label);
  const int count = static_cast<int>(labels.size());
  axisX_->setRange(0, std::max(count - 1, 1));
  const int every = std::max(1, count / kAxisLabels);
  for (int k = 0; k < count; k += every) axisX_->append(QString::fromStdString(labels[k].Label), k);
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

}  // namespace varnelle
