#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContractCodes.h"
#include "NumberEntry.h"
#include "StringGrid.h"

namespace varnelle {

// A portfolio row as the position editor shows it.
struct PositionValues {
  std::optional<bool> Active;  // column 0 "1" or "0"; none for any other text
  std::string Contract;
  std::string Strike;
  std::string ExpDate;
  int Plan = 0;
  double OpenPrice = 0;
  int Executed = 0;
  int Group = 0;
};

// What the trader changed in the editor; only these are written back.
struct PositionChanges {
  std::optional<bool> Active = {};
  std::optional<int> Plan = {};
  std::optional<double> OpenPrice = {};
  std::optional<int> Executed = {};
  std::optional<int> Group = {};
  bool Any() const { return Active || Plan || OpenPrice || Executed || Group; }
};

inline constexpr int kMaxPositionQtty = 1000000;
inline constexpr int kMaxPositionGroup = 1000000;

// The position editor without its window. It reads one row at open and keeps a snapshot
// of the cells it reads; "Ok" writes only what the trader changed into that same row, and
// only when the row still holds what it held at open (a fill or a robot may have moved it
// meanwhile) and no order works on it. The executed quantity changes only when the trader
// types it: a new plan never rewrites it.
struct TPositionEditOpening;

class TPositionEditModel {
 public:
  struct Request {
    const StringGrid* Portfel = nullptr;
    int Row = 0;
    TContractInfo Contract;  // the row's contract, resolved by the card
    bool OrderWorking = false;
  };
  static TPositionEditOpening FromPortfel(const Request& request);

  const PositionValues& Values() const { return values_; }
  int Row() const { return row_; }
  const PriceEntry& PriceField() const { return priceField_; }
  // The price field's step: the contract's tick.
  double Tick() const { return tick_; }
  static QuantityEntry PlanField() { return {-kMaxPositionQtty, kMaxPositionQtty}; }
  static QuantityEntry ExecutedField() { return {-kMaxPositionQtty, kMaxPositionQtty}; }
  static QuantityEntry GroupField() { return {-kMaxPositionGroup, kMaxPositionGroup}; }

  // Why "Ok" stays disabled with these changes; empty when it may be pressed. The executed
  // quantity must keep the plan's sign and not exceed it.
  std::string ChangeProblem(const PositionChanges& changes) const;
  // Writes the changes into the row; the refusal, with nothing written, when the row
  // changed since open, an order works on it or the changes do not hold.
  std::string WriteBack(StringGrid& portfel, const PositionChanges& changes,
                        bool orderWorking) const;

 private:
  TPositionEditModel() = default;
  std::vector<std::string> Watched(const StringGrid& portfel) const;

  int row_ = 0;
  PositionValues values_;
  PriceEntry priceField_;
  double tick_ = 1;
  std::vector<std::string> snapshot_;
};

struct TPositionEditOpening {
  std::optional<TPositionEditModel> Model;
  std::string Refusal;  // why the editor does not open; empty when it does
};

// The order grid shows an active order ("Активна") on the contract.
bool ActiveOrderShown(const StringGrid& orderGrid, const std::string& secCode);

}  // namespace varnelle
