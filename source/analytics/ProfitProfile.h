#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Currency.h"
#include "OptTable.h"
#include "PortfolioHost.h"
#include "StrikeTable.h"
#include "StringGrid.h"

namespace varnelle {

// A chart point as the view draws it: X the point number, the underlying price its label.
struct TChartPoint {
  double X = 0;
  double Y = 0;
  std::string Label;
};
using TChartSeries = std::vector<TChartPoint>;

// One profile over the price axis: the zero line the five charts share and the curve of
// each chart. The card puts them into its series 1 (expiration), 2 (what-if) or 3 (today).
struct TProfileSeries {
  TChartSeries Zero;
  TChartSeries PL;
  TChartSeries Delta;
  TChartSeries Gamma;
  TChartSeries Theta;
  TChartSeries Vega;
};

// The price axis: Count points from Left, Step apart.
struct TPriceAxis {
  Currency Left;
  Currency Step;
  int Count = 0;
};

// An axis longer than this is a mistaken chart step; it gets no points.
inline constexpr int kMaxProfilePoints = 10000;

// centre -/+ centre x zoom, rounded half to even to tens ("BR", "CR": units; "NG": tenths),
// walked at chartStep. A step that is not positive, or an axis over kMaxProfilePoints,
// gives no points.
TPriceAxis GetPriceAxis(std::string_view baseCode, Currency centre, Currency LeftZoom,
                        Currency RightZoom, double chartStep);

// What one profile is drawn for: the valuation day, the price axis around its middle, and
// the shifts of the volatility (percent points).
struct ProfileRequest {
  TValuationDay Day = vdToday;
  Currency MiddleStrike;
  Currency LeftZoom;
  Currency RightZoom;
  DateTime WhatIfDate{};
  double VolatyOffset = 0;
  double HvVolatyOffset = 0;
};

// Profit/loss and the four greeks of the portfolio against the underlying price, summed from
// the strike table of each price (MakeAgrTable) at the card's rate. Day vdExpiration gives
// the payoff at expiration; the other days value the options and add the vega correction
// -HvVolatyOffset x OptTableRec.VegaPlan to the P/L. With the card's ruble box, P/L, theta
// and vega come in rubles. Throws ConvertError as MakeAgrTable does.
TProfileSeries MakeExpPL(const PortfolioHost& card, const StringGrid& portfel,
                         const TOptTableRec& OptTableRec, const ProfileRequest& request);

}  // namespace varnelle
