#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Currency.h"
#include "StringGrid.h"

namespace varnelle {

// Columns of the portfolio grid; row 0 holds the titles.
enum PortfelCol : int {
  pcActive = 0,     // "1": the row takes part in the analytics
  pcKind = 1,       // "Опцион" or "Фьючерс"
  pcOptType = 2,    // "Call", "Put", "-"
  pcStrike = 3,     // display form, "122 500"; "-" for futures
  pcExpDate = 4,    // dd.mm.yyyy
  pcCode = 5,       // exchange code
  pcQtty = 6,       // planned quantity
  pcOpenPrice = 7,  // opening price
  pcPrice = 8,      // current price
  pcRubPrice = 9,   // current price in rubles
  pcVolaty = 10,    // board volatility, percent; "-" for futures
  pcDays = 11,      // days to expiration
  pcDelta = 12,     // greeks of the planned quantity
  pcGamma = 13,
  pcVega = 14,
  pcTheta = 15,
  pcQttyFact = 16,  // executed quantity
  pcBalance = 17,
  pcGroup = 18,  // "-1" keeps the row out of the chart parameters
};
inline constexpr int kPortfelColumnCount = 19;

inline constexpr std::string_view kOptionKind = "Опцион";
inline constexpr std::string_view kFuturesKind = "Фьючерс";
inline constexpr std::string_view kCallType = "Call";
inline constexpr std::string_view kPutType = "Put";
inline constexpr std::string_view kNoStrike = "-";

// The text without blanks and no-break spaces: strikes are shown grouped, "122 500".
std::string WithoutSpaces(std::string_view text);

// A cell's number by the tolerant reader, "-" (no strike, no volatility) giving 0. Throws
// ConvertError for any other text that is not a number.
double CellNumber(std::string_view text);

// The four-decimal fixed point of a pricing input; a value beyond its range (a cell of
// 1e300) counts as none, which the pricing functions value at 0.
Currency ToFixed(double value);

// What is still to execute of a position: the planned quantity (column 6) minus the
// executed one (column 16). Every reader of the remainder takes it from here: the order
// editor, the portfolio colours and the robots; column 17 only shows it. None when either
// cell is not a whole number (empty cells count as 0).
std::optional<int> PositionRemainder(std::string_view plan, std::string_view executed);
std::optional<int> PositionRemainder(const StringGrid& portfel, int row);

// The side that executes a remainder: buy what is still to buy, sell what is still to sell.
// A remainder of 0 takes the plan's side (a plan of 0 buys).
enum class TOrderSide { osBuy, osSell };
TOrderSide RemainderSide(int remainder, int plan);
// "B" or "S", as the transaction texts write the side.
const char* OperationCode(TOrderSide side);

}  // namespace varnelle
