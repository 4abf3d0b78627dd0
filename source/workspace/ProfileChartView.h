#pragma once

#include <QChartView>
#include <QColor>
#include <array>
#include <functional>
#include <optional>

#include "ProfitProfile.h"

class QLineSeries;
class QValueAxis;
class QCategoryAxis;

namespace varnelle {

// Colours of a card's profile charts; the shell passes those of the style in force.
struct TProfileChartColors {
  QColor Background = QColor(240, 240, 240);
  QColor ZeroLine = Qt::black;
  QColor Expiration = QColor(0, 0, 128);
  QColor WhatIf = QColor(0, 0, 255);
  QColor Today = QColor(255, 0, 0);
  QColor Marker = Qt::black;
};

// One profile chart: series 0 the zero line, 1 at expiration, 2 the what-if scenario,
// 3 today, over the point numbers, the axis labelled with the prices; and the vertical
// marker of the underlying price. It draws what it is given and keeps nothing else.
class TProfileChartView : public QChartView {
 public:
  TProfileChartView(const QString& title, const TProfileChartColors& colors,
                    QWidget* parent = nullptr);

  void SetCurves(const TChartSeries& zero, const TChartSeries& expiration,
                 const TChartSeries& whatIf, const TChartSeries& today);
  void SetPriceMarker(std::optional<int> pointIndex);
  // Hears the point number under the mouse, read on series 1's axes.
  void SetMouseMove(std::function<void(double)> handler) { mouseMove_ = std::move(handler); }

  QLineSeries* Series(int index) const { return series_.at(index); }
  QLineSeries* Marker() const { return marker_; }
  // Where point `x`, `y` of the chart lies in the view's viewport.
  QPoint PointPosition(double x, double y) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void SetAxes(const TChartSeries& labels);
  QLineSeries* AddSeries(const QColor& color, int width);

  std::array<QLineSeries*, 4> series_{};
  QLineSeries* marker_ = nullptr;
  QCategoryAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  std::optional<int> markerIndex_;
  std::function<void(double)> mouseMove_;
};

}  // namespace varnelle
