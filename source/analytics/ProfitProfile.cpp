/*
 * Builds the profile charts. GetPriceAxis turns the centre price and the two zooms into a rounded
 * axis walked at the chart step. MakeExpPL then reads the portfolio once into a ProfileBook and
 * asks it for the sums at each axis price, appending one point per price to all six series. Points
 * are numbered 0, 1, 2 on X and labelled with their price, so the view spaces them evenly. An axis
 * with no points yields empty series.
 */
#include "ProfitProfile.h"

#include <stdexcept>

#include "NumberFormat.h"
#include "PortfolioCells.h"
#include "ProfileBook.h"
#include "StrikeRows.h"

namespace varnelle {

namespace {

// The axis ends are rounded to a unit that suits the instrument's prices.
std::int64_t RoundingUnit(std::string_view baseCode) {
  if (baseCode == "BR" || baseCode == "CR") return Currency::kScale;
  if (baseCode == "NG") return Currency::kScale / 10;
  return 10 * Currency::kScale;
}

Currency RoundTo(Currency value, std::int64_t unit) {
  // Half-to-even rounding on raw values, with the quotient floored. Raw 25 at unit 10 stays 20,
  // and raw 35 goes to 40. For raw -7, truncation gives quotient 0 and rest -7; the correction
  // makes that rest 3 and quotient -1, so the result is -10.
  std::int64_t quotient = value.Raw() / unit;
  std::int64_t rest = value.Raw() % unit;
  if (rest < 0) rest += unit, --quotient;
  if (2 * rest > unit || (2 * rest == unit && quotient % 2 != 0)) ++quotient;
  std::int64_t raw = 0;
  // Scaling the quotient back can overflow int64. The throw is caught in GetPriceAxis, which then
  // returns an empty axis.
  if (__builtin_mul_overflow(quotient, unit, &raw))
    throw std::overflow_error("price axis out of range");
  return Currency::FromRaw(raw);
}

void Reserve(TProfileSeries& out, int count) {
  for (TChartSeries* series : {&out.Zero, &out.PL, &out.Delta, &out.Gamma, &out.Theta, &out.Vega})
    series->reserve(count);
}

void AddPoint(TProfileSeries& out, int k, const std::string& label, double pl,
              const ProfileSums& s) {
  // X is the point's index, not its price. The price travels only in the label, and the zero line
  // carries the same labels at Y 0.
  const double x = k;
  out.Zero.push_back({x, 0, label});
  out.PL.push_back({x, pl, label});
  out.Delta.push_back({x, s.delta, label});
  out.Gamma.push_back({x, s.gamma, label});
  out.Theta.push_back({x, s.theta, label});
  out.Vega.push_back({x, s.vega, label});
}

}  // namespace

TPriceAxis GetPriceAxis(std::string_view baseCode, Currency centre, Currency LeftZoom,
                        Currency RightZoom, double chartStep) {
  try {
    const std::int64_t unit = RoundingUnit(baseCode);
    // With centre 81234 and LeftZoom 0.1, left is about 73110.6 before rounding and 73110 after,
    // at the default unit of tens.
    const Currency left = RoundTo(centre - centre * LeftZoom, unit);
    const Currency right = RoundTo(centre + centre * RightZoom, unit);
    const Currency step = ToFixed(chartStep);
    // These failures keep left and step but set Count to 0. Callers test Count, not the other
    // fields.
    if (step.Raw() <= 0 || right < left) return {left, step, 0};
    // The count is inclusive of both ends. Left 73110, right 89360 and step 50 give 16250 / 50 + 1
    // = 326 points. The division truncates, so the last point can fall short of right.
    const std::int64_t count = (right - left).Raw() / step.Raw() + 1;
    if (count > kMaxProfilePoints) return {left, step, 0};
    return {left, step, static_cast<int>(count)};
  } catch (const std::overflow_error&) {
    // Overflow in either rounding yields a default axis whose Count is 0.
    return {};
  }
}

TProfileSeries MakeExpPL(const PortfolioHost& card, const StringGrid& portfel,
                         const TOptTableRec& OptTableRec, const ProfileRequest& q) {
  TProfileSeries out;
  const TPriceAxis axis =
      GetPriceAxis(card.BaName(), q.MiddleStrike, q.LeftZoom, q.RightZoom, card.ChartStep());
  if (axis.Count == 0) return out;
  // This flag chooses payoff over model price inside the book and decides whether the vega
  // correction is added.
  const bool atExpiration = q.Day == vdExpiration;
  ProfileBook book(
      ReadAgrRows(card, portfel, q.Day, q.WhatIfDate, q.VolatyOffset, q.HvVolatyOffset),
      atExpiration);
  const Currency rate = ToFixed(card.Rate());
  const int daysPerYear = card.DaysOfYear();
  const bool rubles = card.ShowRuble();
  const double rubKoef = card.RubKoef();
  // Options are valued with the smile offset added; the correction takes its first-order
  // effect, vega times the offset, back out.
  const double vegaCorrection = -q.HvVolatyOffset * OptTableRec.VegaPlan;
  Reserve(out, axis.Count);
  for (int k = 0; k < axis.Count; ++k) {
    // Each price is computed from the index in raw units rather than by adding step repeatedly, so
    // no error accumulates along the axis.
    const Currency x = Currency::FromRaw(axis.Left.Raw() + k * axis.Step.Raw());
    ProfileSums s = book.Sum(x, rate, daysPerYear);
    // Delta and gamma are left as they are; only the money figures are scaled.
    if (rubles) s.pl *= rubKoef, s.theta *= rubKoef, s.vega *= rubKoef;
    // The correction is the same at every price, so it shifts the whole non-expiration P/L curve.
    // The greek series take s unchanged.
    AddPoint(out, k, FormatGeneral(x.ToDouble()), atExpiration ? s.pl : s.pl + vegaCorrection, s);
  }
  return out;
}

}  // namespace varnelle
