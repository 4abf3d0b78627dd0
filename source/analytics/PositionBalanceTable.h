#pragma once

#include <string>

#include "StringGrid.h"

namespace varnelle {

// Columns of the balance grid: the portfolio's columns 1-17, one row per contract.
inline constexpr int kBalanceColumns = 17;
inline constexpr int kBalanceCodeCol = 4;
inline constexpr int kBalanceRestCol = 16;  // planned minus executed, summed

// The card's portfolio aggregated by contract: planned quantity, greeks, executed quantity
// and balance summed over the contract's rows, the current price in place of the opening
// one. Shows the trader which contracts are not yet fully executed: the balance is what is
// still to execute (planned minus executed, the portfolio's balance cell only when the
// quantities do not read), as the portfolio's colours count it.
class TPositionBalanceTable {
 public:
  TPositionBalanceTable(const StringGrid& portfel, StringGrid& table)
      : FPortfelTable(portfel), FTable(table) {}

  // Rebuilds the balance grid. A portfolio cell that should be a number and is not is left
  // out of its sum; the first such cell comes back in words ("" when there was none).
  std::string Refresh();

  // Every planned quantity is executed: for every row the remainder (planned minus
  // executed) is 0 and its balance column, when filled, shows "0". An empty portfolio is
  // balanced.
  static bool IsPortfelBalanced(const StringGrid& portfel);

 private:
  const StringGrid& FPortfelTable;
  StringGrid& FTable;
};

}  // namespace varnelle
