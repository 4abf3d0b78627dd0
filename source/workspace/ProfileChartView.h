#pragma once

#include <QChartView>
#include <array>
#include <functional>
#include <optional>

#include "CardColors.h"
#include "ChartTicks.h"
#include "ProfitProfile.h"

class QLineSeries;
class QCategoryAxis;

namespace varnelle {

// The labels of a category axis over [low, high]: each tick at (value - origin) / scale.
void ReplaceLabels(QCategoryAxis& axis, double low, double high,
                   const std::vector<TAxisTick>& ticks, double origin, double scale);

// Background, title, axis labels, axis lines and grid lines of a chart in the card's colours.
void PaintChart(QChart& chart, const TChartColors& colors);

// One profile chart: series 0 the zero line, 1 at expiration, 2 the what-if scenario,
// 3 today, over the point numbers, the axis labelled with the prices; and the vertical
// marker of the underlying price. It draws what it is given and keeps nothing else.
// Both axes carry round steps in the program's number form (ChartTicks.h); the price axis
// is labelled at the strikes where they fit.
class TProfileChartView : public QChartView {
 public:
  TProfileChartView(const QString& title, const TCardColors& colors, QWidget* parent = nullptr);

  void SetColors(const TCardColors& colors);
  void SetStrikeStep(double strikeStep);
  void SetCurves(const TChartSeries& zero, const TChartSeries& expiration,
                 const TChartSeries& whatIf, const TChartSeries& today);
  void SetPriceMarker(std::optional<int> pointIndex);
  // Hears the point number under the mouse, read on series 1's axes.
  void SetMouseMove(std::function<void(double)> handler) { mouseMove_ = std::move(handler); }

  QLineSeries* Series(int index) const { return series_.at(index); }
  QLineSeries* Marker() const { return marker_; }
  QCategoryAxis* PriceAxis() const { return axisX_; }
  QCategoryAxis* ValueAxis() const { return axisY_; }
  // Where point `x`, `y` of the chart lies in the view's viewport.
  QPoint PointPosition(double x, double y) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetAxes();
  void SetPriceAxis();
  void SetValueAxis();
  QLineSeries* AddSeries();

  std::array<QLineSeries*, 4> series_{};
  QLineSeries* marker_ = nullptr;
  QCategoryAxis* axisX_ = nullptr;
  QCategoryAxis* axisY_ = nullptr;
  std::optional<int> markerIndex_;
  // The price axis: the price of point 0 and the price step between points.
  double firstPrice_ = 0;
  double priceStep_ = 0;
  int pointCount_ = 0;
  double strikeStep_ = 0;
  std::function<void(double)> mouseMove_;
};

}  // namespace varnelle
