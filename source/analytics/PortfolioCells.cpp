#include "PortfolioCells.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "Errors.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// What the fixed point cannot hold (1e300, NaN) counts as none.
Currency FixedOrNone(double value) {
  try {
    return Currency::FromDouble(value);
  } catch (const std::overflow_error&) {
    return {};
  }
}

}  // namespace

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, kNoBreakSpace.size()) == kNoBreakSpace) {
      i += kNoBreakSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

double CellNumber(std::string_view text) {
  return text == kNoStrike ? 0 : StringToFloat(text);
}

Currency ToFixed(double value) {
  // value * 10000 needs at most 63 bits, so Currency::FromDouble rounds the exact product;
  // here it is p plus its rounding error, which only a near half needs.
  const double p = value * Currency::kScale;
  if (!(std::fabs(p) < 0x1p52)) return FixedOrNone(value);
  auto whole = static_cast<std::int64_t>(p);
  if (static_cast<double>(whole) > p) --whole;
  const double fraction = p - static_cast<double>(whole);  // exact below 2^52
  const double offHalf = fraction - 0.5;                   // exact from a quarter on
  if (fraction >= 0.25 && std::fabs(offHalf) <= std::fabs(p) * 0x1p-50) {
    const double exact = offHalf + std::fma(value, Currency::kScale, -p);
    if (exact > 0 || (exact == 0 && whole % 2 != 0)) ++whole;
  } else if (offHalf > 0) {
    ++whole;
  }
  return Currency::FromRaw(whole);
}

namespace {

// A quantity cell: a whole number by the tolerant reader, in the range of an int.
std::optional<int> WholeCell(std::string_view text) {
  double value = 0;
  try {
    value = StringToFloat(text);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
  if (value != std::trunc(value) || std::fabs(value) > 1e9) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> PositionRemainder(std::string_view plan, std::string_view executed) {
  const std::optional<int> p = WholeCell(plan);
  const std::optional<int> e = WholeCell(executed);
  if (!p || !e) return std::nullopt;
  return *p - *e;
}

std::optional<int> PositionRemainder(const StringGrid& portfel, int row) {
  return PositionRemainder(portfel.Cell(pcQtty, row), portfel.Cell(pcQttyFact, row));
}

TOrderSide RemainderSide(int remainder, int plan) {
  if (remainder != 0) return remainder > 0 ? TOrderSide::osBuy : TOrderSide::osSell;
  return plan < 0 ? TOrderSide::osSell : TOrderSide::osBuy;
}

const char* OperationCode(TOrderSide side) {
  return side == TOrderSide::osBuy ? "B" : "S";
}

}  // namespace varnelle
