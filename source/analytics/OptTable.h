#pragma once

#include <string>
#include <string_view>

#include "ContractCodes.h"
#include "PortfolioHost.h"
#include "StringGrid.h"

namespace varnelle {

// Totals of a strategy, once for the planned quantities (portfolio column 6) and once for
// the executed ones (column 16). Gamma is per 1000 points of the underlying.
struct TOptTableRec {
  double DeltaPlan = 0;
  double GammaPlan = 0;
  double VegaPlan = 0;
  double ThetaPlan = 0;
  double GammaFactorPlan = 0;
  double NvPlan = 0;  // GammaFactorPlan x 19.1
  double ProfitPlan = 0;
  double DeltaFact = 0;
  double GammaFact = 0;
  double VegaFact = 0;
  double ThetaFact = 0;
  double GammaFactorFact = 0;
  double NvFact = 0;
  double ProfitFact = 0;
};

// Writes columns 8-15 of the active rows of the portfolio grid Sg (price, rubles,
// volatility, days, and the planned delta, gamma, vega, theta) and returns the totals.
// DaysPerYear is the card's DaysOfYear, Rate its rate in percent, HvVolatyOffset points
// added to every board volatility. With AllowRuble and the card's ruble check box, vega,
// theta and profit come in rubles.
// An option not on the board leaves its row as it was and counts nothing. A cell that is
// not a number (a quantity that is not an integer) throws ConvertError; the cells written
// before it stay written.
TOptTableRec FillOptTable(const PortfolioHost& card, StringGrid& Sg, int DaysPerYear, double Rate,
                          double HvVolatyOffset, bool AllowRuble);

// Board price text for a new position: "0" for futures, for an option not on the board and
// for a type other than "Call" or "Put"; in a replay the offer for a purchase and the bid
// for a sale, live the theoretical price.
std::string GetOptPrice(const PortfolioHost& card, std::string_view PosType,
                        std::string_view OptType, std::string_view OptStrike,
                        std::string_view OptExpDate, int OptQtty);

// The board row that values the portfolio's option row: its strike (blanks ignored) and
// expiration, for type "Call" or "Put"; -1 when the board has none, as for a type of
// neither kind. Such a row is one `FillOptTable` leaves as it was.
int PortfelBoardRow(const PortfolioHost& card, const StringGrid& Sg, int row);

// First board row with that strike and expiration cell, compared as texts; -1 when none.
int FindBoardRow(const PortfolioHost& card, std::string_view strike, std::string_view expDate);

}  // namespace varnelle
