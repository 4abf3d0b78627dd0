/*
 * Reads portfolio rows and builds strike lists for the entry panel. GetOptAveRec sums price times
 * quantity over the rows of one strike, expiration and kind, then divides by the summed quantity.
 * FillStrikes checks the step and the list size before it makes any strike.
 */
#include "PortfolioOperations.h"

#include <cmath>
#include <stdexcept>

#include "ContractCodes.h"
#include "NumberFormat.h"
#include "OptTable.h"
#include "PortfolioCells.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Futures rows are matched by the no-strike marker in the type column. Any other paper kind
// matches no row.
bool IsKind(std::string_view type, TPaper paper) {
  switch (paper) {
    case pCallOption:
      return type == kCallType;
    case pPutOption:
      return type == kPutType;
    case pFutures:
      return type == kNoStrike;
    default:
      return false;
  }
}

}  // namespace

TOptAveRec GetOptAveRec(const StringGrid& PortfelDesc, std::string_view Strike,
                        std::string_view ExpirationDate, TPaper TypePaper) {
  const std::string strike = WithoutSpaces(Strike);
  double amount = 0;
  TOptAveRec rec;
  for (int row = 1; row < PortfelDesc.RowCount(); ++row) {
    if (WithoutSpaces(PortfelDesc.Cell(pcStrike, row)) != strike ||
        PortfelDesc.Cell(pcExpDate, row) != ExpirationDate ||
        !IsKind(PortfelDesc.Cell(pcOptType, row), TypePaper))
      continue;
    const double qtty = StringToFloat(PortfelDesc.Cell(pcQtty, row));
    amount += StringToFloat(PortfelDesc.Cell(pcOpenPrice, row)) * qtty;
    rec.AveQtty += qtty;
  }
  // Quantities are signed: a long 2 at 100 plus a short 1 at 110 gives 90 / 1 = 90. Mixed rows can
  // make the quotient negative, e.g. long 3 at 10 and short 2 at 100 give -170, which fabs turns
  // into 170.
  rec.AvePrice = rec.AveQtty == 0 ? 0 : std::fabs(amount / rec.AveQtty);
  return rec;
}

std::vector<std::string> FillStrikes(double FirstStrike, double StrikeStep, double LastStrike) {
  if (!(StrikeStep > 0) || !std::isfinite(StrikeStep))
    throw std::invalid_argument("Шаг страйков " + FormatGeneral(StrikeStep) +
                                " должен быть больше нуля: список страйков не заполнен");
  std::vector<std::string> strikes;
  // An inverted range, or a NaN end, gives an empty list rather than an error.
  if (!(FirstStrike <= LastStrike)) return strikes;
  // For example, 0 to 10000 by 1 gives a ratio of 10000 and throws, while 0 to 9999 by 1 passes
  // and yields 10000 strikes.
  if ((LastStrike - FirstStrike) / StrikeStep >= kMaxStrikeListSize)
    throw std::invalid_argument("Шаг страйков " + FormatGeneral(StrikeStep) + " дает больше " +
                                FormatInt(kMaxStrikeListSize) +
                                " страйков: список страйков не заполнен");
  // Each strike from the first, not from the previous one, so steps like 0.1 do not drift.
  for (int i = 0;; ++i) {
    const double strike = FirstStrike + i * StrikeStep;
    if (strike > LastStrike) break;
    strikes.push_back(FormatGeneral(strike));
  }
  return strikes;
}

}  // namespace varnelle
