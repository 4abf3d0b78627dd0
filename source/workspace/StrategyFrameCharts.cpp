/*
 * Reads the card's view state into the profile charts and the charts page. ReadCharts gives every
 * profile chart the same zero line, strike step and price marker, together with that chart's own
 * expiry, what-if and today curves. ReadBaseActiveChart restores the candle page and the three
 * filter bands without echoing them back, and writes the readout line. It then hands each bar
 * chart its bars and notes, adding filter lines only on the current page when that page is price,
 * HV or IV.
 */
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

#include "BarChartView.h"
#include "NumberFormat.h"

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
  // Computed once and shared by all charts. An empty optional means no chart draws a marker.
  const std::optional<int> marker = PriceMarkerIndex(card_.GetBaseValue(false), view.ExpProfile.PL,
                                                     view.TodayProfile.PL, card_.ChartStep());
  // Without settings the strike step is zero.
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

namespace {

// Lists the five terms, each with two decimals, after the given name.
std::string TermsText(const char* name, const TVolatyTerms& terms) {
  return std::string(name) + ", годовая: " + FormatFixed(terms.Annual, 2) +
         "  дневная: " + FormatFixed(terms.Daily, 2) +
         "  недельная: " + FormatFixed(terms.Weekly, 2) +
         "  месячная: " + FormatFixed(terms.Monthly, 2) +
         "  квартальная: " + FormatFixed(terms.Quarterly, 2);
}

}  // namespace

// The price, HV, IV and spread bars; the filter on the page it was computed for.
void TStrategyFrame::ReadBaseActiveChart() {
  const TCardView& view = card_.View();
  {
    // Blocked so that restoring the page does not report a page change back to the card.
    const QSignalBlocker block(pcCandles_);
    pcCandles_->setCurrentIndex(view.CandlesPage);
  }
  const CardState& state = card_.GetCardState();
  // This order matches deviations_: price, HV, IV.
  const std::array<double, 3> deviations = {state.BaseDeviation, state.HistoryVolDeviation,
                                            state.OptionVolDeviation};
  for (std::size_t k = 0; k < deviations.size(); ++k) {
    const QSignalBlocker block(deviations_[k]);
    deviations_[k]->setValue(deviations[k]);
  }
  const TVolatilityReadouts& r = view.Readouts;
  lbVolatyReadouts_->setText(QString::fromStdString(
      "Базовый актив: " + FormatGrouped(r.BaseActive, card_.PriceDigits()) + "   " +
      TermsText("ПВ", r.History) + "   " + TermsText("ИВ", r.Option)));
  const TBaseActiveChartController& charts = card_.BaseActiveCharts();
  const std::array<const std::vector<TChartBar>*, 4> bars = {
      &charts.PriceBars(), &charts.HistoryVolatyBars(), &charts.OptionVolatyBars(),
      &charts.VolatySpreadBars()};
  for (std::size_t k = 0; k < bars.size(); ++k) {
    // If CandlesPage is 1, only the HV chart gets filter lines. If it is 3, the spread page, no
    // chart gets them, because k < 3 fails.
    const bool filtered = static_cast<int>(k) == view.CandlesPage && k < 3;
    const TFilterLines* filter = filtered ? &charts.Filter(static_cast<TChartPage>(k)) : nullptr;
    candleCharts_[k]->SetBars(*bars[k], filter, view.ChartNotes[k]);
  }
}

}  // namespace varnelle
