#pragma once

#include <string>

#include "DateTime.h"
#include "OptionDescItem.h"
#include "StringGrid.h"

namespace varnelle {

// Expirations and their volatilities of a loaded board; the snapshot loader leaves it empty.
struct TOptionDescParam {
  Date ExpirationDate_1 = kZeroDate, ExpirationDate_2 = kZeroDate, ExpirationDate_3 = kZeroDate;
  double IV_1 = 0, IV_2 = 0, IV_3 = 0;
};

// Columns of the board grid the snapshot loader reads and writes.
struct BoardSnapshotColumns {
  int StrikeCol = varnelle::StrikeCol;
  int ExpCol = varnelle::ExpCol;
  int ExpColDay = varnelle::ExpColDay;
  int VolCol = varnelle::VolCol;
};

// How a snapshot is loaded: as archived, or with the smile smoothed and the prices repriced
// from it (`Recalculate` with a base price above 0 and at least one smoothing pass).
struct BoardSnapshotRequest {
  BoardSnapshotColumns columns;
  bool Recalculate = false;
  double BasePrice = 0;
  double Rate = 0;  // percent a year
  int SmoothPasses = 0;
  int DaysPerYear = 365;
};

// Fills the board grid from an archived board file named "dd.mm.yyyy ...": the header and
// every line with a volatility whose days to expiration match the file's date. A line whose
// volatility is not a number is kept as archived, and left out only when repricing, which
// needs the number. Repricing rewrites the volatilities, the theoretical prices, bids and
// offers; it reads the days and strikes (far from expiry) or the call's last and the put's
// theoretical price (near expiry), and no other price cell.
// Throws FileError when the file cannot be read or its name does not start with a date,
// leaving the board as it was; throws ConvertError when a cell the repricing reads is not a
// number, leaving the board with the lines loaded, partly repriced. Either way the board's
// update batch is closed, so its views keep repainting.
TOptionDescParam LoadOptionBoardSnapshot(StringGrid& BoardGrid, const std::string& FileName,
                                         const BoardSnapshotRequest& request);

// The day of an archived board, from the first ten characters of its file name
// (dd.mm.yyyy). Throws FileError when the name does not start with a date.
Date OptionBoardSnapshotDate(const std::string& FileName);

}  // namespace varnelle
