#include "PortfolioCells.h"

#include <stdexcept>

#include "StringUtils.h"

namespace varnelle {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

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
  try {
    return Currency::FromDouble(value);
  } catch (const std::overflow_error&) {
    return {};
  }
}

}  // namespace varnelle
