#include "CommonLibUnt.h"
#include "StrategyItem.h"

namespace varnelle {

// Live, only a connected manager sends, and only once the terminal's order table has come:
// before that a robot cannot tell which of its strategy's orders are still working. In a
// replay the virtual exchange takes every order.
bool TStrategyItem::OrdersReady() const {
  if (!TransanctionManager) return false;
  if (SimulationMode()) return true;
  return TransanctionManager->InitStatus() && TransanctionManager->OrderTableArrived();
}

// The shown strategy's positions are in the card's grid while it is shown.
StringGrid* TStrategyItem::RobotPortfel(int id) {
  if (!StrategyManager || id <= 0 || id >= StrategyManager->GetTradersCount()) return nullptr;
  if (id == FActiveTrader) return &FGridPortfel;
  return &StrategyManager->GetTrader(id).GridPortfel;
}

// A robot's change is kept at once: the strategy's own grid and its file (never during a
// replay, which must leave the live files as they were).
void TStrategyItem::RobotPortfelChanged(int id) {
  StringGrid* grid = RobotPortfel(id);
  if (!grid) return;
  TTrader& trader = StrategyManager->GetTrader(id);
  if (id == FActiveTrader) CopyGrid(FGridPortfel, trader.GridPortfel);
  // The combined portfolio shown is rebuilt from the strategies, fills and hedges included.
  if (FActiveTrader == 0) StrategyManager->CombineStrategyList(FGridPortfel);
  if (!SimulationMode() && !trader.FPortfelDamaged) {
    try {
      StrategyManager->SavePortfelToFile(*grid, id);
    } catch (const std::exception& e) {
      LogMsg("Менеджер стратегий", std::string("Ошибка при сохрании портфеля в файл: ") + e.what());
    }
  }
  NotifyView();
}

// The messenger's queue joins here; until then the card's log carries the text, so the
// trader still reads what would have been mailed.
void TStrategyItem::RobotMail(const std::string& service, const std::string& text) {
  if (SimulationMode()) return;
  LogMsg(service, text);
}

void TStrategyItem::StopRobot(int id, TRobotKind kind, const std::string& why) {
  if (!StrategyManager || id <= 0 || id >= StrategyManager->GetTradersCount()) return;
  TTrader& trader = StrategyManager->GetTrader(id);
  const bool maker = kind == TRobotKind::rkMarketMaker;
  int& active = maker ? trader.MarketMakerParams.FActive : trader.DeltaHedgerParams.FActive;
  if (active != 1) return;
  active = 0;
  if (id == FActiveTrader) ShowTraderParams(trader);
  LogMsg(maker ? TMarketMaker::kLogSource : TDeltaHedger::kLogSource,
         (maker ? "Market Maker" : "Delta Hedger") + std::string(" стратегии ") +
             trader.FTraderName + " остановлен: " + why);
  NotifyView();
}

std::string TStrategyItem::CardHint() const {
  return StrategySetting ? StrategySetting->Values().WorkBook : FCardName;
}

// Robots act only on fresh data: a price a minute old is not the market's. A replay's data
// is always its own moment's.
bool TStrategyItem::RunRobots() {
  if (!StrategyManager) return false;
  // The maker's orders are followed once a cycle, fresh data or not and whether or not
  // their robot is still on: a removal unanswered past its time-out is sent again.
  if (FPortfelListLoaded) FMarketMaker.ProcessPositionList();
  if (!GetDataStreamSyncStatus()) return false;
  FDeltaHedger.Init(*this);
  bool changed = false;
  for (int id = 1; id < StrategyManager->GetTradersCount(); ++id) {
    StringGrid* grid = RobotPortfel(id);
    const TTrader& trader = StrategyManager->GetTrader(id);
    if (!grid || trader.FPortfelDamaged) continue;
    const TRobotStrategy strategy = RobotStrategyOf(trader, id);
    // The maker writes its fills itself (RobotPortfelChanged); its pass changes nothing else.
    FMarketMaker.ProcessMarketData(strategy, *grid);
    if (FDeltaHedger.ProcessMarketData(strategy, *grid)) {
      RobotPortfelChanged(id);
      changed = true;
    }
  }
  return changed;
}

}  // namespace varnelle
