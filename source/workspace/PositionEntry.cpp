/*
 * Turns the values typed in the entry panel into a new portfolio row. ReadNumbers parses quantity,
 * price and group within their ranges. BuildPositionEntry then finds the code and the fallback
 * price, from the option board for an option or from the prefix and expiration for futures, and
 * fills every cell of the row. A refusal or a zero quantity leaves the result without a row.
 */
#include "PositionEntry.h"

#include "ContractCodes.h"
#include "NumberEntry.h"
#include "NumberFormat.h"
#include "PortfolioCells.h"

namespace varnelle {

namespace {

constexpr QuantityEntry kEntryQuantity{-kMaxEntryQuantity, kMaxEntryQuantity};
// Prices of every instrument on the desk fit; the decimals allow the finest tick.
constexpr PriceEntry kEntryPrice{6, 0, 1e12};
constexpr QuantityEntry kEntryGroup{-1000000, 1000000};

struct EntryNumbers {
  int Qtty = 0;
  double Price = 0;
  int Group = 0;
};

std::optional<EntryNumbers> ReadNumbers(const TPositionEntryValues& v, std::string& refusal) {
  EntryNumbers n;
  // Nothing typed yet ("" or a lone "-") is nothing to add, not a mistake.
  if (CheckQuantityText(v.Qtty, kEntryQuantity) == EntryState::Intermediate &&
      v.Qtty.find_first_not_of("-") == std::string::npos)
    return n;
  const auto qtty = ReadQuantityText(v.Qtty, kEntryQuantity);
  if (!qtty) {
    refusal = "Количество \"" + v.Qtty + "\" должно быть целым числом лотов от -" +
              FormatInt(kMaxEntryQuantity) + " до " + FormatInt(kMaxEntryQuantity);
    return std::nullopt;
  }
  n.Qtty = *qtty;
  // An empty price reads as 0, which later means the board's or the base price is used.
  const std::string price = v.Price.empty() ? "0" : v.Price;
  const auto p = ReadPriceText(price, kEntryPrice);
  if (!p) {
    refusal = "Цена \"" + v.Price + "\" не является неотрицательным числом";
    return std::nullopt;
  }
  n.Price = *p;
  // An empty group reads as group 0.
  const auto group = ReadQuantityText(v.Group.empty() ? "0" : v.Group, kEntryGroup);
  if (!group) {
    refusal = "Группа \"" + v.Group + "\" должна быть целым числом";
    return std::nullopt;
  }
  n.Group = *group;
  return n;
}

// The option's code and theoretical price come from its board line; an option the board
// does not list has neither, and a code made up from its strike may not exist.
std::optional<std::pair<std::string, std::string>> BoardOption(const TPositionEntryValues& v,
                                                               const TPositionEntryMarket& m) {
  const std::string code =
      FindBoardOptionCode(*m.Card, m.Prefix, v.OptionType, WithoutSpaces(v.Strike), v.ExpDate);
  if (code.empty()) return std::nullopt;
  TContractInfo info;
  GetContractInfo(info, *m.Card, code);
  // A virtual contract carries its own theoretical price.
  if (info.IsVirtual) return std::pair{code, info.TeorPriceString};
  // The price of the very line the code came from, whatever form the board gives its codes.
  TContractInfo line;
  line.OptType = v.OptionType;
  line.OptStrike = WithoutSpaces(v.Strike);
  line.ExpDate = v.ExpDate;
  return std::pair{code, GetBoardPrice(*m.Card, line).TeorPriceString};
}

}  // namespace

// Separates the last three digits of an all-digit strike with a space: "125000" becomes "125 000"
// and "1250000" becomes "1250 000". Shorter or non-digit strikes come back with their spaces
// removed.
std::string EntryStrikeDisplay(const std::string& strike) {
  const std::string s = WithoutSpaces(strike);
  if (s.size() < 4 || s.find_first_not_of("0123456789") != std::string::npos) return s;
  return s.substr(0, s.size() - 3) + " " + s.substr(s.size() - 3);
}

TPositionEntryResult BuildPositionEntry(const TPositionEntryValues& v,
                                        const TPositionEntryMarket& m) {
  TPositionEntryResult result;
  const auto numbers = ReadNumbers(v, result.Refusal);
  // A quantity of 0, including nothing typed, gives neither a row nor a refusal.
  if (!numbers || numbers->Qtty == 0) return result;
  const bool option = v.PositionType == kOptionKind;
  std::string code;
  // A price of 0, or none typed, leaves the price to the board or the base price.
  std::string price = numbers->Price > 0 ? FormatGeneral(numbers->Price) : "";
  if (option) {
    const auto board = BoardOption(v, m);
    if (!board) {
      result.Refusal = "Опциона " + v.OptionType + " " + EntryStrikeDisplay(v.Strike) + " " +
                       v.ExpDate + " нет на доске опционов: позиция не добавлена";
      return result;
    }
    code = board->first;
    if (price.empty()) price = board->second;
  } else {
    // With Mini set, the prefix RI becomes RM in the futures code. Other prefixes stay as they
    // are.
    const std::string prefix = m.Prefix == "RI" && m.Mini ? "RM" : m.Prefix;
    code = prefix + MakeContractSuffix(kFuturesKind, prefix, "-", v.ExpDate);
    if (price.empty()) price = FormatGeneral(m.BasePrice);
  }
  TPositionEntryRow row;
  row.Cells.assign(kPortfelColumnCount, "");
  row.Cells[pcActive] = "1";
  row.Cells[pcKind] = option ? std::string(kOptionKind) : std::string(kFuturesKind);
  row.Cells[pcOptType] = option ? v.OptionType : "-";
  row.Cells[pcStrike] = option ? EntryStrikeDisplay(v.Strike) : "-";
  row.Cells[pcExpDate] = v.ExpDate;
  row.Cells[pcCode] = code;
  row.Cells[pcQtty] = FormatInt(numbers->Qtty);
  row.Cells[pcOpenPrice] = price;
  // A new row has nothing executed, so its balance equals its plan.
  row.Cells[pcQttyFact] = "0";
  row.Cells[pcBalance] = FormatInt(numbers->Qtty);
  row.Cells[pcGroup] = FormatInt(numbers->Group);
  row.Code = code;
  row.Qtty = numbers->Qtty;
  result.Row = std::move(row);
  return result;
}

}  // namespace varnelle
