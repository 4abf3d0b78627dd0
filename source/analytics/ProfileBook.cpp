/*
 * Sums the greeks and profit of a combined portfolio's rows at one underlying price. The
 * constructor collects the distinct options (days, strike, volatility) held by any row into the
 * sorted options_, and turns each row into a Row that points at its option by index or carries
 * fixed futures values. Sum first prices each distinct option once through ValueOptions, then adds
 * every row's position-weighted greeks and its profit. atExpiration switches option profit from
 * model prices to the payoff at expiry.
 */
#include "ProfileBook.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "PortfolioCells.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

using OptionKey = std::tuple<Currency, Currency, Currency>;  // days first: expirations group

// Keys order by days, then strike, then volatility, so one expiration's options lie together in
// options_.
OptionKey KeyOf(const AgrRow& r) {
  return {r.days, r.K, r.vol};
}

// An option row joins the book only when it holds a call or a put.
bool Priced(const AgrRow& r) {
  return r.kind == AgrKind::Option && (r.callHeld || r.putHeld);
}

}  // namespace

ProfileBook::ProfileBook(const std::vector<AgrRow>& rows, bool atExpiration)
    : atExpiration_(atExpiration) {
  // Must run before MakeRow, which looks options up by their index in options_.
  AddOptions(rows);
  rows_.reserve(rows.size());
  // A row of another kind reads as empty cells and adds nothing.
  for (const AgrRow& r : rows)
    if (r.kind != AgrKind::Other) rows_.push_back(MakeRow(r));
}

void ProfileBook::AddOptions(const std::vector<AgrRow>& rows) {
  std::vector<OptionKey> keys;
  for (const AgrRow& r : rows)
    if (Priced(r)) keys.push_back(KeyOf(r));
  std::sort(keys.begin(), keys.end());
  // Sorted and unique, which FindOption's binary search relies on.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  options_.reserve(keys.size());
  for (const auto& [days, K, vol] : keys) {
    Option& o = options_.emplace_back();
    o.days = days, o.K = K, o.vol = vol;
  }
  for (const AgrRow& r : rows) {
    if (!Priced(r)) continue;
    Option& o = options_[FindOption(r)];
    // Rows sharing a key merge their flags: one call row and one put row give an option with both
    // sides priced.
    o.callHeld = o.callHeld || r.callHeld;
    o.putHeld = o.putHeld || r.putHeld;
  }
}

int ProfileBook::FindOption(const AgrRow& r) const {
  const auto found = std::lower_bound(options_.begin(), options_.end(), KeyOf(r),
                                      [](const Option& o, const OptionKey& key) {
                                        return OptionKey{o.days, o.K, o.vol} < key;
                                      });
  // Every Priced row's key was inserted by AddOptions, so the index found is its own.
  return static_cast<int>(found - options_.begin());
}

ProfileBook::Row ProfileBook::MakeRow(const AgrRow& r) const {
  Row row;
  row.optionPL = r.strikeText != kNoStrike;
  row.mini = r.mini;
  // Only the payoff reads the strike, and only a strike other than "-".
  if (row.optionPL && atExpiration_) row.strike = StringToFloat(r.strikeText);
  // The same quantity and opening price feed the call side or the put side, depending on which is
  // held.
  if (r.callHeld) row.callPos = StringToFloat(r.qttyText), row.callAve = StringToFloat(r.openText);
  if (r.putHeld) row.putPos = StringToFloat(r.qttyText), row.putAve = StringToFloat(r.openText);
  // Only priced rows get an index; Sum reads fixed values for a negative index.
  if (Priced(r)) row.option = FindOption(r);
  if (r.kind == AgrKind::Futures) {
    row.fixed.Delta = FuturesDelta(r);
    // The table shows the opening price as a futures row's model price.
    if (row.optionPL) row.fixed.Price = StringToFloat(r.openText);
  }
  return row;
}

void ProfileBook::ValueOptions(Currency F, Currency rate, int daysPerYear) {
  std::optional<BlackExpiry> expiry;
  Currency expiryDays;
  for (Option& o : options_) {
    // Because options_ is sorted by days, each expiration's BlackExpiry is built once.
    if (!expiry || o.days != expiryDays) expiry.emplace(F, o.days, rate, daysPerYear);
    expiryDays = o.days;
    const BlackCalculator model(*expiry, o.K, o.vol);
    if (o.callHeld) o.call = ShownSide(ModelSide(model, pCallOption));
    if (o.putHeld) o.put = ShownSide(ModelSide(model, pPutOption));
  }
}

double ProfileBook::RowPL(const Row& r, const TAgrSide& call, const TAgrSide& put, double x) const {
  if (!r.optionPL) {
    // A mini futures point is a tenth of the contract at a hundredth of the price.
    if (r.mini) return (x / 10 - 10 * r.putAve) * r.putPos + (x / 10 - 10 * r.callAve) * r.callPos;
    return (x - r.putAve) * r.putPos + (x - r.callAve) * r.callPos;
  }
  // Before expiration, option profit is the model price minus the average price, times the
  // position.
  if (!atExpiration_)
    return (put.Price - r.putAve) * r.putPos + (call.Price - r.callAve) * r.callPos;
  const double putPart =
      r.strike <= x ? -r.putAve * r.putPos : (r.strike - x - r.putAve) * r.putPos;
  const double callPart =
      r.strike >= x ? -r.callAve * r.callPos : (x - r.strike - r.callAve) * r.callPos;
  return putPart + callPart;
}

ProfileSums ProfileBook::Sum(Currency F, Currency rate, int daysPerYear) {
  ValueOptions(F, rate, daysPerYear);
  const double x = F.ToDouble();
  ProfileSums s;
  for (const Row& r : rows_) {
    const TAgrSide& call = r.option < 0 ? r.fixed : options_[r.option].call;
    const TAgrSide& put = r.option < 0 ? r.fixed : options_[r.option].put;
    // Each greek is weighted by the row's call and put positions.
    s.delta += put.Delta * r.putPos + r.callPos * call.Delta;
    s.gamma += put.Gamma * r.putPos + r.callPos * call.Gamma;
    s.theta += put.Theta * r.putPos + r.callPos * call.Theta;
    s.vega += put.Vega * r.putPos + r.callPos * call.Vega;
    s.pl += RowPL(r, call, put, x);
  }
  return s;
}

}  // namespace varnelle
