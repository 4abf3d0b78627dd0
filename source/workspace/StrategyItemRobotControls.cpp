#include "DeltaHedger.h"
#include "NumberFormat.h"
#include "StrategyItem.h"

namespace varnelle {

// The robot controls show the shown strategy's own values. The window writes them without
// calling the handlers back, so showing is never an edit.
void TStrategyItem::ShowTraderParams(const TTrader& t) {
  const TDeltaHedgerParams& h = t.DeltaHedgerParams;
  FView.DeltaHedger = {.active = h.FActive == 1,
                       .delta = h.FDelta,
                       .deviation = h.FDeviation,
                       .step = static_cast<double>(h.FStep),
                       .expDate = h.FExpDate,
                       .qtty = static_cast<double>(h.FQtty),
                       .algo = h.FAlgo,
                       .mini = h.FMini == 1};
  FView.Maker = t.MarketMakerParams;
  FView.ZigZagActive = t.FZigzagActive == 1;
  FView.ZigZagVolaty = t.FZigzagVolaty;
  FView.ZigZagTime = t.FZigzagTime;
}

// The series list may be empty (no board yet) or lack the saved series: the strategy keeps
// its series then rather than taking "" from an empty list.
void TStrategyItem::DeltaHedgerChange(const DeltaHedgerControls& controls) {
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t || FActiveTrader <= 0) return;
  FView.DeltaHedger = controls;
  if (FView.DeltaHedger.expDate.empty()) FView.DeltaHedger.expDate = t->DeltaHedgerParams.FExpDate;
  // Only the RTS index has a mini futures: elsewhere a "mini" lot would be a full one.
  if (controls.mini && MiniFuturesPrefix(FBaName).empty()) {
    FView.DeltaHedger.mini = false;
    GetPrompt().ShowMessage("Мини-фьючерс есть только у индекса РТС (RI): хеджирование идет "
                            "полным фьючерсом " + FBaName);
  }
  t->UpdateDeltaHedgerParams(*this);
  LogMsg(kAnalysis, std::string("Параметры Delta Hedger стратегии ") + t->FTraderName +
                        (t->DeltaHedgerParams.FActive == 1 ? ": включен" : ": выключен"));
  NotifyView();
}

void TStrategyItem::MarketMakerActiveClick(bool checked) {
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t || FActiveTrader <= 0) return;
  FView.Maker.FActive = t->MarketMakerParams.FActive = checked ? 1 : 0;
  LogMsg(kAnalysis,
         "Market Maker стратегии " + t->FTraderName + (checked ? " включен" : " выключен"));
  RefreshAll(true);
}

// The times are whole minutes; the switch is the active one's own handler.
void TStrategyItem::MarketMakerChange(const TMarketMakerParams& params) {
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t || FActiveTrader <= 0) return;
  TMarketMakerParams& m = t->MarketMakerParams;
  m.FDeviation = params.FDeviation;
  m.FLimit = params.FLimit;
  m.FTimeIn = params.FTimeIn;
  m.FTimeOut = params.FTimeOut;
  m.FAlgo = params.FAlgo;
  FView.Maker = m;
}

void TStrategyItem::ZigZagActiveClick(bool checked) {
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t || FActiveTrader <= 0) return;
  FView.ZigZagActive = checked;
  t->FZigzagActive = checked ? 1 : 0;
  RefreshAll(true);
}

void TStrategyItem::ZigZagChange(double volaty, double hours) {
  TTrader* t = GetActiveTrader();
  if (!ControlsLive() || !t || FActiveTrader <= 0) return;
  FView.ZigZagVolaty = t->FZigzagVolaty = volaty;
  FView.ZigZagTime = hours;
  t->FZigzagTime = static_cast<int>(RoundToInt64(hours));
}

}  // namespace varnelle
