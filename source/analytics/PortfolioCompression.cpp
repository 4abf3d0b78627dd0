#include "PortfolioCompression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

#include "CommonLibUnt.h"
#include "ContractCodes.h"
#include "NumberFormat.h"
#include "OptTable.h"
#include "PortfolioCells.h"
#include "ShownNumber.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// As the refresh writes prices and greeks into the portfolio.
constexpr int kCellPrecision = 7;
constexpr int kGammaPrecision = 15;

bool EmptyRow(const StringGrid& g, int row) {
  const std::vector<std::string>& cells = g.RowCells(row);
  return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

bool ActiveRow(const StringGrid& g, int row) {
  return g.Cell(pcActive, row) == "1";
}

bool MiniFutures(const StringGrid& g, int row) {
  return std::string_view(g.Cell(pcCode, row)).substr(0, 2) == "RM";
}

std::string Refused(const TPackParams& p, const std::string& why) {
  return std::string(p.Zero ? "Обнуление" : "Сжатие") + " портфеля нельзя выполнить: " + why;
}

// Without the underlying's price every futures row would count its whole opening price as
// a loss.
std::string MissingPrice(const PortfolioHost& card, const StringGrid& g) {
  if (!(card.GetBaseValue(false) > 0)) return "нет цены базового актива";
  for (int row = 1; row < g.RowCount(); ++row)
    if (ActiveRow(g, row) && g.Cell(pcKind, row) == kFuturesKind && MiniFutures(g, row) &&
        !(card.GetBaseValue(true) > 0))
      return "нет цены мини-фьючерса";
  return "";
}

// An option the board no longer lists (expired, or dropped by the terminal) keeps what it
// earned: its last current price, which the last refresh that saw it on the board wrote
// into column 8, or its intrinsic value at the underlying when it never had one (that price
// is then written there). Returns the executed profit, as the refresh counts it.
double OffBoardProfit(const PortfolioHost& card, StringGrid& g, int row, double F) {
  double price = 0;
  if (!g.Cell(pcPrice, row).empty()) {
    price = StringToFloat(g.Cell(pcPrice, row));
  } else {
    const double K = CellNumber(WithoutSpaces(g.Cell(pcStrike, row)));
    const double intrinsic =
        g.Cell(pcOptType, row) == kCallType ? std::max(0.0, F - K) : std::max(0.0, K - F);
    price = ShownFixed(intrinsic, card.PriceDigits(), kCellPrecision);
    g.SetCell(pcPrice, row, FormatGrouped(intrinsic, card.PriceDigits(), kCellPrecision));
  }
  return StringToInt(g.Cell(pcQttyFact, row)) * (price - StringToFloat(g.Cell(pcOpenPrice, row)));
}

// FillOptTable values the rows the board lists and the futures; the options it leaves as
// they were are valued here.
double ExecutedProfit(const PortfolioHost& card, StringGrid& g, const TPackParams& p) {
  const TOptTableRec rec =
      FillOptTable(card, g, card.DaysOfYear(), card.Rate(), p.HvVolatyOffset, false);
  const double F = GetBasePrice(card, card.BaName()).ToDouble();
  double profit = rec.ProfitFact;
  for (int row = 1; row < g.RowCount(); ++row) {
    const std::string& type = g.Cell(pcOptType, row);
    if (ActiveRow(g, row) && g.Cell(pcKind, row) == kOptionKind &&
        (type == kCallType || type == kPutType) && PortfelBoardRow(card, g, row) < 0)
      profit += OffBoardProfit(card, g, row, F);
  }
  return profit;
}

// Column 18; an older file's empty group is group 0.
std::string GroupOf(const StringGrid& g, int row) {
  const std::string& group = g.Cell(pcGroup, row);
  return group.empty() ? "0" : group;
}

// One contract of one group: the rows it sums and their totals.
struct MergedRow {
  int first = 0;  // the row its descriptive cells come from
  std::int64_t plan = 0, fact = 0;
  double delta = 0, gamma = 0, vega = 0, theta = 0;
};

std::string MergeKey(const StringGrid& g, int row) {
  std::string key;
  for (const int col : {pcCode, pcKind, pcOptType, pcExpDate}) key += g.Cell(col, row) + '\x1f';
  return key + WithoutSpaces(g.Cell(pcStrike, row)) + '\x1f' + GroupOf(g, row);
}

std::vector<MergedRow> MergeActiveRows(const StringGrid& g) {
  std::vector<MergedRow> merged;
  std::unordered_map<std::string, std::size_t> index;
  for (int row = 1; row < g.RowCount(); ++row) {
    if (!ActiveRow(g, row)) continue;
    const auto [at, added] = index.try_emplace(MergeKey(g, row), merged.size());
    if (added) merged.push_back({.first = row});
    MergedRow& m = merged[at->second];
    m.plan += StringToInt(g.Cell(pcQtty, row));
    m.fact += StringToInt(g.Cell(pcQttyFact, row));
    m.delta += CellNumber(g.Cell(pcDelta, row));
    m.gamma += CellNumber(g.Cell(pcGamma, row));
    m.vega += CellNumber(g.Cell(pcVega, row));
    m.theta += CellNumber(g.Cell(pcTheta, row));
  }
  return merged;
}

// The contract's net position, opened at its current price from now on.
std::vector<std::string> MergedCells(const StringGrid& g, const MergedRow& m) {
  std::vector<std::string> cells = g.RowCells(m.first);
  cells.resize(std::max<std::size_t>(cells.size(), kPortfelColumnCount));
  cells[pcActive] = "1";
  cells[pcQtty] = FormatInt(m.plan);
  cells[pcOpenPrice] = cells[pcPrice];
  cells[pcDelta] = FormatGrouped(m.delta, 2, kCellPrecision);
  cells[pcGamma] = FormatGrouped(m.gamma, 2, kGammaPrecision);
  cells[pcVega] = FormatGrouped(m.vega, 2, kCellPrecision);
  cells[pcTheta] = FormatGrouped(m.theta, 2, kCellPrecision);
  cells[pcQttyFact] = FormatInt(m.fact);
  cells[pcBalance] = FormatInt(m.plan - m.fact);
  cells[pcGroup] = GroupOf(g, m.first);
  return cells;
}

// An executed futures position of the base code, laid out as a position entered on the card.
std::vector<std::string> CarrierCells(const TPackParams& p, const std::string& code, int qtty,
                                      std::string price) {
  std::vector<std::string> cells(kPortfelColumnCount);
  cells[pcActive] = "1";
  cells[pcKind] = std::string(kFuturesKind);
  cells[pcOptType] = cells[pcStrike] = std::string(kNoStrike);
  cells[pcExpDate] = p.HedgerExpDate;
  cells[pcCode] = code;
  cells[pcQtty] = cells[pcQttyFact] = FormatInt(qtty);
  cells[pcOpenPrice] = std::move(price);
  cells[pcBalance] = cells[pcGroup] = "0";
  return cells;
}

void Append(StringGrid& g, std::vector<std::string> cells) {
  int row = 1;
  if (g.RowCount() > 2 || !EmptyRow(g, 1)) {
    g.SetRowCount(g.RowCount() + 1);
    row = g.RowCount() - 1;
  }
  g.SetRowCells(row, std::move(cells));
}

std::unique_ptr<StringGrid> EmptyLike(const StringGrid& old) {
  auto g = std::make_unique<StringGrid>(std::max(old.ColCount(), kPortfelColumnCount), 2,
                                        old.FixedCols(), 1);
  g->SetRowCells(0, old.RowCells(0));
  return g;
}

// The carriers first (as the rule appends them to an emptied grid), the held contracts,
// then the switched-off rows untouched.
std::unique_ptr<StringGrid> BuildRows(const StringGrid& old, const StringGrid& valued,
                                      const TPackParams& p, const std::string& carrierCode,
                                      double profit) {
  std::unique_ptr<StringGrid> g = EmptyLike(old);
  if (!p.Zero) {
    Append(*g, CarrierCells(p, carrierCode, 1, CarriedProfitText(0)));
    Append(*g, CarrierCells(p, carrierCode, -1, CarriedProfitText(profit)));
  }
  for (const MergedRow& m : MergeActiveRows(valued))
    if (m.plan != 0 || m.fact != 0) Append(*g, MergedCells(valued, m));
  for (int row = 1; row < old.RowCount(); ++row)
    if (!ActiveRow(old, row) && !EmptyRow(old, row)) Append(*g, old.RowCells(row));
  return g;
}

TPackResult RefusedWith(std::string why) {
  TPackResult refused;
  refused.Refusal = std::move(why);
  return refused;
}

}  // namespace

bool HasUnfinishedPositions(const StringGrid& portfel) {
  for (int row = 1; row < portfel.RowCount(); ++row) {
    if (EmptyRow(portfel, row)) continue;
    const std::optional<int> rest = PositionRemainder(portfel, row);
    if (portfel.Cell(pcBalance, row) != "0" || rest != 0) return true;
  }
  return false;
}

TPackResult PackPortfel(const PortfolioHost& card, const StringGrid& portfel,
                        const TPackParams& params) {
  if (HasUnfinishedPositions(portfel))
    return RefusedWith(params.Zero ? kZeroUnfinished : kPackUnfinished);
  std::string carrierCode;
  if (!params.Zero) {
    const std::string suffix =
        MakeContractSuffix(kFuturesKind, params.BasePrefix, kNoStrike, params.HedgerExpDate);
    if (suffix.empty() || params.BasePrefix.empty())
      return RefusedWith(Refused(params, "не выбрана серия фьючерса дельта-хеджера"));
    carrierCode = params.BasePrefix + suffix;
  }
  StringGrid valued(portfel.ColCount(), 2, portfel.FixedCols(), 1);
  CopyGrid(portfel, valued);
  if (const std::string missing = MissingPrice(card, valued); !missing.empty())
    return RefusedWith(Refused(params, missing));
  try {
    const double profit = ExecutedProfit(card, valued, params);
    if (!std::isfinite(profit)) return RefusedWith(Refused(params, "результат не вычислен"));
    TPackResult done;
    done.Portfel = BuildRows(portfel, valued, params, carrierCode, profit);
    done.CarriedProfit = profit;
    return done;
  } catch (const std::exception& e) {
    return RefusedWith(Refused(params, e.what()));
  }
}

std::string CarriedProfitText(double profit) {
  // The fewest decimals from two on that give back the profit's 15 significant digits.
  const double target = ShownGeneral(profit);
  for (int digits = 2; digits <= 15; ++digits)
    if (ShownFixed(profit, digits) == target) return FormatGrouped(profit, digits);
  return FormatGeneral(profit);
}

}  // namespace varnelle
