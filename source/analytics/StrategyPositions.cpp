/*
 * Appends one position row to the portfolio grid. TargetRow chooses the row, reusing an empty row
 * 1 in a grid that has only a title row and that row. The contract code and opening price are then
 * built from the option or futures inputs, and the whole row is written with one SetRowCells call.
 */
#include "StrategyPositions.h"

#include <vector>

#include "ContractCodes.h"
#include "NumberFormat.h"
#include "OptTable.h"
#include "PortfolioCells.h"

namespace varnelle {

namespace {

// An empty text is rejected, so an empty strike is copied as entered.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// 122500 is shown as "122 500"; smaller strikes and fractional ones as entered.
std::string StrikeDisplay(std::string_view strike) {
  // "122500" becomes "122 500", and "1225000" becomes "1225 000", since only the last three digits
  // are split off. "950", "0125" and "122.5" stay as entered.
  if (!AllDigits(strike) || strike.size() < 4 || strike.front() == '0') return std::string(strike);
  return std::string(strike.substr(0, strike.size() - 3)) + " " +
         std::string(strike.substr(strike.size() - 3));
}

int TargetRow(StringGrid& Sg) {
  // This guarantees a title row and row 1 before row 1 is inspected.
  if (Sg.RowCount() < 2) Sg.SetRowCount(2);
  const bool rowOneUsed = !Sg.Cell(pcKind, 1).empty();
  // Row 1 is reused only when the grid has exactly two rows and row 1's kind cell is empty. Any
  // other grid grows by one row, and the new last row is the target.
  if (Sg.RowCount() > 2 || rowOneUsed) Sg.SetRowCount(Sg.RowCount() + 1);
  return Sg.RowCount() - 1;
}

}  // namespace

std::string AddPositionToStrategy(const PortfolioHost& card, StringGrid& SgPortfel,
                                  std::string_view PositionType, double PositionPrice,
                                  int PositionQtty, std::string_view OptionType,
                                  std::string_view OptionPrefix, std::string_view OptionStrike,
                                  std::string_view OptionExpDate) {
  // The grid is widened first so that every pc column index below falls inside the cell vector.
  if (SgPortfel.ColCount() < kPortfelColumnCount) SgPortfel.SetColCount(kPortfelColumnCount);
  const int row = TargetRow(SgPortfel);
  const bool option = PositionType == kOptionKind;
  const std::string suffix =
      MakeContractSuffix(PositionType, OptionPrefix, OptionType, OptionExpDate);
  // An option's code includes its strike, while a futures code is the prefix and suffix only.
  const std::string code = option ? std::string(OptionPrefix) + std::string(OptionStrike) + suffix
                                  : std::string(OptionPrefix) + suffix;
  const std::string price = option ? GetOptPrice(card, PositionType, OptionType, OptionStrike,
                                                 OptionExpDate, PositionQtty)
                                   : FormatGrouped(PositionPrice, 2, 7);
  const std::string qtty = FormatInt(PositionQtty);
  // The vector is sized to the grid's column count; columns not set below are written as empty
  // strings.
  std::vector<std::string> cells(SgPortfel.ColCount());
  cells[pcActive] = "1";
  cells[pcKind] = std::string(PositionType);
  cells[pcOptType] = option ? std::string(OptionType) : "-";
  cells[pcStrike] = option ? StrikeDisplay(OptionStrike) : "-";
  cells[pcExpDate] = std::string(OptionExpDate);
  cells[pcCode] = code;
  cells[pcQtty] = qtty;
  cells[pcOpenPrice] = price;
  // The actual quantity is set to the planned quantity, and balance and group start at "0".
  cells[pcQttyFact] = qtty;
  cells[pcBalance] = "0";
  cells[pcGroup] = "0";
  SgPortfel.SetRowCells(row, std::move(cells));
  return code;
}

}  // namespace varnelle
