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

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// 122500 is shown as "122 500"; smaller strikes and fractional ones as entered.
std::string StrikeDisplay(std::string_view strike) {
  if (!AllDigits(strike) || strike.size() < 4 || strike.front() == '0') return std::string(strike);
  return std::string(strike.substr(0, strike.size() - 3)) + " " +
         std::string(strike.substr(strike.size() - 3));
}

int TargetRow(StringGrid& Sg) {
  if (Sg.RowCount() < 2) Sg.SetRowCount(2);
  const bool rowOneUsed = !Sg.Cell(pcKind, 1).empty();
  if (Sg.RowCount() > 2 || rowOneUsed) Sg.SetRowCount(Sg.RowCount() + 1);
  return Sg.RowCount() - 1;
}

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

std::string AddPositionToStrategy(const PortfolioHost& card, StringGrid& SgPortfel,
                                  std::string_view PositionType, double PositionPrice,
                                  int PositionQtty, std::string_view OptionType,
                                  std::string_view OptionPrefix, std::string_view OptionStrike,
                                  std::string_view OptionExpDate) {
  if (SgPortfel.ColCount() < kPortfelColumnCount) SgPortfel.SetColCount(kPortfelColumnCount);
  const int row = TargetRow(SgPortfel);
  const bool option = PositionType == kOptionKind;
  const std::string suffix =
      MakeContractSuffix(PositionType, OptionPrefix, OptionType, OptionExpDate);
  const std::string code = option ? std::string(OptionPrefix) + std::string(OptionStrike) + suffix
                                  : std::string(OptionPrefix) + suffix;
  const std::string price = option ? GetOptPrice(card, PositionType, OptionType, OptionStrike,
                                                 OptionExpDate, PositionQtty)
                                   : FormatGrouped(PositionPrice, 2, 7);
  const std::string qtty = FormatInt(PositionQtty);
  std::vector<std::string> cells(SgPortfel.ColCount());
  cells[pcActive] = "1";
  cells[pcKind] = std::string(PositionType);
  cells[pcOptType] = option ? std::string(OptionType) : "-";
  cells[pcStrike] = option ? StrikeDisplay(OptionStrike) : "-";
  cells[pcExpDate] = std::string(OptionExpDate);
  cells[pcCode] = code;
  cells[pcQtty] = qtty;
  cells[pcOpenPrice] = price;
  cells[pcQttyFact] = qtty;
  cells[pcBalance] = "0";
  cells[pcGroup] = "0";
  SgPortfel.SetRowCells(row, std::move(cells));
  return code;
}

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
  rec.AvePrice = rec.AveQtty == 0 ? 0 : std::fabs(amount / rec.AveQtty);
  return rec;
}

std::vector<std::string> FillStrikes(double FirstStrike, double StrikeStep, double LastStrike) {
  if (!(StrikeStep > 0) || !std::isfinite(StrikeStep))
    throw std::invalid_argument("Шаг страйков " + FormatGeneral(StrikeStep) +
                                " должен быть больше нуля: список страйков не заполнен");
  std::vector<std::string> strikes;
  if (!(FirstStrike <= LastStrike)) return strikes;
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
