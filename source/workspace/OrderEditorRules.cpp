/*
 * Holds the order editor's rules. FromPortfel opens a model from a chosen portfolio row only when
 * the row, its resolved contract and a whole, nonzero remainder allow it; otherwise it returns the
 * reason. EntryProblem checks typed lots and price against the model's fields. ConfirmProblem
 * checks the live portfolio again just before sending.
 */
#include "OrderEditorRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Errors.h"
#include "NumberFormat.h"

namespace varnelle {

namespace {

// A cell's price by the tolerant reader; 0 when it is not a number.
double CellPrice(std::string_view text) {
  try {
    // Catching ConvertError turns an empty or unreadable cell into 0, which callers treat as no
    // price.
    return CellNumber(text);
  } catch (const ConvertError&) {
    return 0;
  }
}

}  // namespace

bool IsResolvedContract(const TContractInfo& contract) {
  return !contract.ClassCode.empty() && !contract.ContractType.empty() && contract.Tick > 0;
}

double NearestTick(double price, double tick) {
  // A tick that is 0, negative or NaN leaves the price as it is.
  if (!(tick > 0)) return price;
  // Example: price 100.07 with tick 0.05 gives round(2001.4) = 2001, so the result is 100.05.
  return std::round(price / tick) * tick;
}

TOrderEditorOpening TOrderEditorModel::FromPortfel(const Request& request) {
  const StringGrid& portfel = *request.Portfel;
  const std::string code = portfel.Cell(pcCode, request.Row);
  if (request.Row < 1 || request.Row >= portfel.RowCount() || code.empty())
    return {std::nullopt, "Позиция не выбрана"};
  if (!IsResolvedContract(request.Contract) || request.Contract.SecurityCode != code)
    return {std::nullopt, "Контракт " + code + " не найден: шаг цены неизвестен"};
  const std::optional<int> remainder = PositionRemainder(portfel, request.Row);
  if (!remainder) return {std::nullopt, "Количество позиции " + code + " не целое число"};
  if (*remainder == 0) return {std::nullopt, "Позиция " + code + " исполнена полностью"};

  TOrderEditorModel model;
  model.contract_ = request.Contract;
  model.account_ = request.Account;
  model.row_ = request.Row;
  model.side_ = RemainderSide(*remainder, 0);
  const double tick = request.Contract.Tick;
  // Decimals first: a price given before them would lose its last digits.
  model.priceField_ = {std::max(request.Contract.PriceDigits, TickDecimals(tick)), tick,
                       kMaxOrderPrice};
  // Lots run from 1 to the whole remainder. A remainder of -3 gives the range 1..3 and a starting
  // quantity of 3.
  model.quantityField_ = {1, std::abs(*remainder)};
  model.qtty_ = std::abs(*remainder);
  double price = request.PriceFromPosition ? CellPrice(portfel.Cell(pcOpenPrice, request.Row))
                                           : model.MarketPrice(request.Contract);
  // If the market price is missing on the needed side, it falls back to the row's price cell. The
  // open-price path has no such fallback.
  if (!request.PriceFromPosition && !(price > 0))
    price = CellPrice(portfel.Cell(pcPrice, request.Row));
  // A price below one tick becomes one tick: with tick 0.05, a price of 0.01 rounds to 0 and is
  // raised to 0.05. No price at all leaves 0, which EntryProblem refuses until a price is typed.
  model.price_ = price > 0 ? std::max(NearestTick(price, tick), tick) : 0;
  return {std::move(model), ""};
}

double TOrderEditorModel::MarketPrice(const TContractInfo& quotes) const {
  const double price = side_ == TOrderSide::osBuy ? quotes.Ask : quotes.Bid;
  return price > 0 ? price : 0;
}

std::string TOrderEditorModel::EntryProblem(std::optional<int> qtty,
                                            std::optional<double> price) const {
  if (!qtty || *qtty < quantityField_.Min || *qtty > quantityField_.Max)
    return "Количество от " + FormatInt(quantityField_.Min) + " до " +
           FormatInt(quantityField_.Max);
  if (!price || !(*price > 0) || !IsOnTickGrid(*price, contract_.Tick))
    return "Цена больше 0 и кратна шагу " + FormatGeneral(contract_.Tick);
  return "";
}

std::string TOrderEditorModel::ConfirmProblem(const StringGrid& portfel, int qtty,
                                              bool orderWorking) const {
  if (row_ >= portfel.RowCount() || portfel.Cell(pcCode, row_) != SecCode())
    return "Позиция " + SecCode() + " изменилась: заявка не выставлена";
  if (orderWorking) return kOrderAlreadyPlaced;
  const std::optional<int> remainder = PositionRemainder(portfel, row_);
  // Refuses when the remainder is gone, has changed side, or is now smaller than the lots asked
  // for. A remainder that has grown still passes.
  if (!remainder || *remainder == 0 || RemainderSide(*remainder, 0) != side_ ||
      std::abs(*remainder) < qtty)
    return "Остаток позиции " + SecCode() + " теперь " +
           (remainder ? FormatInt(*remainder) : std::string("не число")) + ": заявка на " +
           FormatInt(qtty) + " не выставлена";
  return "";
}

}  // namespace varnelle
