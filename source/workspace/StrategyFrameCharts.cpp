#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

// Every chart shows its own curve of the three profiles over the shared zero line.
void TStrategyFrame::ReadCharts() {
  const TCardView& view = card_.View();
  const TProfileSeries& zeroSource =
      view.TodayProfile.Zero.empty() ? view.ExpProfile : view.TodayProfile;
  const std::optional<int> marker = PriceMarkerIndex(card_.GetBaseValue(false), view.ExpProfile.PL,
                                                     view.TodayProfile.PL, card_.ChartStep());
  for (int i = 0; i < kProfileChartCount; ++i) {
    const auto chart = static_cast<TProfileChart>(i);
    charts_[i]->SetCurves(zeroSource.Zero, ProfileCurve(view.ExpProfile, chart),
                          ProfileCurve(view.WhatIfProfile, chart),
                          ProfileCurve(view.TodayProfile, chart));
    charts_[i]->SetPriceMarker(marker);
  }
}

void TStrategyFrame::ReadBaseActiveChart() {
  const std::vector<TBaseActivePoint>& points = card_.View().BaseActive.Points;
  QList<QPointF> xy;
  double low = 0, high = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double price = points[k].Price;
    xy.append(QPointF(static_cast<double>(k), price));
    low = k == 0 ? price : std::min(low, price);
    high = k == 0 ? price : std::max(high, price);
  }
  baseActive_->replace(xy);
  QChart* chart = baseActive_->chart();
  chart->axes(Qt::Horizontal).front()->setRange(0, std::max<double>(1, xy.size() - 1));
  chart->axes(Qt::Vertical).front()->setRange(low, high > low ? high : low + 1);
}

}  // namespace varnelle
