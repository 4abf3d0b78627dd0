#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "StrategyFrame.h"
#include "StrategyItem.h"

namespace varnelle {

namespace {
constexpr int kBaseActivePriceTicks = 8;
constexpr int kBaseActiveTimeTicks = 6;
}  // namespace

// Every chart shows its own curve of the three profiles over the shared zero line.
void TStrategyFrame::ReadCharts() {
  const TCardView& view = card_.View();
  const TProfileSeries& zeroSource =
      view.TodayProfile.Zero.empty() ? view.ExpProfile : view.TodayProfile;
  const std::optional<int> marker = PriceMarkerIndex(card_.GetBaseValue(false), view.ExpProfile.PL,
                                                     view.TodayProfile.PL, card_.ChartStep());
  const double strikeStep = card_.GetSettings() ? card_.GetSettings()->Values().StrikeStep : 0;
  for (int i = 0; i < kProfileChartCount; ++i) {
    const auto chart = static_cast<TProfileChart>(i);
    charts_[i]->SetStrikeStep(strikeStep);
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
  auto* minutes = static_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).front());
  auto* prices = static_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).front());
  const TValueAxis priceTicks = ValueAxisTicks(low, high, kBaseActivePriceTicks);
  ReplaceLabels(*prices, priceTicks.Low, priceTicks.High, priceTicks.Ticks, 0, 1);
  // A minute's label at round numbers of minutes.
  const double every =
      std::max(1.0, RoundTickStep(static_cast<double>(points.size()), kBaseActiveTimeTicks));
  std::vector<TAxisTick> times;
  for (std::size_t k = 0; k < points.size(); k += static_cast<std::size_t>(every))
    times.push_back({static_cast<double>(k), points[k].Label});
  ReplaceLabels(*minutes, 0, std::max<double>(1, xy.size() - 1), times, 0, 1);
}

}  // namespace varnelle
