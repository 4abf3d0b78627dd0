/*
 * Sums the portfolio grid's executed quantities, either per contract code or as profit at the
 * market's prices. Both loops start at row 1. Each row's executed cell is read through
 * PositionRemainder.
 */
#include "RiskBook.h"

#include "Errors.h"
#include "PortfolioCells.h"

namespace varnelle {

namespace {

std::optional<int> Executed(const StringGrid& portfel, int row) {
  return PositionRemainder(portfel.Cell(pcQttyFact, row), "");
}

}  // namespace

int ExecutedPosition(const StringGrid& portfel, std::string_view code) {
  int position = 0;
  for (int row = 1; row < portfel.RowCount(); ++row)
    if (portfel.Cell(pcCode, row) == code) position += Executed(portfel, row).value_or(0);
  return position;
}

double ExecutedProfitPoints(const StringGrid& portfel,
                            const std::function<double(const std::string& code)>& mark) {
  double profit = 0;
  for (int row = 1; row < portfel.RowCount(); ++row) {
    // A cell that is not a whole number counts 0, and a zero row is skipped before its mark is
    // asked for.
    const int executed = Executed(portfel, row).value_or(0);
    if (executed == 0) continue;
    const std::string& code = portfel.Cell(pcCode, row);
    const double price = mark(code);
    if (!(price > 0)) continue;
    double open = 0;
    try {
      open = CellNumber(portfel.Cell(pcOpenPrice, row));
    } catch (const ConvertError&) {
      continue;
    }
    // Example: an RM row with 2 executed, mark 130500 and opening 130000 adds 2 × 500 × 10 = 10000
    // points.
    const double scale = code.starts_with("RM") ? 10 : 1;
    profit += executed * (price - open) * scale;
  }
  return profit;
}

}  // namespace varnelle
