/*
 * Reads and writes the bar-separated lines of the strategy list file. CheckListLine accepts a line
 * only when its count of parts is a known form, its last part is empty and its name is allowed.
 * ReadTraderLine then fills a trader through ListFields, which falls back to a default when the
 * line is older than a field or lacks its part, and rethrows every conversion error as a
 * ConvertError carrying the field number. TraderLine writes the 24 fields in the order the reader
 * uses, so any read line is saved back in full form.
 */
#include "StrategyListLine.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "Errors.h"
#include "NumberFormat.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Lines of up to this many parts predate the chart and hedger fields 1-13.
constexpr int kOldestLine = 8;

// The part counts of the lines the program's versions wrote: the name alone, each length
// at which the older-line rules change, counted with and without the empty part after the
// last bar (the rules were written for one count, the files hold the other), and the full
// 24 fields.
constexpr int kListLineForms[] = {2,  kOldestLine, 9,  13, 14, 15, 17, 18,
                                  19, 20,          21, 22, 23, 24, 25};

int RoundToInt(double value) {
  // NaN fails both comparisons below and throws too; the empty overflow message is replaced in
  // Convert by one naming the field and its text.
  const double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
    throw std::overflow_error("");
  return static_cast<int>(r);
}

// Reads field k when the line has more than `shorter` parts and has part k at all;
// otherwise the field keeps the default of the shorter lines.
class ListFields {
 public:
  explicit ListFields(const std::vector<std::string>& parts) : parts_(parts) {}

  // Example: a 15-part line reads Int(14, 1, 13) from its part, since 15 > 13 and 14 < 15, but
  // Int(15, 0, 14) gives 0, since part 15 does not exist.
  double Float(int k, double fallback, int shorter) const {
    return Reads(k, shorter) ? Convert(k, [](std::string_view t) { return StringToFloat(t); })
                             : fallback;
  }
  int Int(int k, int fallback, int shorter) const {
    return Reads(k, shorter) ? Convert(k, [](std::string_view t) { return StringToInt(t); })
                             : fallback;
  }
  // A whole number written with decimals ("5,00").
  int Rounded(int k, double fallback, int shorter) const {
    if (!Reads(k, shorter)) return RoundToInt(fallback);
    return Convert(k, [](std::string_view t) { return RoundToInt(StringToFloat(t)); });
  }
  Currency Money(int k, int shorter) const {
    if (!Reads(k, shorter)) return {};
    return Convert(k, [](std::string_view t) { return Currency::FromDouble(StringToFloat(t)); });
  }
  Date DateAt(int k, int shorter) const {
    return Reads(k, shorter) ? Convert(k, [](std::string_view t) { return StringToDate(t); })
                             : kZeroDate;
  }
  std::string Text(int k, std::string fallback, int shorter) const {
    return Reads(k, shorter) ? parts_[k] : fallback;
  }

 private:
  bool Reads(int k, int shorter) const {
    const int n = static_cast<int>(parts_.size());
    // Both tests are needed: `shorter` marks lines older than the field, and k < n guards against
    // a line with too few parts.
    return n > shorter && k < n;
  }
  template <typename F>
  auto Convert(int k, F convert) const -> std::invoke_result_t<F, std::string_view> {
    const std::string field = "поле " + std::to_string(k + 1) + ": ";
    try {
      return convert(parts_[k]);
    } catch (const ConvertError& e) {
      throw ConvertError(field + e.what());
    } catch (const std::overflow_error&) {
      throw ConvertError(field + "'" + parts_[k] + "' - число вне допустимого диапазона");
    }
  }

  // Held by reference, so a ListFields must not outlive the vector it was built from.
  const std::vector<std::string>& parts_;
};

// A line older than the hedger fields takes the card's current control values. Quantity and step
// are rounded from the spin doubles. Part 7 is written but never read, since FActive is forced to
// 0. Mini is read only from lines of at least 19 parts.
void ReadDeltaHedger(const ListFields& f, const DeltaHedgerControls& c, TDeltaHedgerParams& p) {
  p.FActive = 0;
  p.FDelta = f.Float(8, c.delta, kOldestLine);
  p.FDeviation = f.Float(9, c.deviation, kOldestLine);
  p.FStep = f.Rounded(10, c.step, kOldestLine);
  p.FExpDate = f.Text(11, c.expDate, kOldestLine);
  p.FQtty = f.Int(12, RoundToInt(c.qtty), kOldestLine);
  p.FAlgo = f.Int(13, c.algo, kOldestLine);
  p.FMini = f.Int(18, 0, 18);
}

// Each field is read only from lines with more parts than its index. Otherwise it gets a fixed
// default: deviation 3, limit 15, time-out 5, algorithm and time-in 0. The robot always starts
// off.
void ReadMarketMaker(const ListFields& f, TMarketMakerParams& p) {
  p.FActive = 0;
  p.FDeviation = f.Float(19, 3, 19);
  p.FLimit = f.Float(20, 15, 20);
  p.FTimeOut = f.Int(21, 5, 21);
  p.FAlgo = f.Int(22, 0, 22);
  p.FTimeIn = f.Int(23, 0, 23);
}

std::string TwoDecimals(double value) {
  return FormatGrouped(value, 2, 7);
}

std::string FieldText(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != '|' && c != '\r' && c != '\n') clean += c;
  return clean;
}

// Control characters of a refused name would break the log line that names it.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
  return out;
}

}  // namespace

bool IsAllowedStrategyName(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    // Compared as unsigned, so bytes from 0x80 up, such as UTF-8 letters, are allowed.
    const auto b = static_cast<unsigned char>(c);
    return c == '|' || c == '/' || c == '\\' || b < ' ' || b == 0x7F;
  });
}

void CheckListLine(const std::vector<std::string>& parts) {
  const int n = static_cast<int>(parts.size());
  const bool known = std::find(std::begin(kListLineForms), std::end(kListLineForms), n) !=
                     std::end(kListLineForms);
  // The count in the message leaves out the empty trailing part. Example: "a|b|" splits into 3
  // parts; 3 is no known form, so the message reports 2 fields.
  if (!known || !parts.back().empty())
    throw ConvertError("не подходит ни под один вид строки списка (полей: " +
                       std::to_string(parts.back().empty() ? n - 1 : n) + ")");
  // The name is checked only once the line's shape is known to be good.
  if (!IsAllowedStrategyName(parts[0]))
    throw ConvertError("недопустимое название стратегии '" + Printable(parts[0]) +
                       "' (пустое, с символами | / \\ или управляющими)");
}

void ReadTraderLine(const std::vector<std::string>& parts, const StrategyListHost& card,
                    TTrader& trader) {
  const ListFields f(parts);
  // Guards the call without CheckListLine; an empty parts vector gives an empty name and all
  // defaults.
  trader.FTraderName = parts.empty() ? std::string() : parts[0];
  trader.FLeftZoom = f.Money(1, kOldestLine);
  trader.FRightZoom = f.Money(2, kOldestLine);
  trader.FAggregate = f.Int(3, 0, kOldestLine);
  trader.FWhatIfDate = f.DateAt(4, kOldestLine);
  trader.FWhatIfVolaty = f.Int(5, 0, kOldestLine);
  trader.FExpProfileVisible = f.Int(6, 0, kOldestLine);
  ReadDeltaHedger(f, card.GetDeltaHedgerControls(), trader.DeltaHedgerParams);
  trader.FPlInRuble = f.Int(14, 1, 13);
  trader.FZigzagActive = f.Int(15, 0, 14);
  // Volatility and time are read only from lines of 18 parts or more; older ones take the card's
  // zigzag controls, with the time rounded.
  trader.FZigzagVolaty = f.Float(16, card.GetZigZagVolaty(), 17);
  trader.FZigzagTime = f.Int(17, RoundToInt(card.GetZigZagTime()), 17);
  ReadMarketMaker(f, trader.MarketMakerParams);
}

std::string TraderLine(const TTrader& t, Date whatIfDefault) {
  const TDeltaHedgerParams& h = t.DeltaHedgerParams;
  const TMarketMakerParams& m = t.MarketMakerParams;
  // SavePortfelList passes today plus the card's what-if days, so an unset date is written as a
  // real one.
  const Date whatIf = t.FWhatIfDate == kZeroDate ? whatIfDefault : t.FWhatIfDate;
  const std::string fields[] = {FieldText(t.FTraderName),
                                TwoDecimals(t.FLeftZoom.ToDouble()),
                                TwoDecimals(t.FRightZoom.ToDouble()),
                                std::to_string(t.FAggregate),
                                FormatDate(whatIf),
                                std::to_string(t.FWhatIfVolaty),
                                std::to_string(t.FExpProfileVisible),
                                std::to_string(h.FActive),
                                TwoDecimals(h.FDelta),
                                TwoDecimals(h.FDeviation),
                                TwoDecimals(h.FStep),
                                FieldText(h.FExpDate),
                                std::to_string(h.FQtty),
                                std::to_string(h.FAlgo),
                                std::to_string(t.FPlInRuble),
                                std::to_string(t.FZigzagActive),
                                TwoDecimals(t.FZigzagVolaty),
                                std::to_string(t.FZigzagTime),
                                std::to_string(h.FMini),
                                TwoDecimals(m.FDeviation),
                                TwoDecimals(m.FLimit),
                                std::to_string(m.FTimeOut),
                                std::to_string(m.FAlgo),
                                std::to_string(m.FTimeIn)};
  std::string line;
  // The last field gets a bar too, so splitting gives 25 parts, the full form that CheckListLine
  // accepts.
  for (const std::string& field : fields) line += field + '|';
  return line;
}

}  // namespace varnelle
