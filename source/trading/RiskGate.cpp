/*
 * Checks one order against the configured risk limits and gives the first refusal, worded in
 * Russian for the trader. CheckRisk sends a removal only through the cancel-rate check. A new
 * order goes through quantity, contract position, strategy position, theoretical band, last-price
 * band, order rate and daily loss, in that order, stopping at the first refusal. A limit of zero
 * or below turns its check off, and a passing check returns an empty decision.
 */
#include "RiskGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "NumberFormat.h"

namespace varnelle {

namespace {

TRiskDecision Refuse(TRiskLimit limit, std::string text) {
  return {.Allowed = false, .Limit = limit, .Text = std::move(text)};
}

std::string Side(const TRiskOrder& order) {
  return order.Buy ? "покупка" : "продажа";
}

// The order in a few words: "покупка 5 RI100000BC4 по 1250".
std::string OrderWords(const TRiskOrder& order) {
  return Side(order) + " " + FormatInt(order.Qtty) + " " + std::string(order.SecCode) + " по " +
         FormatGeneral(order.Price);
}

// The position passes its limit after the order, and the order does not shrink it.
bool PositionHit(int limit, int before, int after) {
  if (limit <= 0) return false;
  // An order that brings the position closer to zero passes even while the position stays over the
  // limit: limit 10, position 15, sell 3 gives 12 and passes. Position 5, sell 20 gives -15 and is
  // refused.
  if (std::abs(after) < std::abs(before)) return false;
  return std::abs(after) > limit;
}

// Half a tick of slack, so a price exactly on the band's edge passes whatever its binary
// rounding.
TRiskDecision CheckBand(const TRiskOrder& order, double percent, double reference, TRiskLimit limit,
                        const char* name) {
  // A missing percent, or a reference that is zero, negative or NaN, skips the check; !(reference
  // > 0) also catches NaN, which reference <= 0 would not.
  if (percent <= 0 || !(reference > 0)) return {};
  const double tick = order.Tick > 0 ? order.Tick : 0;
  // The band is the percent of the reference, but never narrower than kBandMinTicks ticks:
  // reference 1000 at 0.5% gives 5 unless the tick minimum is wider.
  const double band = std::max(reference * percent / 100, kBandMinTicks * tick);
  const double distance = std::fabs(order.Price - reference);
  // The slack is half a tick, or a billionth of the reference when the tick is missing or tiny:
  // with reference 1000, band 5 and tick 1, prices from 994.5 to 1005.5 pass.
  if (distance <= band + std::max(tick / 2, 1e-9 * reference)) return {};
  return Refuse(limit, OrderWords(order) + ": цена дальше " + FormatGeneral(distance) + " от " +
                           name + " цены " + FormatGeneral(reference) + ", допустимо " +
                           FormatGeneral(band) + " (" + FormatGeneral(percent) + "%)");
}

}  // namespace

int SignedQtty(const TRiskOrder& order) {
  return order.Buy ? order.Qtty : -order.Qtty;
}

// times must be sorted ascending. The count covers (now - kRiskWindow, now], so a time exactly
// kRiskWindow old no longer counts and times after now are left out.
int CountInWindow(std::span<const DateTime> times, DateTime now) {
  const auto from = std::upper_bound(times.begin(), times.end(), now - kRiskWindow);
  const auto to = std::upper_bound(from, times.end(), now);
  return static_cast<int>(to - from);
}

TRiskDecision CheckOrderQtty(const TRiskLimits& limits, const TRiskOrder& order) {
  // A quantity equal to the limit passes.
  if (limits.MaxOrderQtty <= 0 || order.Qtty <= limits.MaxOrderQtty) return {};
  return Refuse(TRiskLimit::rlOrderQtty, OrderWords(order) + ": количество " +
                                             FormatInt(order.Qtty) + " больше предела " +
                                             FormatInt(limits.MaxOrderQtty));
}

TRiskDecision CheckContractPosition(const TRiskLimits& limits, const TRiskOrder& order,
                                    const TRiskState& state) {
  // Signed so that a sell subtracts: position 3 and a sell of 5 give -2.
  const int after = state.ContractPosition + SignedQtty(order);
  if (!PositionHit(limits.MaxContractPosition, state.ContractPosition, after)) return {};
  return Refuse(TRiskLimit::rlContractPosition,
                OrderWords(order) + ": позиция карточки по контракту станет " + FormatInt(after) +
                    " (сейчас " + FormatInt(state.ContractPosition) + "), предел " +
                    FormatInt(limits.MaxContractPosition));
}

TRiskDecision CheckStrategyPosition(const TRiskLimits& limits, const TRiskOrder& order,
                                    const TRiskState& state) {
  const int after = state.StrategyPosition + SignedQtty(order);
  if (!PositionHit(limits.MaxStrategyPosition, state.StrategyPosition, after)) return {};
  return Refuse(TRiskLimit::rlStrategyPosition,
                OrderWords(order) + ": позиция стратегии " + FormatInt(order.StrategyId) +
                    " по контракту станет " + FormatInt(after) + " (сейчас " +
                    FormatInt(state.StrategyPosition) + "), предел " +
                    FormatInt(limits.MaxStrategyPosition));
}

TRiskDecision CheckTheorBand(const TRiskLimits& limits, const TRiskOrder& order) {
  return CheckBand(order, limits.TheorBandPercent, order.TheorPrice, TRiskLimit::rlTheorBand,
                   "теоретической");
}

TRiskDecision CheckLastBand(const TRiskLimits& limits, const TRiskOrder& order) {
  return CheckBand(order, limits.LastBandPercent, order.LastPrice, TRiskLimit::rlLastBand,
                   "последней");
}

TRiskDecision CheckOrdersPerMinute(const TRiskLimits& limits, const TRiskOrder& order,
                                   const TRiskState& state, DateTime now) {
  if (limits.MaxOrdersPerMinute <= 0) return {};
  const int sent = CountInWindow(state.OrderTimes, now);
  // The order is refused once the count has reached the limit, since it would be one more: with
  // limit 10 and 10 orders in the window, the eleventh is refused.
  if (sent < limits.MaxOrdersPerMinute) return {};
  return Refuse(TRiskLimit::rlOrdersPerMinute,
                OrderWords(order) + ": заявок за последнюю минуту: " + FormatInt(sent) +
                    ", предел " + FormatInt(limits.MaxOrdersPerMinute));
}

TRiskDecision CheckCancelsPerMinute(const TRiskLimits& limits, const TRiskState& state,
                                    DateTime now) {
  if (limits.MaxCancelsPerMinute <= 0) return {};
  const int sent = CountInWindow(state.CancelTimes, now);
  if (sent < limits.MaxCancelsPerMinute) return {};
  return Refuse(TRiskLimit::rlCancelsPerMinute, "снятий за последнюю минуту: " + FormatInt(sent) +
                                                    ", предел " +
                                                    FormatInt(limits.MaxCancelsPerMinute));
}

TRiskDecision CheckDailyLoss(const TRiskLimits& limits, const TRiskOrder& order,
                             const TRiskState& state) {
  // The loss is -DayPnl: with limit 5000, a result of -5000 still passes and -5000.01 goes on to
  // the position test.
  if (limits.MaxDailyLoss <= 0 || -state.DayPnl <= limits.MaxDailyLoss) return {};
  const int after = state.ContractPosition + SignedQtty(order);
  // Past the loss limit, only an order that brings the contract position closer to zero passes.
  // One that keeps its size, a zero quantity included, is refused, whereas PositionHit lets such
  // an order through.
  if (std::abs(after) < std::abs(state.ContractPosition)) return {};
  return Refuse(TRiskLimit::rlDailyLoss,
                OrderWords(order) + ": убыток за день " + FormatGrouped(-state.DayPnl, 2) +
                    " руб. больше предела " + FormatGrouped(limits.MaxDailyLoss, 2) + " руб.");
}

TRiskDecision CheckRisk(const TRiskLimits& limits, const TRiskOrder& order, const TRiskState& state,
                        DateTime now) {
  // A removal skips every other check, so cancels go out past the position, band and loss limits;
  // only the cancel rate can stop them.
  if (order.Removal) return CheckCancelsPerMinute(limits, state, now);
  TRiskDecision decision = CheckOrderQtty(limits, order);
  // Each check runs only while the earlier ones allowed the order, so the returned decision names
  // the first limit hit.
  if (decision.Allowed) decision = CheckContractPosition(limits, order, state);
  if (decision.Allowed) decision = CheckStrategyPosition(limits, order, state);
  if (decision.Allowed) decision = CheckTheorBand(limits, order);
  if (decision.Allowed) decision = CheckLastBand(limits, order);
  if (decision.Allowed) decision = CheckOrdersPerMinute(limits, order, state, now);
  if (decision.Allowed) decision = CheckDailyLoss(limits, order, state);
  return decision;
}

}  // namespace varnelle
