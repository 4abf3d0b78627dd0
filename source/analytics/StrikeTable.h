#pragma once

#include <string_view>

#include "Currency.h"
#include "DateTime.h"
#include "PortfolioHost.h"
#include "StringGrid.h"

namespace varnelle {

// The moment options are valued at.
enum TValuationDay {
  vdToday = -1,      // days to expiration from now
  vdWhatIf = 0,      // the what-if date, with the what-if volatility shift
  vdExpiration = 1,  // one day left, whatever the date; the profile takes it as expiration
};

// Columns of the aggregated strike table: the put side, the strike, the call side.
enum AgrCol : int {
  acRow = 0,  // portfolio row number
  acVolaty = 1,
  acPutTheta = 3,
  acPutVega = 4,
  acPutGamma = 5,
  acPutDelta = 6,
  acPutPosition = 7,
  acPutAvePrice = 8,
  acPutPrice = 9,
  acStrike = 10,
  acCallPrice = 11,
  acCallAvePrice = 12,
  acCallPosition = 13,
  acCallDelta = 14,
  acCallGamma = 15,
  acCallVega = 16,
  acCallTheta = 17,
  acExpDate = 19,
  acMini = 20,
};
inline constexpr int kAgrColumnCount = 21;

// Rebuilds Sg as the strike table of the portfolio grid: row i stands for portfolio row i,
// left empty when that row is inactive. Options are valued per contract at the underlying
// price BaPrice (empty: the card's price) and the rate Rate (-1: the card's rate); futures
// carry their opening price and a delta of 1 (0.1 for the mini). Throws ConvertError for a
// price, strike or volatility text that is not a number.
void MakeAgrTable(const PortfolioHost& card, const StringGrid& portfel, StringGrid& Sg,
                  std::string_view BaPrice, Currency Rate, TValuationDay Day, DateTime WhatIfDate,
                  double VolatyOffset, double HvVolatyOffset);

}  // namespace varnelle
