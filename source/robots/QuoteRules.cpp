/*
 * Prices the market maker's quotes against a contract's book. A rule sets a price from the
 * theoretical price and the best bid and ask, then Passive rounds it to the tick and keeps it off
 * the other side. The remaining functions decide whether the book suits a new quote, whether a
 * quote is close enough to the theoretical and model prices, and whether a working order is
 * cancelled for a new price.
 */
#include "QuoteRules.h"

#include <algorithm>
#include <cmath>

namespace varnelle {

double SnapPrice(double price) {
  return std::round(price * 1e10) / 1e10;
}

double RoundToTick(double price, double tick, TOrderSide side) {
  if (!(tick > 0)) return SnapPrice(price);
  const double steps = price / tick;
  const double nearest = std::round(steps);
  double whole = nearest;
  // The tolerance absorbs floating noise. Example with tick 0.1: 12.3 gives 122.99999…, within
  // noise, so it stays 12.3; 12.34 gives 123.4, a buy floors to 12.3 and a sale ceils to 12.4.
  if (std::abs(steps - nearest) > 1e-7)
    whole = side == TOrderSide::osBuy ? std::floor(steps) : std::ceil(steps);
  return SnapPrice(whole * tick);
}

namespace {

// The rules' steps; each sees the result of the one before.
double BuyRule(int rule, const TQuoteBook& b) {
  const double s = b.Tick;
  double p = b.Theor;
  switch (rule) {
    case 0:
      if (b.Bid >= p) p = SnapPrice(b.Bid + s);
      if (p >= b.Ask) p = SnapPrice(b.Ask - s);
      // The third check catches a one-tick spread. Example: bid 100, ask 101, tick 1, theoretical
      // 100: the first check gives 101, the second pulls it back to 100, which is the bid, so 101
      // again; Passive then clamps it to 100.
      if (p == b.Bid) p = SnapPrice(b.Bid + s);
      break;
    case 1:
      // Rule 1 joins the bid only when the theoretical price is below it; otherwise the
      // theoretical price stands.
      if (b.Bid > p) p = b.Bid;
      if (p >= b.Ask) p = SnapPrice(b.Ask - s);
      break;
    case 2:
      if (b.Bid >= p) p = SnapPrice(b.Bid + 2 * s);
      if (p >= b.Ask) p = SnapPrice(b.Ask - s);
      if (p == b.Bid) p = SnapPrice(b.Bid + 2 * s);
      break;
    default:
      break;
  }
  return p;
}

double SellRule(int rule, const TQuoteBook& b) {
  const double s = b.Tick;
  double p = b.Theor;
  switch (rule) {
    case 0:
      if (p >= b.Ask) p = SnapPrice(b.Ask - s);
      if (b.Bid >= p) p = SnapPrice(b.Bid + s);
      if (p == b.Ask) p = SnapPrice(b.Ask - s);
      break;
    case 1:
      if (p > b.Ask) p = b.Ask;
      if (b.Bid >= p) p = SnapPrice(b.Bid + s);
      break;
    case 2:
      if (p >= b.Ask) p = SnapPrice(b.Ask - 2 * s);
      if (b.Bid >= p) p = SnapPrice(b.Bid + s);
      if (p == b.Ask) p = SnapPrice(b.Ask - 2 * s);
      break;
    default:
      break;
  }
  return p;
}

// On the tick, on the passive side, and never at or through the other side's best price:
// with a one-tick spread the rules' "better by a tick" would reach it.
double Passive(double p, TOrderSide side, const TQuoteBook& b) {
  p = RoundToTick(p, b.Tick, side);
  // A buy at most a tick below the ask, a sale at least a tick above the bid.
  if (side == TOrderSide::osBuy) return std::min(p, SnapPrice(b.Ask - b.Tick));
  return std::max(p, SnapPrice(b.Bid + b.Tick));
}

}  // namespace

double QuotePrice(int rule, TOrderSide side, const TQuoteBook& book) {
  const double p = side == TOrderSide::osBuy ? BuyRule(rule, book) : SellRule(rule, book);
  return Passive(p, side, book);
}

double RequotePrice(TOrderSide side, double own, const TQuoteBook& b) {
  const double s = b.Tick;
  double np = b.Theor;
  if (side == TOrderSide::osBuy) {
    // An order that is the bid itself keeps its place instead of outbidding itself.
    if (b.Bid >= np) np = b.Bid == own ? b.Bid : SnapPrice(b.Bid + s);
    if (np >= b.Ask) np = SnapPrice(b.Ask - s);
    if (np == b.Bid && b.Bid != own) np = SnapPrice(b.Bid + s);
  } else {
    if (np >= b.Ask) np = b.Ask == own ? b.Ask : SnapPrice(b.Ask - s);
    if (b.Bid >= np) np = SnapPrice(b.Bid + s);
    if (np == b.Ask && b.Ask != own) np = SnapPrice(b.Ask - s);
  }
  return Passive(np, side, b);
}

bool BookQuotable(const TQuoteBook& b, double limitPercent) {
  // Example: theoretical 200 and a limit of 1 % allow a spread of 4; with a tick of 5 the floor
  // makes it 5.
  const double maxSpread = std::max(b.Theor * 2 * limitPercent / 100, b.Tick);
  return b.Theor > 0 && b.Ask > b.Bid && b.Bid > 3 * b.Tick && b.Ask > 5 * b.Tick &&
         b.Ask - b.Bid <= maxSpread;
}

bool QuoteWithinLimit(double quote, double model, const TQuoteBook& b, double limitPercent) {
  const double maxDev = std::max(b.Theor * limitPercent / 100, 3 * b.Tick);
  return std::abs(quote - b.Theor) < maxDev && std::abs(quote - model) < maxDev;
}

TRequoteDecision DecideRequote(const TWorkingQuote& order, const TQuoteBook& b,
                               const TMarketMakerParams& p, DateTime now) {
  // Both time checks are strict: an order exactly FTimeIn minutes old is not yet settled.
  const bool timedOut = now - std::chrono::minutes(p.FTimeOut) > order.TimeOn;
  const bool settled = now - std::chrono::minutes(p.FTimeIn) > order.TimeOn;
  const double devLimit = std::max(b.Theor * p.FDeviation / 100, b.Tick);
  const double own = order.Price;
  const double np = RequotePrice(order.Side, own, b);
  // An order already standing where it should (own equals the new price) is never cancelled for
  // drift alone.
  const bool drifted = std::abs(own - b.Theor) >= devLimit && own != np;
  const bool overtaken = order.Side == TOrderSide::osBuy ? b.Bid > own : own > b.Ask;
  return {.Cancel = (drifted || overtaken || timedOut) && settled && b.Theor > 0, .NewPrice = np};
}

}  // namespace varnelle
