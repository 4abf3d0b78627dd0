/*
 * Rates the text typed into a price or quantity field as Invalid, Intermediate or Acceptable, and
 * reads a value only from an acceptable text, so each Read function runs its Check first. Prices
 * pass a syntax split, then the decimals and digit limits, then the range. Quantities are checked
 * digit by digit before their range. The tick helpers relate a price to the grid of a tick size.
 */
#include "NumberEntry.h"

#include <charconv>
#include <cmath>
#include <string>

#include "NumberFormat.h"

namespace varnelle {

namespace {

constexpr std::size_t kMaxPriceDigits = 15;
// Nine digits keep any quantity below 2^31 − 1, so from_chars into an int cannot overflow.
constexpr std::size_t kMaxQuantityDigits = 9;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

struct PriceParts {
  std::string_view whole;
  std::string_view fraction;
  bool separator = false;
};

// Digits, then at most one "." or "," and digits; none when any other character is there.
std::optional<PriceParts> SplitPrice(std::string_view text) {
  PriceParts parts;
  // Only the first separator splits; a second one lands in the fraction and fails the digit test,
  // so "12.5.3" is refused.
  const std::size_t sep = text.find_first_of(".,");
  parts.whole = text.substr(0, sep);
  if (sep != std::string_view::npos) {
    parts.separator = true;
    parts.fraction = text.substr(sep + 1);
  }
  for (std::string_view part : {parts.whole, parts.fraction})
    for (char c : part)
      if (!IsDigit(c)) return std::nullopt;
  return parts;
}

double PriceValue(const PriceParts& parts) {
  // Empty parts read as zero, and the mark becomes "." for from_chars, which ignores the locale:
  // ".5" reads 0.5 and "75," reads 75.
  const std::string plain = std::string(parts.whole.empty() ? "0" : parts.whole) + "." +
                            std::string(parts.fraction.empty() ? "0" : parts.fraction);
  double value = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return value;
}

}  // namespace

EntryState CheckPriceText(std::string_view text, const PriceEntry& entry) {
  const std::optional<PriceParts> parts = SplitPrice(text);
  if (!parts) return EntryState::Invalid;
  // With Decimals 0, "75," is refused, since no digit may follow the mark.
  if (parts->separator && entry.Decimals <= 0) return EntryState::Invalid;
  if (static_cast<int>(parts->fraction.size()) > entry.Decimals) return EntryState::Invalid;
  if (parts->whole.size() + parts->fraction.size() > kMaxPriceDigits) return EntryState::Invalid;
  if (parts->whole.empty() && parts->fraction.empty()) return EntryState::Intermediate;
  const double value = PriceValue(*parts);
  // More digits never lower the value, so above Max a text can only be refused. Below Min, more
  // digits may still reach the range: with Min 100, "75" is Intermediate.
  if (value > entry.Max) return EntryState::Invalid;
  if (value < entry.Min) return EntryState::Intermediate;
  return EntryState::Acceptable;
}

std::optional<double> ReadPriceText(std::string_view text, const PriceEntry& entry) {
  if (CheckPriceText(text, entry) != EntryState::Acceptable) return std::nullopt;
  // The split cannot fail here, since the check accepted the text.
  return PriceValue(*SplitPrice(text));
}

EntryState CheckQuantityText(std::string_view text, const QuantityEntry& entry) {
  const bool negative = !text.empty() && text.front() == '-';
  // A lone "-" leaves no digits and is rated Intermediate further on.
  if (negative && entry.Min >= 0) return EntryState::Invalid;
  const std::string_view digits = negative ? text.substr(1) : text;
  for (char c : digits)
    if (!IsDigit(c)) return EntryState::Invalid;
  if (digits.size() > kMaxQuantityDigits) return EntryState::Invalid;
  if (digits.empty()) return EntryState::Intermediate;
  int magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int value = negative ? -magnitude : magnitude;
  // More digits only move a value further from zero.
  if (value > entry.Max && value > 0) return EntryState::Invalid;
  if (value < entry.Min && value < 0) return EntryState::Invalid;
  if (value < entry.Min || value > entry.Max) return EntryState::Intermediate;
  return EntryState::Acceptable;
}

std::optional<int> ReadQuantityText(std::string_view text, const QuantityEntry& entry) {
  if (CheckQuantityText(text, entry) != EntryState::Acceptable) return std::nullopt;
  int value = 0;
  // The text is not empty here, as an acceptable text has digits.
  std::from_chars(text.data() + (text.front() == '-' ? 1 : 0), text.data() + text.size(), value);
  return text.front() == '-' ? -value : value;
}

bool IsOnTickGrid(double price, double tick) {
  // The negated test also refuses a NaN tick.
  if (!(tick > 0) || !std::isfinite(price)) return false;
  const double ticks = price / tick;
  return std::fabs(ticks - std::round(ticks)) < 1e-6;
}

int TickDecimals(double tick) {
  if (!(tick > 0) || tick >= 1) return 0;
  const std::string text = FormatGeneral(tick);
  const std::size_t comma = text.find(',');
  // The digits after the comma of the general text: 0.25 gives "0,25" and so 2.
  return comma == std::string::npos ? 0 : static_cast<int>(text.size() - comma - 1);
}

}  // namespace varnelle
