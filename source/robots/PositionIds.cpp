/*
 * Keeps the ids of a strategy's portfolio rows across refreshes by matching each new row with the
 * previous refresh's rows on a key built from the contract and group cells. Refresh does an exact
 * pass (key, plan and executed quantity unchanged), then a pass on the key alone, then hands out
 * new ids; Note updates a stored row after the robot writes to it.
 */
#include "PositionIds.h"

#include "PortfolioCells.h"

namespace varnelle {

TPositionIds::Entry TPositionIds::Read(const StringGrid& grid, int row) {
  Entry e;
  for (int col : {pcKind, pcOptType, pcStrike, pcExpDate, pcCode, pcGroup}) {
    e.Key += grid.Cell(col, row);
    // A separator between cells, so that neighbouring cells cannot run together into the same key.
    e.Key += '\x1f';
  }
  e.Plan = grid.Cell(pcQtty, row);
  e.Executed = grid.Cell(pcQttyFact, row);
  return e;
}

void TPositionIds::Refresh(const StringGrid& grid, int& nextId) {
  // A portfolio without a single contract is one being reloaded (a strategy switch clears
  // the grid before it fills it again): its positions keep their ids meanwhile.
  bool anyContract = false;
  // Row 0 is the title row.
  for (int row = 1; row < grid.RowCount() && !anyContract; ++row)
    anyContract = !grid.Cell(pcCode, row).empty();
  if (!anyContract && !rows_.empty()) return;
  std::vector<Entry> fresh;
  for (int row = 1; row < grid.RowCount(); ++row) fresh.push_back(Read(grid, row));
  // Each old id goes to at most one new row, so duplicate keys share their ids out in order.
  std::vector<bool> taken(rows_.size(), false);
  const auto match = [&](Entry& e, bool whole) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const Entry& old = rows_[i];
      if (taken[i] || old.Key != e.Key) continue;
      if (whole && (old.Plan != e.Plan || old.Executed != e.Executed)) continue;
      taken[i] = true;
      e.Id = old.Id;
      return;
    }
  };
  // The exact pass comes first. Example: old rows A with plan 5 (id 1) and A with plan 7 (id 2);
  // new rows A plan 7, A plan 5 get ids 2 and 1, not 1 and 2.
  for (Entry& e : fresh) match(e, true);
  for (Entry& e : fresh)
    if (e.Id == 0) match(e, false);
  for (Entry& e : fresh)
    if (e.Id == 0) e.Id = ++nextId;
  rows_ = std::move(fresh);
}

int TPositionIds::IdOfRow(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return 0;
  return rows_[row - 1].Id;
}

int TPositionIds::RowOfId(int id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Id == id) return static_cast<int>(i) + 1;
  return -1;
}

void TPositionIds::Note(const StringGrid& grid, int row) {
  if (row < 1 || row > static_cast<int>(rows_.size())) return;
  const int id = rows_[row - 1].Id;
  rows_[row - 1] = Read(grid, row);
  // The row's id survives re-reading its cells.
  rows_[row - 1].Id = id;
}

}  // namespace varnelle
