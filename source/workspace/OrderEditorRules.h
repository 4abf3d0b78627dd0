#pragma once

#include <optional>
#include <string>

#include "ContractCodes.h"
#include "NumberEntry.h"
#include "OrderSink.h"
#include "PortfolioCells.h"
#include "StringGrid.h"

namespace varnelle {

inline constexpr const char* kOrderAlreadyPlaced =
    "По данной позиции уже выставлена заявка. Необходимо сначала ее снять";
// The highest price the order editor takes: far above any price of the exchange, far
// below what the price text could not hold.
inline constexpr double kMaxOrderPrice = 1e8;

// The order editor without its window: what it opens with for a portfolio row, when "Ok"
// may be pressed, and the check that runs again on "Ok", since fills and robots go on
// while the dialog is open. The side is always the remainder's (planned minus executed),
// so the side sent is the side shown.
struct TOrderEditorOpening;

class TOrderEditorModel {
 public:
  struct Request {
    const StringGrid* Portfel = nullptr;
    int Row = 0;
    TContractInfo Contract;          // the row's contract, resolved by the card
    std::string Account;             // the account the order goes out on
    bool PriceFromPosition = false;  // the position's opening price, not the market's
  };
  static TOrderEditorOpening FromPortfel(const Request& request);

  const std::string& SecCode() const { return contract_.SecurityCode; }
  const std::string& Account() const { return account_; }
  TOrderSide Side() const { return side_; }
  const char* Operation() const { return OperationCode(side_); }
  double Tick() const { return contract_.Tick; }
  const PriceEntry& PriceField() const { return priceField_; }
  const QuantityEntry& QuantityField() const { return quantityField_; }
  double Price() const { return price_; }
  int Qtty() const { return qtty_; }
  int Row() const { return row_; }

  // Why "Ok" stays disabled for these values; empty when it may be pressed.
  std::string EntryProblem(std::optional<int> qtty, std::optional<double> price) const;
  // The check of "Ok" against the row as it stands now and whether the strategy has an
  // order working; empty when the order may go.
  std::string ConfirmProblem(const StringGrid& portfel, int qtty, bool orderWorking) const;

  // The market's price for the side: the ask to buy, the bid to sell (0 when none).
  double MarketPrice(const TContractInfo& quotes) const;

 private:
  TOrderEditorModel() = default;

  TContractInfo contract_;
  std::string account_;
  int row_ = 0;
  TOrderSide side_ = TOrderSide::osBuy;
  PriceEntry priceField_;
  QuantityEntry quantityField_;
  double price_ = 0;
  int qtty_ = 0;
};

struct TOrderEditorOpening {
  std::optional<TOrderEditorModel> Model;
  std::string Refusal;  // why the editor does not open; empty when it does
};

// The code has a contract record the card could resolve: its class, type and tick.
bool IsResolvedContract(const TContractInfo& contract);

// The price put on the tick's grid, to the nearest tick (halves away from zero).
double NearestTick(double price, double tick);

}  // namespace varnelle
