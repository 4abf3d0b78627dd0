/*
 * Runs the delta-hedging robot of one strategy on each market data pass. ProcessMarketData calls
 * Outside to value the portfolio grid and test its delta against the band, PlanHedge to choose the
 * direction, lot, contract and price and to refuse what cannot be sent, and SendHedge to place a
 * market order. Only after the order is accepted is the hedge written into the grid and reported.
 * Refuse keeps the last reason per strategy in refused_, so a refusal that repeats on every pass
 * is logged once, and each path that ends a refusal erases that entry.
 */
#include "DeltaHedger.h"

#include <cmath>
#include <exception>

#include "CommonLibUnt.h"
#include "ContractCodes.h"
#include "NumberFormat.h"
#include "OptTable.h"
#include "PortfolioCells.h"
#include "StrategyPositions.h"

namespace varnelle {

namespace {

constexpr std::string_view kFullPrefix = "RI";
constexpr std::string_view kMiniPrefix = "RM";

}  // namespace

// Only the "RI" prefix has a mini contract, "RM"; any other prefix gives an empty text, which
// PlanHedge refuses.
std::string MiniFuturesPrefix(std::string_view prefix) {
  return prefix == kFullPrefix ? std::string(kMiniPrefix) : std::string();
}

// The band is FDelta plus or minus |FDeviation|, widened by kDeltaTolerance, and only a delta
// strictly beyond it counts. fabs makes the deviation's sign irrelevant: FDelta 0 with FDeviation
// 5 or -5 hedges only past ±(5 + kDeltaTolerance).
bool TDeltaHedger::CheckCondition(double DeltaCurrent, double DeltaTarget, double DeltaDeviation) {
  const double w = std::fabs(DeltaDeviation);
  return DeltaCurrent > DeltaTarget + w + kDeltaTolerance ||
         DeltaCurrent < DeltaTarget - w - kDeltaTolerance;
}

std::string TDeltaHedger::AddPosition(StringGrid& SgPortfel, std::string_view PositionType,
                                      int PositionQtty, std::string_view OptionType,
                                      std::string_view OptionPrefix, std::string_view OptionStrike,
                                      std::string_view OptionExpDate) {
  // Uses the mini contract's price when the prefix is kMiniPrefix and the full contract's
  // otherwise.
  const double price = card_->MarketBasePrice(OptionPrefix == kMiniPrefix);
  return AddPositionToStrategy(*card_, SgPortfel, PositionType, price, PositionQtty, OptionType,
                               OptionPrefix, OptionStrike, OptionExpDate);
}

bool TDeltaHedger::ProcessMarketData(const TRobotStrategy& strategy, StringGrid& grid) {
  // With no card, an inactive robot or a portfolio being packed nothing is checked, and the
  // refusal memory is cleared so that a later refusal is logged again.
  if (card_ == nullptr || strategy.DeltaHedger.FActive != 1 || card_->PortfelPacking()) {
    refused_.erase(strategy.Id);
    return false;
  }
  double current = 0;
  if (!Outside(strategy, grid, current)) return false;
  Hedge hedge;
  // Each step ends the pass at its first false. The position is added only after SendHedge returns
  // true, so a rejected order leaves the grid unchanged.
  if (!PlanHedge(strategy, grid, current, hedge) || !SendHedge(strategy, hedge)) return false;
  // The lot is signed, negative for a sale; kNoStrike fills both the option type and the strike of
  // a futures position.
  AddPosition(grid, kFuturesKind, hedge.sale ? -hedge.lot : hedge.lot, kNoStrike, hedge.prefix,
              kNoStrike, strategy.DeltaHedger.FExpDate);
  refused_.erase(strategy.Id);
  Report(strategy, hedge, current);
  return true;
}

// The executed delta valued as the card values it on its refresh cycle.
bool TDeltaHedger::Outside(const TRobotStrategy& strategy, StringGrid& grid, double& current) {
  // Zigzag volatility replaces the card's historical volatility offset while the strategy's zigzag
  // is active; Overshoots chooses it the same way, so both valuations agree.
  const double hv = strategy.ZigzagActive ? strategy.ZigzagVolaty : card_->HvVolatyOffset();
  try {
    current = FillOptTable(*card_, grid, card_->DaysOfYear(), card_->Rate(), hv, true).DeltaFact;
  } catch (const std::exception& error) {
    Refuse(strategy, std::string("портфель не оценен, хедж не проверен: ") + error.what());
    return false;
  }
  const TDeltaHedgerParams& p = strategy.DeltaHedger;
  if (CheckCondition(current, p.FDelta, p.FDeviation)) return true;
  // Back inside the band the memory is cleared, so leaving the band again logs anew.
  refused_.erase(strategy.Id);
  return false;
}

bool TDeltaHedger::PlanHedge(const TRobotStrategy& strategy, const StringGrid& grid, double current,
                             Hedge& hedge) {
  const TDeltaHedgerParams& p = strategy.DeltaHedger;
  // Above the target the hedge sells futures to push the delta down; at or below the target it
  // buys.
  hedge.sale = current > p.FDelta;
  hedge.mini = p.FMini == 1;
  hedge.lot = p.FQtty;
  hedge.prefix = hedge.mini ? MiniFuturesPrefix(card_->BaName()) : card_->BaName();
  const std::string suffix = MakeContractSuffix(kFuturesKind, hedge.prefix, kNoStrike, p.FExpDate);
  std::string refusal;
  // The checks run in this order and only the first failing reason is reported. Overshoots, which
  // copies and revalues the whole grid, runs only after the cheaper checks have passed.
  if (hedge.prefix.empty())
    refusal = "мини-фьючерса для базового актива " + card_->BaName() + " нет";
  else if (hedge.lot <= 0)
    refusal = "лот хеджа не задан";
  else if (suffix.empty())
    refusal = "дата экспирации фьючерса хеджа \"" + p.FExpDate + "\" не распознана";
  else if (Overshoots(strategy, grid, hedge))
    refusal = "лот хеджа перенес бы дельту за другую границу коридора";
  else if (!card_->OrdersReady())
    refusal = "менеджер транзакций не готов к отправке заявок";
  if (refusal.empty()) {
    hedge.code = hedge.prefix + suffix;
    hedge.last = card_->MarketBasePrice(hedge.mini);
    // !(last > 0) also catches NaN, for which every comparison is false; isfinite catches
    // infinity.
    if (!(hedge.last > 0) || !std::isfinite(hedge.last)) refusal = "нет цены базового актива";
  }
  if (refusal.empty()) return true;
  Refuse(strategy, "дельта вне коридора, хедж не отправлен: " + refusal);
  return false;
}

// A lot larger than the band would carry the delta past the far edge, and the next cycle
// would hedge back: the robot would trade every cycle with nothing changing in the market.
// The delta after the hedge is valued on a copy of the portfolio, by the same rule.
bool TDeltaHedger::Overshoots(const TRobotStrategy& strategy, const StringGrid& grid,
                              const Hedge& hedge) {
  const TDeltaHedgerParams& p = strategy.DeltaHedger;
  // The hedge is tried on a copy so that the real grid gains no position for an order that may
  // never be sent.
  StringGrid after;
  CopyGrid(grid, after);
  AddPositionToStrategy(*card_, after, kFuturesKind, 0, hedge.sale ? -hedge.lot : hedge.lot,
                        kNoStrike, hedge.prefix, kNoStrike, p.FExpDate);
  const double hv = strategy.ZigzagActive ? strategy.ZigzagVolaty : card_->HvVolatyOffset();
  const double delta =
      FillOptTable(*card_, after, card_->DaysOfYear(), card_->Rate(), hv, true).DeltaFact;
  const double w = std::fabs(p.FDeviation);
  // A sale lowers the delta, so only the lower edge matters, and a purchase only the upper one.
  // With FDelta 0, FDeviation 5 and a current delta of 8, a sale that brings the delta to -7 lies
  // beyond -5 - kDeltaTolerance whenever the tolerance is below 2, and is refused.
  return hedge.sale ? delta < p.FDelta - w - kDeltaTolerance
                    : delta > p.FDelta + w + kDeltaTolerance;
}

bool TDeltaHedger::SendHedge(const TRobotStrategy& strategy, const Hedge& hedge) {
  const TContractInfo contract = card_->RobotContract(hedge.code);
  const double slippage = card_->BaseActiveSlippage(hedge.mini);
  OrderSink& orders = card_->Orders();
  // A transaction id above zero means the order was accepted.
  const int transId =
      hedge.sale ? orders.SellMarket(strategy.Id, contract, hedge.lot, hedge.last, slippage)
                 : orders.BuyMarket(strategy.Id, contract, hedge.lot, hedge.last, slippage);
  if (transId > 0) return true;
  // A risk-control refusal also stops this strategy's robot and mails the service unless the card
  // runs in simulation; any other rejection is only logged.
  if (const std::optional<std::string> why = orders.LastRiskRefusal()) {
    Refuse(strategy, "заявка хеджа " + hedge.code + " отклонена риск-контролем: " + *why);
    card_->StopRobot(strategy.Id, TRobotKind::rkDeltaHedger, "риск-контроль: " + *why);
    if (!card_->SimulationMode())
      card_->RobotMail(kMailService, card_->CardHint() + ": Стратегия - " + strategy.Name +
                                         ", Delta Hedger остановлен риск-контролем: " + *why);
    return false;
  }
  Refuse(strategy,
         "дельта вне коридора, заявка хеджа " + hedge.code + " не принята менеджером транзакций");
  return false;
}

void TDeltaHedger::Report(const TRobotStrategy& strategy, const Hedge& hedge, double current) {
  const std::string direction = hedge.sale ? kSale : kPurchase;
  const std::string last = FormatGeneral(hedge.last);
  // The delta is logged with two decimals, and the mail is skipped in simulation mode.
  card_->RobotLog(kLogSource, "Стратегия - " + strategy.Name + ": дельта " +
                                  FormatFixed(current, 2) + ", отправлена " + direction + " " +
                                  FormatInt(hedge.lot) + " " + hedge.code + ", цена актива - " +
                                  last);
  if (card_->SimulationMode()) return;
  card_->RobotMail(kMailService, card_->CardHint() + ": Стратегия - " + strategy.Name +
                                     ", выполнена " + direction + ", цена актива - " + last);
}

void TDeltaHedger::Refuse(const TRobotStrategy& strategy, const std::string& reason) {
  // operator[] creates an empty entry on first use. Every reason passed here is non-empty, so a
  // strategy's first refusal is always logged and a repeat of the stored reason is not.
  std::string& said = refused_[strategy.Id];
  if (said == reason) return;
  said = reason;
  card_->RobotLog(kLogSource, "Стратегия - " + strategy.Name + ": " + reason);
}

}  // namespace varnelle
