#pragma once

#include "DateTime.h"
#include "PortfolioCells.h"
#include "RobotParams.h"

namespace varnelle {

// The contract's book as a quote is priced against.
struct TQuoteBook {
  double Theor = 0;  // theoretical price
  double Bid = 0;
  double Ask = 0;
  double Tick = 1;
};

// Prices computed from quotes and ticks are snapped to ten decimals, so that 0.1 + 0.05
// equals the board's 0.15 and the exact comparisons of the rules mean what they say.
double SnapPrice(double price);

// The nearest multiple of the tick on the passive side: down for a buy, up for a sale. A
// price already on the tick (within floating noise) stays.
double RoundToTick(double price, double tick, TOrderSide side);

// The price a new quote goes out at, rule 0 (better the own side's best price by a tick),
// 1 (join it) or 2 (better it by two ticks); any other rule quotes the theoretical price.
// Rounded to the tick toward the passive side and never crossing the book: a buy stays at
// least a tick below the ask, a sale a tick above the bid.
double QuotePrice(int rule, TOrderSide side, const TQuoteBook& book);

// Where a working order at `own` should stand now: the theoretical price pulled inside the
// spread, keeping its place when it is the best price itself; rounded and never crossing.
double RequotePrice(TOrderSide side, double own, const TQuoteBook& book);

// The book suits a new quote: a theoretical price, a spread of at most 2 x FLimit % of it
// (at least a tick), a bid above 3 ticks and an ask above 5 ticks.
bool BookQuotable(const TQuoteBook& book, double limitPercent);

// A new quote stands closer than FLimit % of the theoretical price (at least 3 ticks) to
// both the theoretical and the model price.
bool QuoteWithinLimit(double quote, double model, const TQuoteBook& book, double limitPercent);

struct TWorkingQuote {
  TOrderSide Side = TOrderSide::osBuy;
  double Price = 0;
  DateTime TimeOn{};
};

struct TRequoteDecision {
  bool Cancel = false;
  double NewPrice = 0;
};

// Whether a working order is cancelled for a new quote: it has stood longer than FTimeIn
// minutes (strictly) and drifted from the theoretical price by FDeviation % (at least a
// tick) away from where it should stand, or was overtaken by the market, or has stood
// longer than FTimeOut minutes (strictly). Never without a theoretical price.
TRequoteDecision DecideRequote(const TWorkingQuote& order, const TQuoteBook& book,
                               const TMarketMakerParams& params, DateTime now);

}  // namespace varnelle
