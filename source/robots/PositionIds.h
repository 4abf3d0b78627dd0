#pragma once

#include <string>
#include <vector>

#include "StringGrid.h"

namespace varnelle {

// Stable identities of a strategy's portfolio rows, so that an order stays with its position
// when the trader inserts or deletes rows around it. A position is told by its contract
// (columns 1-5) and its group (column 18); the trader may change its plan or the executed
// quantity without it becoming another position. After every refresh a row keeps the id of
// the row of the previous refresh with the same contract and group; among several such rows
// the one whose plan and executed quantity are also unchanged is taken first, then the
// others in their order. A row that matches none gets a new id; an id whose row is gone is
// gone for good. A grid without any contract keeps the ids of the last refresh.
class TPositionIds {
 public:
  // Re-reads the grid's rows from 1 on; new ids are taken from `nextId`.
  void Refresh(const StringGrid& grid, int& nextId);
  // The id of a row, 0 for a row the last refresh did not see.
  int IdOfRow(int row) const;
  // The row of an id, -1 when its position is gone.
  int RowOfId(int id) const;
  // The robot wrote the row's executed quantity: the next refresh finds it unchanged.
  void Note(const StringGrid& grid, int row);

 private:
  struct Entry {
    int Id = 0;
    std::string Key;
    std::string Plan;
    std::string Executed;
  };
  static Entry Read(const StringGrid& grid, int row);
  std::vector<Entry> rows_;  // rows_[i] is grid row i + 1
};

}  // namespace varnelle
