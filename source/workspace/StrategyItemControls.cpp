#include "NumberFormat.h"
#include "StrategyItem.h"

namespace varnelle {

// Page changes clear the chart read-out: it described a chart no longer shown.
void TStrategyItem::MainPageChange(int page) {
  FView.MainPage = page;
  UpdateStatusBar("", 1);
  UpdateStatusBar("", 2);
  if (page == 0) {
    UpdateCharts();
    NotifyView();
  }
  if (page == kClientPositionPage) UpdatePostionTable();
}

// The profile pages are empty until the first refresh has drawn them.
void TStrategyItem::PortfelPageChange(int page) {
  FView.PortfelPage = page;
  UpdateStatusBar("", 1);
  UpdateStatusBar("", 2);
  if (page == kBalancePage) RefreshPositionBalanceView();
  if (page > 2 && !FRefreshProcedurePerformed) RefreshAll(false);
}

void TStrategyItem::OptionDescPageChange(int page) {
  FView.OptionDescPage = page;
}

void TStrategyItem::WhatIfDateChange(DateTime date) {
  FView.WhatIfDate = date;
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t) return;
  t->FWhatIfDate = DateOf(date);
  RefreshAll(true);
}

void TStrategyItem::SetWhatIfDate(bool ForceUpdate) {
  TTrader* t = GetActiveTrader();
  if (!t) return;
  const DateTime earliest =
      DateTime{GetCurrentDate()} + std::chrono::days(RoundToInt64(GetWhatIfDay()));
  const DateTime latest = FOptChartParam.NearestExpDate;
  const DateTime field = FView.WhatIfDate;
  if (!ForceUpdate && field >= earliest && field <= latest) return;
  // A date past the expiration goes back to it rather than all the way to the earliest.
  DateTime date = earliest > latest ? latest : earliest;
  if (!ForceUpdate && field > latest && earliest <= latest) date = latest;
  FView.WhatIfDate = date;  // set directly, so the field's change handler does not run
  t->FWhatIfDate = DateOf(date);
  if (!ForceUpdate) return;
  for (int i = 0; i < StrategyManager->GetTradersCount(); ++i)
    StrategyManager->GetTrader(i).FWhatIfDate = DateOf(date);
}

void TStrategyItem::VolatyOffsetChange(int percent) {
  FCardState.VolatyOffset = percent;
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t) return;
  t->FWhatIfVolaty = percent;
  RefreshAll(true);
}

void TStrategyItem::BaseValueChange(double price) {
  FCardState.BaseValue = price;
  if (SimulationMode() || !FInitFlag) return;
  RefreshAll(false);
}

void TStrategyItem::ShowExpProfileClick(bool checked) {
  FCardState.ShowExpGtaph = checked;
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t) return;
  t->FExpProfileVisible = checked ? 1 : 0;
  RefreshAll(true);
}

void TStrategyItem::ShowRubleClick(bool checked) {
  FView.ShowRuble = checked;
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t) return;
  t->FPlInRuble = checked ? 1 : 0;
  RefreshAll(true);
}

// Oil, its index and gas move in bigger relative steps than the index futures.
Currency TStrategyItem::ZoomStep() const {
  if (FBaName == "BR") return Currency::FromDouble(0.03);
  if (FBaName == "CR") return Currency::FromDouble(0.07);
  if (FBaName == "NG") return Currency::FromDouble(0.15);
  return Currency::FromDouble(0.01);
}

void TStrategyItem::ZoomClick(bool leftSide, bool widen) {
  TTrader* t = GetActiveTrader();
  if (!t) return;
  Currency& zoom = leftSide ? t->FLeftZoom : t->FRightZoom;
  zoom = widen ? zoom + ZoomStep() : zoom - ZoomStep();
  RefreshAll(true);
}

void TStrategyItem::ChartPLMouseMove(TProfileChart chart, double x) {
  const auto readout =
      ChartReadout(ProfileCurve(FView.ExpProfile, chart), ProfileCurve(FView.WhatIfProfile, chart),
                   ProfileCurve(FView.TodayProfile, chart), static_cast<int>(RoundToInt64(x)));
  if (!readout) return;
  UpdateStatusBar(readout->Price, 1);
  UpdateStatusBar(readout->Values, 2);
}

}  // namespace varnelle
