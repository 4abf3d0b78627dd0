#include "ContractCodes.h"

#include <stdexcept>

#include "DateTime.h"
#include "Errors.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Before the feed fills it the board is the card's small empty grid.
bool BoardLoaded(const StringGrid& grid) {
  return grid.ColCount() > kCallColumns.code;
}

// Substrings that clip instead of throwing, for codes of any length.
std::string_view Mid(std::string_view text, std::size_t pos, std::size_t count) {
  return pos < text.size() ? text.substr(pos, count) : std::string_view{};
}

std::string_view Last(std::string_view text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The terminal leaves cells empty or writes texts it did not mean as numbers.
double CellValue(const std::string& text) {
  try {
    return StringToFloat(text);
  } catch (const ConvertError&) {
    return 0;
  }
}

// A card setting or quote beyond the fixed-point range counts as none.
Currency ToCurrency(double value) {
  try {
    return Currency::FromDouble(value);
  } catch (const std::overflow_error&) {
    return {};
  }
}

struct TickRule {
  std::string_view prefix;
  double tick;
  int digits;
};

constexpr TickRule kDefaultTick{"", 1, 0};  // Si and unknown base codes: whole points
constexpr TickRule kTickRules[] = {{"RI", 10, 0},   {"RM", 0.5, 1},  {"GD", 0.1, 1},
                                   {"BR", 0.01, 2}, {"SF", 0.01, 2}, {"CR", 0.001, 3},
                                   {"NG", 0.001, 3}};

const TickRule& FindTickRule(std::string_view code) {
  const std::string_view prefix = code.substr(0, 2);
  for (const TickRule& rule : kTickRules)
    if (rule.prefix == prefix) return rule;
  return kDefaultTick;
}

// Brent and gas futures expire every month, the others every quarter.
char FuturesMonthLetter(std::string_view prefix, int month) {
  static constexpr std::string_view kMonthly = "FGHJKMNQUVXZ";
  static constexpr std::string_view kQuarterly = "HMUZ";
  if (prefix == "BR" || prefix == "NG") return kMonthly[month - 1];
  return kQuarterly[(month - 1) / 3];
}

// 1..12 from the two digits of mm, 0 for anything else.
int MonthNumber(std::string_view mm) {
  if (mm.size() != 2 || !IsDigit(mm[0]) || !IsDigit(mm[1])) return 0;
  const int month = (mm[0] - '0') * 10 + (mm[1] - '0');
  return month >= 1 && month <= 12 ? month : 0;
}

std::string TwoDigits(int month) {
  return {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
}

// The code carries only the last digit of its year.
std::string Decade(const Clock& clock) {
  const int year = static_cast<int>(YearMonthDay(clock.Today()).year());
  return std::to_string(year).substr(0, 3);
}

void CopyPrice(TContractInfo& Info, const TOptionDescPrice& price) {
  Info.Bid = price.Bid;
  Info.Ask = price.Ask;
  Info.LastPrice = price.LastPrice;
  Info.TeorPrice = price.TeorPrice;
  Info.TeorPriceString = price.TeorPriceString;
}

// What every resolved code has; a futures suffix is two characters, an option's three.
void SetCodeParts(TContractInfo& Info, std::string_view code, bool option) {
  Info.ContractType = option ? "Opt" : "Fut";
  Info.ClassCode = option ? "SPBOPT" : "SPBFUT";
  Info.ContractPrefix = code.substr(0, 2);
  Info.ContractSuffix = Last(code, option ? 3 : 2);
  Info.Tick = GetPriceTick(code);
  Info.PriceDigits = GetPriceDigits(code);
}

void DecodeFutures(TContractInfo& Info, const ContractCatalogHost& card,
                   const std::string& decade) {
  SetCodeParts(Info, Info.SecurityCode, false);
  Info.OptStrike = "-";
  Info.OptType = "-";
  const std::string_view suffix = Info.ContractSuffix;
  // Monthly letters carry no known expiration day.
  const std::size_t quarter =
      suffix.size() == 2 ? std::string_view("HMUZ").find(suffix[0]) : std::string_view::npos;
  if (quarter != std::string_view::npos) {
    Info.ExpMonth = TwoDigits(3 * static_cast<int>(quarter) + 3);
    Info.ExpDate = "15." + Info.ExpMonth + "." + decade + Info.ContractSuffix[1];
  }
  Info.LastPrice = GetBasePrice(card, Info.ContractPrefix).ToDouble();
  Info.Bid = Info.LastPrice - 4 * Info.Tick;
  Info.Ask = Info.LastPrice + 4 * Info.Tick;
  Info.TeorPrice = Info.LastPrice;
}

void DecodeOption(TContractInfo& Info, const ContractCatalogHost& card, const std::string& decade) {
  SetCodeParts(Info, Info.SecurityCode, true);
  Info.OptStrike = Info.SecurityCode.substr(2, Info.SecurityCode.size() - 5);
  const char letter = Info.ContractSuffix[1];
  int month = 0;
  if (letter >= 'A' && letter <= 'L') {
    Info.OptType = "Call";
    month = letter - 'A' + 1;
  } else if (letter >= 'M' && letter <= 'X') {
    Info.OptType = "Put";
    month = letter - 'M' + 1;
  }
  if (month != 0) {
    Info.ExpMonth = TwoDigits(month);
    Info.ExpDate = "15." + Info.ExpMonth + "." + decade + Info.ContractSuffix[2];
  }
  CopyPrice(Info, GetBoardPriceByMonth(card, Info));
}

// The first row that `matches` decides: its side's prices, or none for a record that
// is neither a call nor a put.
template <typename RowMatch>
TOptionDescPrice FindBoardPrice(const ContractCatalogHost& card, const TContractInfo& Info,
                                RowMatch matches) {
  const StringGrid& grid = card.GridOptionDesk();
  TOptionDescPrice price;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (!matches(grid, row)) continue;
    if (Info.OptType != "Call" && Info.OptType != "Put") return price;
    const BoardSideColumns& side = Info.OptType == "Call" ? kCallColumns : kPutColumns;
    price.Bid = CellValue(grid.Cell(side.bid, row));
    price.Ask = CellValue(grid.Cell(side.offer, row));
    price.TeorPrice = CellValue(grid.Cell(side.teor, row));
    price.LastPrice = CellValue(grid.Cell(side.last, row));
    price.TeorPriceString = grid.Cell(side.teor, row);
    return price;
  }
  return price;
}

}  // namespace

void GetContractInfo(TContractInfo& Info, const ContractCatalogHost& card,
                     std::string_view SecurityCode) {
  Info = TContractInfo{};
  Info.SecurityCode = SecurityCode;
  const StringGrid& grid = card.GridOptionDesk();
  if (!BoardLoaded(grid) || SecurityCode.size() < 5) {
    DecodeContractCode(Info, card, SecurityCode);
    return;
  }
  const std::string boardCode = MakeBoardCode(SecurityCode);
  int found = 0;
  for (int row = 1; row < grid.RowCount() && found == 0; ++row) {
    if (grid.Cell(kCallColumns.code, row) == boardCode) {
      Info.OptType = "Call";
      found = row;
    } else if (grid.Cell(kPutColumns.code, row) == boardCode) {
      Info.OptType = "Put";
      found = row;
    }
  }
  if (found == 0) return;
  Info.OptionBoardCode = boardCode;
  SetCodeParts(Info, SecurityCode, true);
  Info.OptionTypeWeek = IsDigit(SecurityCode.back());
  Info.OptStrike = grid.Cell(card.StrikeCol(), found);
  Info.ExpDate = grid.Cell(card.ExpCol(), found);
  Info.ExpMonth = Mid(Info.ExpDate, 3, 2);
  CopyPrice(Info, GetBoardPrice(card, Info));
}

void DecodeContractCode(TContractInfo& Info, const ContractCatalogHost& card,
                        std::string_view SecurityCode) {
  const bool week = Info.OptionTypeWeek;
  Info = TContractInfo{};
  Info.SecurityCode = SecurityCode;
  Info.OptionBoardCode = SecurityCode;
  Info.OptionTypeWeek = week;
  Info.IsVirtual = true;
  if (SecurityCode.empty()) return;
  const std::string decade = Decade(card.GetClock());
  (SecurityCode.size() <= 4 ? DecodeFutures : DecodeOption)(Info, card, decade);
}

// A date without mm or the year digit, or a month beyond 01..12, gives "": no letter names it.
std::string MakeContractSuffix(std::string_view PositionType, std::string_view Prefix,
                               std::string_view OptType, std::string_view ExpDate) {
  if (ExpDate.size() < 10) return "";
  const char yearDigit = ExpDate[9];
  const int month = MonthNumber(ExpDate.substr(3, 2));
  if (PositionType == "Фьючерс") {
    if (month == 0) return "";
    return {FuturesMonthLetter(Prefix, month), yearDigit};
  }
  if (PositionType != "Опцион") return "";
  if (OptType != "Call" && OptType != "Put") return {yearDigit};
  if (month == 0) return "";
  const char first = OptType == "Call" ? 'A' : 'M';
  return {'B', static_cast<char>(first + month - 1), yearDigit};
}

std::string FindBoardOptionCode(const ContractCatalogHost& card, std::string_view Prefix,
                                std::string_view OptType, std::string_view Strike,
                                std::string_view ExpDate) {
  const StringGrid& grid = card.GridOptionDesk();
  if (!BoardLoaded(grid) || (OptType != "Call" && OptType != "Put")) return "";
  const int codeCol = (OptType == "Call" ? kCallColumns : kPutColumns).code;
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (grid.Cell(card.StrikeCol(), row) != Strike || grid.Cell(card.ExpCol(), row) != ExpDate)
      continue;
    std::string code = grid.Cell(codeCol, row);
    // Without a prefix the zeros would be taken from inside the strike.
    if (Prefix.empty()) return code;
    for (const char* zeros : {"0000", "000", "00", "0"}) {
      const std::string padded = std::string(Prefix) + zeros;
      const std::size_t at = code.find(padded);
      if (at != std::string::npos) code.replace(at, padded.size(), Prefix);
    }
    return code;
  }
  return "";
}

// A code too short to hold a strike between its base code and suffix is left as it is.
std::string MakeBoardCode(std::string_view code) {
  if (code.size() < 5) return std::string(code);
  const std::string prefix(code.substr(0, 2));
  const std::string suffix(Last(code, 3));
  std::string strike(code.substr(2));
  strike.erase(strike.find(suffix), suffix.size());
  // A series letter after the year digit leaves the "B" in the strike part.
  const std::size_t width = IsDigit(code.back()) ? 5 : 6;
  if (strike.size() >= 2 && strike.size() < width) strike.insert(0, width - strike.size(), '0');
  return prefix + strike + suffix;
}

double GetPriceTick(std::string_view code) {
  return FindTickRule(code).tick;
}

int GetPriceDigits(std::string_view code) {
  return FindTickRule(code).digits;
}

Currency GetPriceStep(const ContractCatalogHost& card, std::string_view /*code*/) {
  return ToCurrency(card.PriceStep());
}

Currency GetBasePrice(const ContractCatalogHost& card, std::string_view Prefix) {
  return ToCurrency(card.GetBaseValue(Prefix == "RM"));
}

TOptionDescPrice GetBoardPrice(const ContractCatalogHost& card, const TContractInfo& Info) {
  return FindBoardPrice(card, Info, [&](const StringGrid& grid, int row) {
    return grid.Cell(card.StrikeCol(), row) == Info.OptStrike &&
           grid.Cell(card.ExpCol(), row) == Info.ExpDate;
  });
}

TOptionDescPrice GetBoardPriceByMonth(const ContractCatalogHost& card, const TContractInfo& Info) {
  return FindBoardPrice(card, Info, [&](const StringGrid& grid, int row) {
    return grid.Cell(card.StrikeCol(), row) == Info.OptStrike &&
           Mid(grid.Cell(card.ExpCol(), row), 3, 2) == Info.ExpMonth;
  });
}

}  // namespace varnelle
