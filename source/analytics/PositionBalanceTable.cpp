#include "PositionBalanceTable.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Errors.h"
#include "NumberFormat.h"
#include "PortfolioCells.h"

namespace varnelle {

namespace {

using Rows = std::vector<std::vector<std::string>>;

enum class Merge { Copy, Sum, SumGrouped, CurrentPrice, Remainder };

// How a portfolio column (1-17) enters its contract's row.
Merge MergeOf(int col) {
  switch (col) {
    case pcQtty:
    case pcTheta:
    case pcQttyFact:
      return Merge::Sum;
    case pcBalance:
      return Merge::Remainder;
    case pcDelta:
    case pcGamma:
    case pcVega:
      return Merge::SumGrouped;
    case pcOpenPrice:
      return Merge::CurrentPrice;
    default:
      return Merge::Copy;
  }
}

// The first row above `row` that already holds the contract; the row itself otherwise. A
// row without a code merges with nothing.
int TargetRow(const Rows& rows, int row, const std::string& code) {
  if (code.empty()) return row;
  for (int t = 1; t < row; ++t)
    if (rows[t][kBalanceCodeCol] == code) return t;
  return row;
}

class Merger {
 public:
  explicit Merger(const StringGrid& portfel) : src_(portfel) {}

  void Row(Rows& rows, int r) {
    std::vector<std::string>& target = rows[TargetRow(rows, r, src_.Cell(pcCode, r))];
    for (int c = 1; c <= kBalanceColumns; ++c) {
      std::string& cell = target[c - 1];
      switch (MergeOf(c)) {
        case Merge::Copy:
          cell = src_.Cell(c, r);
          break;
        case Merge::CurrentPrice:
          cell = src_.Cell(pcPrice, r);
          break;
        case Merge::Sum:
          cell = FormatGeneral(Sum(cell, c, r));
          break;
        case Merge::SumGrouped:
          cell = FormatGrouped(Sum(cell, c, r), 2);
          break;
        case Merge::Remainder:
          cell = FormatGeneral(Number(cell) + Remainder(r));
          break;
      }
    }
  }

  std::string problem;

 private:
  double Sum(const std::string& held, int c, int r) {
    return Number(held) + Number(src_.Cell(c, r));
  }
  // What is still to execute, by the rule the portfolio's colours and the robots follow;
  // the portfolio's balance cell only shows it and may not be recomputed yet.
  double Remainder(int r) {
    if (const std::optional<int> rest = PositionRemainder(src_, r)) return *rest;
    return Number(src_.Cell(pcBalance, r));
  }
  double Number(const std::string& text) {
    try {
      return CellNumber(text);
    } catch (const ConvertError& e) {
      if (problem.empty()) problem = e.what();
      return 0;
    }
  }

  const StringGrid& src_;
};

}  // namespace

std::string TPositionBalanceTable::Refresh() {
  const StringGrid& src = FPortfelTable;
  Rows rows(src.RowCount(), std::vector<std::string>(kBalanceColumns));
  for (int c = 1; c <= kBalanceColumns; ++c) rows[0][c - 1] = src.Cell(c, 0);
  Merger merger(src);
  for (int r = 1; r < src.RowCount(); ++r) merger.Row(rows, r);
  // Rows merged into an earlier one are left empty and go.
  Rows kept{rows[0]};
  std::copy_if(rows.begin() + 1, rows.end(), std::back_inserter(kept),
               [](const auto& row) { return !row[0].empty(); });
  if (kept.size() < 2) kept.emplace_back(kBalanceColumns);

  const GridUpdate batch(FTable);
  FTable.SetColCount(kBalanceColumns);
  FTable.SetRowCount(static_cast<int>(kept.size()));
  FTable.SetFixedRows(1);
  FTable.SetFixedCols(std::min(src.FixedCols(), kBalanceColumns - 1));
  for (int c = 1; c <= kBalanceColumns; ++c) FTable.SetColWidth(c - 1, src.ColWidth(c));
  for (std::size_t r = 0; r < kept.size(); ++r)
    FTable.SetRowCells(static_cast<int>(r), std::move(kept[r]));
  return merger.problem;
}

bool TPositionBalanceTable::IsPortfelBalanced(const StringGrid& portfel) {
  for (int r = 1; r < portfel.RowCount(); ++r) {
    const std::string& shown = portfel.Cell(pcBalance, r);
    if (PositionRemainder(portfel, r) != 0 || !(shown.empty() || shown == "0")) return false;
  }
  return true;
}

}  // namespace varnelle
