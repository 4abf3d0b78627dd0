/*
 * Reads the active portfolio rows into AgrRow records with their pricing inputs, and holds the
 * per-side helpers that the strike table and the profiles both use. ReadAgrRows builds one
 * RowContext, so every row shares the day, offsets, session and current time. ModelSide values one
 * side with the Black model, and ShownSide rounds it the way the table's cells print it.
 */
#include "StrikeRows.h"

#include <chrono>

#include "ExpDays.h"
#include "PortfolioCells.h"
#include "ShownNumber.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// What every row of one table shares.
struct RowContext {
  TValuationDay day;
  DateTime whatIfDate;
  double volatyOffset;
  double hvOffset;
  TMarketSession session;
  DateTime now;
};

double OptionDays(const AgrRow& r, const RowContext& c) {
  if (c.day == vdExpiration) return 1;
  DateTime::duration left = TimeToExpiration(r.expDateText, c.session, c.now);
  // On the what-if day, the span from now to the what-if date is taken off. With 10 days left and
  // a date 3 days ahead, 7 days remain.
  if (c.day == vdWhatIf) left -= c.whatIfDate - c.now;
  return SpanDays(left);
}

void ReadOption(AgrRow& r, const StringGrid& portfel, const RowContext& c) {
  r.kind = AgrKind::Option;
  const std::string& type = portfel.Cell(pcOptType, r.row);
  // An option type matching neither text leaves both flags false.
  r.callHeld = type == kCallType;
  r.putHeld = type == kPutType;
  r.K = ToFixed(CellNumber(r.strikeText));
  double vol = CellNumber(r.volatyText);
  // VolatyOffset applies only on the what-if day, while hvOffset is always added. A volatility of
  // 30 with offsets 2 and 1 gives 33 on the what-if day and 31 otherwise.
  if (c.day == vdWhatIf) vol += c.volatyOffset;
  r.vol = ToFixed(vol + c.hvOffset);
  r.days = ToFixed(OptionDays(r, c));
}

void ReadFutures(AgrRow& r, const StringGrid& portfel) {
  r.kind = AgrKind::Futures;
  // A code shorter than two characters yields a shorter substring, which never equals "RM".
  r.mini = std::string_view(portfel.Cell(pcCode, r.row)).substr(0, 2) == "RM";
  const double qtty = StringToFloat(r.qttyText);
  // The sign of the quantity chooses the side; a zero quantity holds neither side.
  r.callHeld = qtty > 0;
  r.putHeld = qtty < 0;
}

}  // namespace

std::vector<AgrRow> ReadAgrRows(const PortfolioHost& card, const StringGrid& portfel,
                                TValuationDay Day, DateTime WhatIfDate, double VolatyOffset,
                                double HvVolatyOffset) {
  const RowContext c{Day, WhatIfDate, VolatyOffset, HvVolatyOffset, card.Session(), CardNow(card)};
  std::vector<AgrRow> rows;
  // Row 0 holds the titles. A row counts as active only when its cell is exactly "1". Rows of any
  // other kind are still returned, with the kind Other.
  for (int i = 1; i < portfel.RowCount(); ++i) {
    if (portfel.Cell(pcActive, i) != "1") continue;
    AgrRow r;
    r.row = i;
    // Blanks are removed so that a grouped strike such as "122 500" reads as 122500.
    r.strikeText = WithoutSpaces(portfel.Cell(pcStrike, i));
    r.volatyText = portfel.Cell(pcVolaty, i);
    r.expDateText = portfel.Cell(pcExpDate, i);
    r.qttyText = portfel.Cell(pcQtty, i);
    r.openText = portfel.Cell(pcOpenPrice, i);
    const std::string& kind = portfel.Cell(pcKind, i);
    if (kind == kFuturesKind) ReadFutures(r, portfel);
    if (kind == kOptionKind) ReadOption(r, portfel, c);
    rows.push_back(std::move(r));
  }
  return rows;
}

double FuturesDelta(const AgrRow& row) {
  return row.mini ? 0.1 : 1;
}

TAgrSide ModelSide(const BlackCalculator& model, TPaper paper) {
  TAgrSide side;
  side.Price = model.Price(paper);
  side.Delta = model.Delta(paper);
  side.Gamma = model.Gamma(paper);
  side.Vega = model.Vega(paper);
  // Theta needs the model price as a Currency, so it is computed after Price.
  side.Theta = model.Theta(ToFixed(side.Price), paper);
  return side;
}

TAgrSide ShownSide(const TAgrSide& side) {
  // The order follows TAgrSide's fields: Price, Delta, Gamma, Vega, Theta.
  return {ShownFixed(side.Price, kAgrPriceDigits, kAgrPricePrecision),
          ShownFixed(side.Delta, kAgrGreekDigits), ShownFixed(side.Gamma, kAgrGammaDigits),
          ShownFixed(side.Vega, kAgrGreekDigits), ShownFixed(side.Theta, kAgrGreekDigits)};
}

}  // namespace varnelle
