#include <algorithm>
#include <cmath>

#include "CommonLibUnt.h"
#include "Errors.h"
#include "ExpDays.h"
#include "NumberFormat.h"
#include "StrategyItem.h"
#include "StrikeTable.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

std::string Item(const char* name, const std::string& fact, const std::string& plan) {
  return std::string(name) + fact + "  (" + plan + ")";
}

std::string Money(double value) {
  return FormatGrouped(value, 2);
}

}  // namespace

std::string GreeksSummaryText(const TOptTableRec& r) {
  const char* gap = "     ";
  return Item("D: ", Money(r.DeltaFact), Money(r.DeltaPlan)) + gap +
         Item("G: ", FormatGeneral(r.GammaFact), FormatGeneral(r.GammaPlan)) + gap +
         Item("V: ", Money(r.VegaFact), Money(r.VegaPlan)) + gap +
         Item("T: ", Money(r.ThetaFact), Money(r.ThetaPlan)) + gap +
         Item("GF: ", Money(r.GammaFactorFact), Money(r.GammaFactorPlan)) + gap +
         Item("Nv: ", Money(r.NvFact), Money(r.NvPlan)) + gap +
         Item("PROFIT: ", Money(r.ProfitFact), Money(r.ProfitPlan));
}

// The robots of each strategy run ahead of the analytics, so the figures shown include
// what they did.
void TStrategyItem::RefreshAll(bool ForceUpdate) {
  if (!FApplicationLoaded || FGridOptionDesk.RowCount() <= 2 || IsPortfelPacking) return;
  RunRobots();
  const TTrader* t = GetActiveTrader();
  if (!t) return;
  const double hv = ShiftedVolaty(*t);
  try {
    FOptTableRec = FillOptTable(*this, FGridPortfel, DaysOfYear(), FRate, hv, true);
    ShowGreeksSummary();
    MakeAgrTable(*this, FGridPortfel, FGridPivotPosition, "", Currency::FromInt(-1), vdToday,
                 ShiftedWhatIf(*t), FCardState.VolatyOffset, hv);
  } catch (const std::exception& e) {
    LogMsg(kAnalysis, std::string("Ошибка при расчете портфеля: ") + e.what());
  }
  // The balance page follows the portfolio it aggregates while it is shown.
  if (FView.PortfelPage == kBalancePage) RefreshPositionBalanceView();
  UpdateStrategyIcons();
  if (FView.MainPage == 0 && ChartsDue(ForceUpdate)) UpdateCharts();
  UpdateStatusLine();
  // A card opened before its first board has no expirations to offer until one arrives.
  if (FView.ExpDates.empty()) FillExpirationList();
  FRefreshProcedurePerformed = true;
  NotifyView();
}

// A replay steps faster than the profiles can be drawn, so they skip cycles.
bool TStrategyItem::ChartsDue(bool ForceUpdate) {
  if (!SimulationMode()) return true;
  ++SimulationUpdatePeriodCharts;
  if (!ForceUpdate && SimulationUpdatePeriodCharts <= SimulationUpdatePeriod) return false;
  SimulationUpdatePeriodCharts = 0;
  return true;
}

double TStrategyItem::ShiftedVolaty(const TTrader& t) const {
  if (t.FZigzagActive == 1) return t.FZigzagVolaty;
  return StrategySetting ? StrategySetting->Values().HvVolatyOffset : 0;
}

DateTime TStrategyItem::ShiftedWhatIf(const TTrader& t) const {
  if (t.FZigzagActive == 1) return FView.WhatIfDate + std::chrono::hours(t.FZigzagTime);
  return FView.WhatIfDate;
}

void TStrategyItem::ShowGreeksSummary() {
  FView.Summary = GreeksSummaryText(FOptTableRec);
}

void TStrategyItem::UpdateCharts() {
  const TTrader* t = GetActiveTrader();
  if (!t) return;
  try {
    FOptChartParam = varnelle::GetOptChartParam(*this, FGridPortfel, pOption);
    SetWhatIfDate(false);
    DrawProfiles(*t);
  } catch (const std::exception& e) {
    LogMsg(kAnalysis, std::string("Ошибка при построении графиков: ") + e.what());
  }
}

void TStrategyItem::DrawProfiles(const TTrader& t) {
  const double hv = ShiftedVolaty(t);
  const DateTime w = ShiftedWhatIf(t);
  const TOptChartParam& p = FOptChartParam;
  const Currency middle =
      Currency::FromDouble(p.MiddleStrike != 0 ? p.MiddleStrike : GetBaseValue(false));
  auto profile = [&](TValuationDay day, DateTime whatIf) {
    return MakeExpPL(*this, FGridPortfel, FOptTableRec,
                     {.Day = day,
                      .MiddleStrike = middle,
                      .LeftZoom = t.FLeftZoom,
                      .RightZoom = t.FRightZoom,
                      .WhatIfDate = whatIf,
                      .VolatyOffset = FCardState.VolatyOffset,
                      .HvVolatyOffset = hv});
  };
  if (!FCardState.ShowExpGtaph)
    FView.ExpProfile = {};
  else
    FView.ExpProfile =
        p.IsCalendar ? profile(vdWhatIf, p.NearestExpDate) : profile(vdExpiration, w);
  FView.TodayProfile = profile(vdToday, w);
  const bool whatIfShown =
      FView.WhatIfDate > CardNow(*this) && (p.IsCalendar || w < p.NearestExpDate);
  FView.WhatIfProfile = whatIfShown ? profile(vdWhatIf, w) : TProfileSeries{};
}

TTrader* TStrategyItem::GetActiveTrader() const {
  if (!StrategyManager || FActiveTrader >= StrategyManager->GetTradersCount()) return nullptr;
  return &StrategyManager->GetTrader(FActiveTrader);
}

void TStrategyItem::SetSelectedTrader(int Id) {
  TTrader* previous = GetActiveTrader();
  if (!previous || Id < 0 || Id >= StrategyManager->GetTradersCount()) return;
  CopyGrid(FGridPortfel, previous->GridPortfel);
  ShowTrader(Id);
}

// The grid of the strategy shown before is already kept (or went with its strategy).
void TStrategyItem::ShowTrader(int Id) {
  TTrader& next = StrategyManager->GetTrader(Id);
  if (Id == 0)
    StrategyManager->CombineStrategyList(FGridPortfel);
  else
    CopyGrid(next.GridPortfel, FGridPortfel);
  FActiveTrader = Id;
  FActiveTraderObj = &next;
  UpdateTraderControls();
  owner_.SetSelectedStrategyId(Id);
  RefreshAll(true);
  SetGridColTitles(FGridPortfel);
  if (FView.PortfelPage == kBalancePage) RefreshPositionBalanceView();
  RefreshOrderListTable();
  NotifyView();
}

void TStrategyItem::UpdateTraderControls() {
  // A damaged portfolio is shown empty and must not be edited into a new one.
  FView.PositionEditEnabled = FActiveTrader > 0 && !FActiveTraderObj->FPortfelDamaged;
  // Every strategy has its robots; only the combined portfolio has none.
  FView.RobotSwitchesEnabled = FActiveTrader > 0;
  FView.Caption = StrategySetting->Values().WorkBook + ": " + FActiveTraderObj->FTraderName;
  ShowTraderParams(*FActiveTraderObj);
}

// The card holds the strategy itself, not its place in the list: a strategy removed above
// it moves it up, and its grid must go on being saved under its own name. When the shown
// strategy itself was removed its grid went with it, so the portfolio is shown without
// keeping that grid in another strategy.
void TStrategyItem::StrategyListChanged() {
  if (!FActiveTraderObj) return FillStrategyTree();  // an inert card shows no strategy
  const auto& traders = StrategyManager->GetTraders();
  const auto kept = std::find_if(traders.begin(), traders.end(),
                                 [this](const auto& t) { return t.get() == FActiveTraderObj; });
  if (kept == traders.end()) {
    ShowTrader(0);
  } else {
    FActiveTrader = static_cast<int>(kept - traders.begin());
    UpdateTraderControls();
    owner_.SetSelectedStrategyId(FActiveTrader);
    NotifyView();
  }
  FillStrategyTree();
}

// The mini futures trade at a hundredth of the full one's price, in steps of a half point.
double TStrategyItem::GetBaseValue(bool AFuturesMini) const {
  const double value = FCardState.BaseValue;
  if (!AFuturesMini) return value;
  const double x = value / 100;
  const double whole = std::floor(x);
  const double fraction = x - whole;
  return whole + (fraction < 0.25 ? 0 : fraction < 0.75 ? 0.5 : 1);
}

double TStrategyItem::GetLastBasePrice(bool AFuturesMini) {
  if (SimulationMode()) return GetBaseValue(AFuturesMini);
  if (!AFuturesMini) return CandleNumber(kCandleCloseCol, 1);
  // A table without the mini close: the mini futures trade at a hundredth of the full one.
  if (FGridCandleSeries.ColCount() > kCandleMiniCloseCol)
    return CandleNumber(kCandleMiniCloseCol, 1);
  return CandleNumber(kCandleCloseCol, 1) / 100;
}

double TStrategyItem::CandleNumber(int col, int row) {
  try {
    return StringToFloat(FGridCandleSeries.Cell(col, row));
  } catch (const ConvertError& e) {
    LogMsg(kDataLoader, std::string("Таблица свечей: ") + e.what());
    return 0;
  }
}

}  // namespace varnelle
