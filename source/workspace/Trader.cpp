#include "Trader.h"

#include "NumberFormat.h"

namespace varnelle {

namespace {

constexpr int kPortfelDefaultColWidth = 25;
// Mini futures are not offered for this base.
constexpr const char* kNoMiniSecurity = "MCXF.RTS";

int Rounded(double value) {
  return static_cast<int>(RoundToInt64(value));
}

}  // namespace

TTrader::TTrader() {
  for (int c = 0; c < GridPortfel.ColCount(); ++c)
    GridPortfel.SetColWidth(c, kPortfelDefaultColWidth);
}

void TTrader::UpdateDeltaHedgerParams(StrategyListHost& card) {
  const DeltaHedgerControls controls = card.GetDeltaHedgerControls();
  TDeltaHedgerParams& p = DeltaHedgerParams;
  p.FActive = controls.active ? 1 : 0;
  p.FDelta = controls.delta;
  p.FDeviation = controls.deviation;
  p.FStep = Rounded(controls.step);
  p.FExpDate = controls.expDate;
  p.FQtty = Rounded(controls.qtty);
  p.FAlgo = controls.algo;

  bool mini = controls.mini;
  if (mini && card.GetBaseSecurity() == kNoMiniSecurity) {
    mini = false;
    card.SetDeltaMiniFutures(false);
  }
  if (mini) {
    // A mini contract is a tenth of the full one, so the lot is measured in tenths.
    p.FMini = 1;
    if (p.FQtty / 10.0 > p.FDeviation * 1.5) {
      p.FQtty = Rounded(p.FDeviation * 10);
      card.SetDeltaHedgerQtty(p.FQtty);
    }
    return;
  }
  p.FMini = 0;
  if (p.FDeviation < 0.7) {
    p.FDeviation = 0.7;
    card.SetDeltaHedgerDeltaDev(p.FDeviation);
  }
  if (p.FQtty > p.FDeviation * 1.5) {
    p.FQtty = Rounded(p.FDeviation);
    card.SetDeltaHedgerQtty(p.FQtty);
  }
}

}  // namespace varnelle
