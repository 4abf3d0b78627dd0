#pragma once

#include <string>

#include "DateTime.h"
#include "StringGrid.h"

namespace varnelle {

// Expirations and their volatilities of a loaded board; the snapshot loader leaves it empty.
struct TOptionDescParam {
  Date ExpirationDate_1 = kZeroDate, ExpirationDate_2 = kZeroDate, ExpirationDate_3 = kZeroDate;
  double IV_1 = 0, IV_2 = 0, IV_3 = 0;
};

// Columns of the board grid the snapshot loader reads and writes.
struct BoardSnapshotColumns {
  int StrikeCol;
  int ExpCol;
  int ExpColDay;
  int VolCol;
};

// Fills the board grid from an archived board file named "dd.mm.yyyy ...": the header and
// every line with a volatility whose days to expiration match the file's date. With
// `Recalculate` (and a base price and smoothing passes) the smile is smoothed and the
// theoretical prices, bids and offers are rewritten from it. A file that cannot be read or
// a name without a date throws FileError.
TOptionDescParam LoadOptionBoardSnapshot(StringGrid& BoardGrid, const std::string& FileName,
                                         double BasePrice, double Rate, bool Recalculate,
                                         int SmoothPasses, int DaysPerYear,
                                         const BoardSnapshotColumns& columns);

}  // namespace varnelle
