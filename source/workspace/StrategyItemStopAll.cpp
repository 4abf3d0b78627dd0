#include "StrategyItem.h"

namespace varnelle {

TCardStopReport TStrategyItem::StopAll(const std::string& reason, std::set<std::int64_t>& removed) {
  TCardStopReport report;
  // Robots first: a robot still on would quote again right after its orders went.
  report.Robots = StopAllRobots(reason);
  if (TransanctionManager) RemoveAllOrders(report, removed);
  std::string summary = reason + ": снято заявок " + std::to_string(report.Orders) +
                        ", остановлено роботов " + std::to_string(report.Robots);
  if (report.Refused > 0)
    summary += ", не сняты (нет связи с терминалом): " + std::to_string(report.Refused);
  LogMsg(TTransanctionManager::kLogSource, summary);
  if (TransanctionManager) TransanctionManager->Journal(summary);
  RefreshOrderListTable();
  NotifyView();
  return report;
}

int TStrategyItem::StopAllRobots(const std::string& reason) {
  if (!StrategyManager) return 0;
  int stopped = 0;
  for (int id = 1; id < StrategyManager->GetTradersCount(); ++id) {
    const TTrader& trader = StrategyManager->GetTrader(id);
    if (trader.MarketMakerParams.FActive == 1) {
      StopRobot(id, TRobotKind::rkMarketMaker, reason);
      ++stopped;
    }
    if (trader.DeltaHedgerParams.FActive == 1) {
      StopRobot(id, TRobotKind::rkDeltaHedger, reason);
      ++stopped;
    }
  }
  return stopped;
}

// The market maker's own go through it: it keeps following them and sends the removal of
// one whose number has not come yet as soon as its row does. The order table then gives
// every other live order of the card, entered by hand or by an earlier run, one removal.
void TStrategyItem::RemoveAllOrders(TCardStopReport& report, std::set<std::int64_t>& removed) {
  int robotOrders = 0;
  for (const TOrderMarketMakerItem& order : FMarketMaker.ActiveOrders()) {
    if (order.Status != kOrderActive) continue;
    ++robotOrders;
    if (order.OrderNumber > 0) removed.insert(order.OrderNumber);
  }
  const int acted = FMarketMaker.RemoveAll();
  report.Orders += acted;
  report.Refused += robotOrders - acted;
  const std::vector<TOrderListDdeItem> orders = TransanctionManager->GetOrderList();
  for (const TOrderListDdeItem& order : orders) {
    if (order.Status != kOrderActive || order.OrderNumber <= 0) continue;
    if (!removed.insert(order.OrderNumber).second) continue;
    const int transId = TransanctionManager->RemoveOrder(
        order.StrategyId, ContractInfo(order.SecCode), order.OrderNumber);
    ++(transId > 0 ? report.Orders : report.Refused);
  }
}

}  // namespace varnelle
