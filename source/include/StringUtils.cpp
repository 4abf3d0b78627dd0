/*
 * Parses the numbers, dates and item lists that cells and files hold. The number readers share one
 * path: IsNanOrEmpty turns an empty text or "nan" in any case into zero, separators are stripped,
 * Trimmed cuts spaces, a lone leading plus is dropped because std::from_chars rejects it, and any
 * text the parse does not consume goes to NotA, which throws ConvertError quoting the text as
 * given. The splitters do not call one another; ParseString turns its delimiter into line breaks
 * and reuses SplitLines.
 */
#include "StringUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "Errors.h"
#include "TextFile.h"

namespace varnelle {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsNanOrEmpty(std::string_view value) {
  if (value.empty()) return true;
  if (value.size() != 3) return false;
  // OR-ing 0x20 folds ASCII capitals to lower case, so "NaN", "NAN" and "nan" all match; exactly
  // three bytes are required, so "nan " with a trailing space does not.
  return (value[0] | 0x20) == 'n' && (value[1] | 0x20) == 'a' && (value[2] | 0x20) == 'n';
}

// Copies `text` with every non-overlapping occurrence of `what` removed, scanning left to right:
// removing "," from "1,234,5" gives "12345".
std::string WithoutAll(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, what.size()) == what) {
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Only the space character is cut, not tabs; a text of nothing but spaces gives an empty view. "
// 12 " gives "12".
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void NotA(std::string_view kind, std::string_view value) {
  throw ConvertError("'" + std::string(value) + "' - " + std::string(kind));
}

// Commas are removed before no-break spaces, then spaces are trimmed, so "1,234" parses as 1234.
// from_chars must consume the whole rest and reports values beyond Int's range as an error, so
// "12x" and an oversized number both throw.
template <typename Int>
Int ParseInteger(std::string_view original) {
  if (IsNanOrEmpty(original)) return 0;
  const std::string cleaned = WithoutAll(WithoutAll(original, ","), kNoBreakSpace);
  std::string_view text = Trimmed(cleaned);
  // std::from_chars accepts no plus sign, so a single leading '+' is dropped; "+-5" keeps it and
  // fails.
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  Int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    NotA("неверное целое число", original);
  return value;
}

// One numeric field of a date: one to maxDigits characters, consumed entirely, else the whole
// original text is reported.
int DatePart(std::string_view part, std::size_t maxDigits, std::string_view original) {
  int value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || part.size() > maxDigits || error != std::errc() ||
      end != part.data() + part.size())
    NotA("неверная дата", original);
  return value;
}

}  // namespace

double StringToFloat(std::string_view value) {
  if (IsNanOrEmpty(value)) return 0;
  std::string text;
  text.reserve(value.size());
  for (char c : WithoutAll(value, kNoBreakSpace)) {
    // Spaces anywhere in the number are dropped, not only at its ends.
    if (c == ' ') continue;
    // The digits, one sign, one decimal mark and an exponent are all a number may hold.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '+' ||
          c == '-' || c == 'e' || c == 'E'))
      NotA("неверное число", value);
    // Here a comma is a decimal mark, not a thousands separator: "1 234,5" becomes "1234.5" and
    // "1,5E-6" becomes "1.5E-6", while "1,234.5" becomes "1.234.5" and throws.
    text += c == ',' ? '.' : c;
  }
  std::string_view number = text;
  if (number.starts_with('+') && number.size() > 1 && number[1] != '-') number.remove_prefix(1);
  double result = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
  // A result that is not finite is rejected, as is a failed or partial parse.
  if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
      !std::isfinite(result))
    NotA("неверное число", value);
  return result;
}

int StringToInt(std::string_view value) {
  return ParseInteger<int>(value);
}

std::int64_t StringToInt64(std::string_view value) {
  return ParseInteger<std::int64_t>(value);
}

Date StringToDate(std::string_view value) {
  if (IsNanOrEmpty(value)) return kZeroDate;
  const std::string_view text = Trimmed(value);
  const auto first = text.find('.');
  // The day is the text before the first dot, the month lies between the two dots and the year is
  // everything after the second; a third dot lands inside the year text and fails its parse.
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) NotA("неверная дата", value);
  const int day = DatePart(text.substr(0, first), 2, value);
  const int month = DatePart(text.substr(first + 1, second - first - 1), 2, value);
  const std::string_view yearText = text.substr(second + 1);
  // The year must be exactly four characters, while the day and the month may have one or two.
  if (yearText.size() != 4) NotA("неверная дата", value);
  const int year = DatePart(yearText, 4, value);
  // MakeDate's own ConvertError for an impossible day or month is rethrown with the text as typed,
  // like every other date error here.
  try {
    return MakeDate(year, month, day);
  } catch (const ConvertError&) {
    NotA("неверная дата", value);
  }
}

// A blank is any byte up to the space except NUL. Two delimiters in a row give an empty item,
// because the unquoted branch stops at once on a delimiter: "a,,b" gives a, "" and b.
std::vector<std::string> Split(char delimiter, std::string_view input) {
  std::vector<std::string> items;
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  std::size_t p = 0;
  const std::size_t n = input.size();
  while (p < n && blank(input[p])) ++p;
  while (p < n) {
    std::string item;
    // An unterminated quote takes the rest of the input as its item. After a closing quote, text
    // that is neither blank nor delimiter starts a new item.
    if (input[p] == '"') {
      for (++p; p < n; ++p) {
        if (input[p] != '"') {
          item += input[p];
        } else if (p + 1 < n && input[p + 1] == '"') {
          item += '"', ++p;
        } else {
          ++p;
          break;
        }
      }
    } else {
      const std::size_t start = p;
      while (p < n && !blank(input[p]) && input[p] != delimiter) ++p;
      item.assign(input.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && blank(input[p])) ++p;
    if (p < n && input[p] == delimiter) {
      // Only a delimiter that is the very last byte adds the empty item; "a, " ends after a with
      // no empty item.
      if (p + 1 == n) items.emplace_back();
      for (++p; p < n && blank(input[p]);) ++p;
    }
  }
  return items;
}

// find returns npos for the last field, and substr clips npos - start to the rest of the line, so
// "" gives one empty field and "a;" gives a and an empty field.
std::vector<std::string> SplitFields(std::string_view line, char delimiter) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(delimiter, start);
    fields.emplace_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// Each occurrence of the delimiter text becomes a line break, and SplitLines then does the
// splitting: with "|", "a||b|" gives a, "" and b. An empty delimiter splits on line breaks alone.
std::vector<std::string> ParseString(std::string_view delimiter, std::string_view input) {
  if (delimiter.empty()) return SplitLines(input);
  std::string text;
  text.reserve(input.size());
  for (std::size_t i = 0; i < input.size();) {
    if (input.substr(i, delimiter.size()) == delimiter) {
      text += '\n';
      i += delimiter.size();
    } else {
      text += input[i++];
    }
  }
  return SplitLines(text);
}

}  // namespace varnelle
