/*
 * Rebuilds the strike table grid. MakeAgrTable resolves the underlying price and rate, then reads
 * the rows through ReadAgrRows. Inside one GridUpdate batch it resets the grid to titles and
 * blanks, then writes each active row into the grid row of the same number. Futures get their
 * opening price and a fixed delta on both sides; options are valued by one BlackCalculator for put
 * and call. SideColumns maps each figure to its AgrCol, so the same writers serve both sides, and
 * the position goes only to the held side.
 */
#include "StrikeTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "ContractCodes.h"
#include "NumberFormat.h"
#include "PortfolioCells.h"
#include "StrikeRows.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Titles are indexed by column. The two "P" columns, 2 and 18, have no AgrCol name and stay blank
// in data rows.
constexpr std::array<std::string_view, kAgrColumnCount> kTitles = {
    "N п/п",    "IV",        "P",    "Theta",  "Vega", "Gamma",     "Delta",
    "Position", "Ave price", "Put",  "Strike", "Call", "Ave price", "Position",
    "Delta",    "Gamma",     "Vega", "Theta",  "P",    "Exp. Date", "Mini"};

// Column of each figure on the put and on the call side.
struct SideColumns {
  int price, delta, gamma, vega, theta, position, avePrice;
};
constexpr SideColumns kPutColumns{acPutPrice, acPutDelta,    acPutGamma,   acPutVega,
                                  acPutTheta, acPutPosition, acPutAvePrice};
constexpr SideColumns kCallColumns{acCallPrice, acCallDelta,    acCallGamma,   acCallVega,
                                   acCallTheta, acCallPosition, acCallAvePrice};

std::string Greek(double value) {
  return FormatGrouped(value, kAgrGreekDigits);
}

void WriteGreeks(StringGrid& Sg, int row, const SideColumns& cols, const TAgrSide& side) {
  Sg.SetCell(cols.delta, row, Greek(side.Delta));
  // Gamma gets four decimals; the other greeks get three.
  Sg.SetCell(cols.gamma, row, FormatGrouped(side.Gamma, kAgrGammaDigits));
  Sg.SetCell(cols.vega, row, Greek(side.Vega));
  Sg.SetCell(cols.theta, row, Greek(side.Theta));
}

// The position and its opening price on the side that holds it, "0" and "0" elsewhere.
void WritePosition(StringGrid& Sg, const AgrRow& r, const SideColumns& cols, bool held) {
  Sg.SetCell(cols.avePrice, r.row, held ? std::string(r.openText) : "0");
  Sg.SetCell(cols.position, r.row, held ? std::string(r.qttyText) : "0");
}

void WriteFutures(StringGrid& Sg, const AgrRow& r) {
  // Only delta is set. Gamma, vega and theta are written as formatted zeros, and the price column
  // takes the opening text instead.
  TAgrSide side;
  side.Delta = FuturesDelta(r);
  for (const SideColumns& cols : {kPutColumns, kCallColumns}) {
    Sg.SetCell(cols.price, r.row, std::string(r.openText));
    WriteGreeks(Sg, r.row, cols, side);
  }
  WritePosition(Sg, r, kCallColumns, r.callHeld);
  WritePosition(Sg, r, kPutColumns, r.putHeld);
  Sg.SetCell(acMini, r.row, r.mini ? "true" : "false");
}

void WriteOption(StringGrid& Sg, const AgrRow& r, const BlackExpiry& expiry) {
  // One model per row serves both sides; the expiry carries the terms that the two sides share.
  const BlackCalculator model(expiry, r.K, r.vol);
  for (const auto& [cols, paper] :
       {std::pair{kPutColumns, pPutOption}, {kCallColumns, pCallOption}}) {
    const TAgrSide side = ModelSide(model, paper);
    Sg.SetCell(cols.price, r.row, FormatGrouped(side.Price, kAgrPriceDigits, kAgrPricePrecision));
    WriteGreeks(Sg, r.row, cols, side);
  }
  WritePosition(Sg, r, kCallColumns, r.callHeld);
  WritePosition(Sg, r, kPutColumns, r.putHeld);
}

void ClearTable(StringGrid& Sg, int rowCount) {
  // Sizing the grid and then overwriting every cell means no value from an earlier build survives.
  Sg.SetColCount(kAgrColumnCount);
  Sg.SetRowCount(rowCount);
  for (int row = 0; row < rowCount; ++row)
    for (int col = 0; col < kAgrColumnCount; ++col)
      Sg.SetCell(col, row, row == 0 ? std::string(kTitles[col]) : std::string());
}

}  // namespace

void MakeAgrTable(const PortfolioHost& card, const StringGrid& portfel, StringGrid& Sg,
                  std::string_view BaPrice, Currency Rate, TValuationDay Day, DateTime WhatIfDate,
                  double VolatyOffset, double HvVolatyOffset) {
  // An empty text means the card's price; any other text is parsed as a number.
  const Currency F =
      BaPrice.empty() ? GetBasePrice(card, card.BaName()) : ToFixed(StringToFloat(BaPrice));
  // A rate of -1 stands for the card's own rate.
  const Currency rate = Rate == Currency::FromInt(-1) ? ToFixed(card.Rate()) : Rate;
  const std::vector<AgrRow> rows =
      ReadAgrRows(card, portfel, Day, WhatIfDate, VolatyOffset, HvVolatyOffset);
  // The batch object lives until the function returns, so every write below falls inside it.
  const GridUpdate batch(Sg);
  // As many rows as the portfolio, and never fewer than a title row and one more.
  ClearTable(Sg, std::max(2, portfel.RowCount()));
  for (const AgrRow& r : rows) {
    // Every active row gets its number, volatility and strike. Rows of kind Other stop there, with
    // no expiration date written.
    Sg.SetCell(acRow, r.row, FormatInt(r.row));
    Sg.SetCell(acVolaty, r.row, std::string(r.volatyText));
    Sg.SetCell(acStrike, r.row, r.strikeText);
    if (r.kind == AgrKind::Other) continue;
    if (r.kind == AgrKind::Futures) WriteFutures(Sg, r);
    if (r.kind == AgrKind::Option)
      WriteOption(Sg, r, BlackExpiry(F, r.days, rate, card.DaysOfYear()));
    Sg.SetCell(acExpDate, r.row, std::string(r.expDateText));
  }
}

}  // namespace varnelle
