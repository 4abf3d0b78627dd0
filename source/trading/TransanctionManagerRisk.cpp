/*
 * Asks the host's risk limits whether a new order or a removal may go out. CheckRisk gets the
 * request, the host's book for the strategy and contract, and the moments of recent orders and
 * removals kept in orderTimes_ and cancelTimes_. Each list is pruned to the risk window before its
 * check. A refusal leaves its text in lastRiskRefusal_ and is logged with its prefix.
 */
#include <algorithm>

#include "TransanctionManager.h"

namespace varnelle {

namespace {

constexpr const char* kRefusedPrefix = "Заявка отклонена риск-контролем: ";
constexpr const char* kRemovalRefusedPrefix = "Снятие отклонено риск-контролем: ";

// Keeps the moments of the last window only. A moment after `now` means the clock went back
// (a new replay from an earlier time): what was counted then is not of this run.
void Prune(std::vector<DateTime>& times, DateTime now) {
  if (!times.empty() && times.back() > now) times.clear();
  // The list is in time order, since each moment is appended only after pruning to now.
  // upper_bound drops every moment at or before now - kRiskWindow, so only moments strictly inside
  // the window are counted.
  const auto first = std::upper_bound(times.begin(), times.end(), now - kRiskWindow);
  times.erase(times.begin(), first);
}

}  // namespace

// Pruning before appending keeps the list sorted, and the new moment counts in every later check
// inside the window.
void TTransanctionManager::Counted(std::vector<DateTime>& times) {
  const DateTime now = VirtualNow();
  Prune(times, now);
  times.push_back(now);
}

// Precondition: request.Contract is not null. This check only prunes orderTimes_ and adds no
// moment of its own.
bool TTransanctionManager::RiskAllows(const OrderRequest& request) {
  const TContractInfo& contract = *request.Contract;
  const DateTime now = VirtualNow();
  Prune(orderTimes_, now);
  const TRiskBook book = host_.RiskBook(request.StrategyId, contract.SecurityCode);
  const TRiskDecision decision = CheckRisk(host_.RiskLimits(),
                                           {.StrategyId = request.StrategyId,
                                            .SecCode = contract.SecurityCode,
                                            .Buy = request.Buy,
                                            .Qtty = request.Qtty,
                                            .Price = request.Price,
                                            .Tick = contract.Tick,
                                            .TheorPrice = contract.TeorPrice,
                                            .LastPrice = contract.LastPrice},
                                           {.ContractPosition = book.ContractPosition,
                                            .StrategyPosition = book.StrategyPosition,
                                            .OrderTimes = orderTimes_,
                                            .CancelTimes = cancelTimes_,
                                            .DayPnl = book.DayPnl},
                                           now);
  if (decision.Allowed) return true;
  lastRiskRefusal_ = decision.Text;
  Log(kRefusedPrefix + decision.Text);
  return false;
}

bool TTransanctionManager::RiskAllowsRemoval(int StrategyId, const std::string& SecCode) {
  const DateTime now = VirtualNow();
  Prune(cancelTimes_, now);
  // A removal carries no price or quantity and is checked against zero positions and a zero day
  // result, with the counted moments passed as for an order.
  const TRiskDecision decision =
      CheckRisk(host_.RiskLimits(), {.StrategyId = StrategyId, .SecCode = SecCode, .Removal = true},
                {.ContractPosition = 0,
                 .StrategyPosition = 0,
                 .OrderTimes = orderTimes_,
                 .CancelTimes = cancelTimes_,
                 .DayPnl = 0},
                now);
  if (decision.Allowed) return true;
  lastRiskRefusal_ = decision.Text;
  Log(kRemovalRefusedPrefix + decision.Text + " (" + SecCode + ")");
  return false;
}

}  // namespace varnelle
