/*
 * Refreshes the valuation cells of the portfolio grid and totals the strategy's greeks and profit.
 * FillOptTable builds one TableContext for the refresh and then passes each active row to
 * FuturesRow or OptionRow; these write the row's cells and return a RowValue. AddRow weights that
 * value by the planned and the executed quantity. After the loop, SetGammaFactors derives the
 * gamma factors and Nv, and InRubles can rescale the money totals. FindBoardRow locates a contract
 * on the option board by exact text match; it serves both the valuation and GetOptPrice.
 */
#include "OptTable.h"

#include <cmath>
#include <optional>

#include "ExpDays.h"
#include "NumberFormat.h"
#include "OptionPricing.h"
#include "PortfolioCells.h"
#include "ShownNumber.h"
#include "StringUtils.h"

namespace varnelle {

namespace {

// Precision argument shared by the written cells and ShownFixed, so the model reads back exactly
// what the cell shows; gamma cells use the wider one.
constexpr int kCellPrecision = 7;
constexpr int kGammaPrecision = 15;
constexpr double kNvFactor = 19.1;  // the desk's figure, not the root of 365

std::string TwoDecimals(double value) {
  return FormatGrouped(value, 2, kCellPrecision);
}

// What every row of one refresh shares.
struct TableContext {
  const PortfolioHost& card;
  // Underlying price, fed to every BlackCalculator and later to the gamma factors.
  Currency F;
  Currency rate;
  int daysPerYear;
  double hvOffset;
  int priceDigits;
  // Points-to-rubles multiplier, applied to the ruble price cell and, on request, to the totals.
  double rubKoef;
  TMarketSession session;
  // One moment for the whole refresh, so every row counts its days from the same instant.
  DateTime now;
};

// A processed row: per-contract greeks, its prices and its two quantities.
struct RowValue {
  // Per-contract values; the quantities multiply them only when written or totalled.
  double delta = 0, gamma = 0, vega = 0, theta = 0;
  double price = 0, open = 0;
  double profitScale = 1;  // a mini futures point is worth ten of its price
  // Planned quantity from column 6, executed quantity from column 16.
  int nPlan = 0, nFact = 0;
};

void ReadQuantities(const StringGrid& Sg, int row, RowValue& v) {
  v.nPlan = StringToInt(Sg.Cell(pcQtty, row));
  v.nFact = StringToInt(Sg.Cell(pcQttyFact, row));
}

// Cells show only planned-quantity greeks; the executed ones exist only in the totals.
void WriteGreeks(StringGrid& Sg, int row, const RowValue& v) {
  Sg.SetCell(pcDelta, row, TwoDecimals(v.nPlan * v.delta));
  Sg.SetCell(pcGamma, row, FormatGrouped(v.nPlan * v.gamma, 2, kGammaPrecision));
  Sg.SetCell(pcVega, row, TwoDecimals(v.nPlan * v.vega));
  Sg.SetCell(pcTheta, row, TwoDecimals(v.nPlan * v.theta));
}

std::optional<RowValue> OptionRow(const TableContext& c, StringGrid& Sg, int row) {
  const int boardRow = PortfelBoardRow(c.card, Sg, row);
  // Returned before the first SetCell, which is why a row missing from the board stays untouched.
  if (boardRow < 0) return std::nullopt;
  const std::string strike = WithoutSpaces(Sg.Cell(pcStrike, row));
  const std::string date = Sg.Cell(pcExpDate, row);
  const std::string& type = Sg.Cell(pcOptType, row);
  // PortfelBoardRow has already limited type to Call or Put, so anything other than Call here is
  // Put.
  const TPaper paper = type == kCallType ? pCallOption : pPutOption;
  const StringGrid& board = c.card.GridOptionDesk();
  const double price =
      StringToFloat(board.Cell((paper == pCallOption ? kCallColumns : kPutColumns).teor, boardRow));
  Sg.SetCell(pcPrice, row, FormatGrouped(price, c.priceDigits, kCellPrecision));
  Sg.SetCell(pcRubPrice, row, TwoDecimals(c.rubKoef * price));
  const double volaty = StringToFloat(board.Cell(VolCol, boardRow));
  Sg.SetCell(pcVolaty, row, TwoDecimals(volaty));
  const double days = GetExpDays(date, c.session, c.now);
  Sg.SetCell(pcDays, row, TwoDecimals(days));

  // The model sees what the cells hold: volatility and days at two decimals, the price at
  // the instrument's digits.
  RowValue v;
  ReadQuantities(Sg, row, v);
  v.price = ShownFixed(price, c.priceDigits, kCellPrecision);
  // A board volatility of 23.456 is shown as 23.46; with an offset of 1.5 the model gets 24.96.
  const Currency vol = ToFixed(ShownFixed(volaty, 2, kCellPrecision) + c.hvOffset);
  const BlackCalculator model(c.F, ToFixed(StringToFloat(strike)), vol,
                              ToFixed(ShownFixed(days, 2, kCellPrecision)), c.rate, c.daysPerYear);
  v.delta = model.Delta(paper);
  v.gamma = model.Gamma(paper);
  v.vega = model.Vega(paper);
  // Theta is computed from the price as the cell shows it, converted to fixed point.
  v.theta = model.Theta(ToFixed(v.price), paper);
  v.open = StringToFloat(Sg.Cell(pcOpenPrice, row));
  WriteGreeks(Sg, row, v);
  return v;
}

RowValue FuturesRow(const TableContext& c, StringGrid& Sg, int row) {
  // A code starting with "RM" marks a mini futures: its base value comes from GetBaseValue(true),
  // its ruble price is ten times larger, its delta is 0.1 and its profit is scaled by 10.
  const bool mini = std::string_view(Sg.Cell(pcCode, row)).substr(0, 2) == "RM";
  const double base = c.card.GetBaseValue(mini);
  Sg.SetCell(pcPrice, row, FormatGeneral(base));
  Sg.SetCell(pcRubPrice, row, TwoDecimals(mini ? c.rubKoef * 10 * base : c.rubKoef * base));
  // CellNumber reads this "-" as 0 wherever the column is summed.
  Sg.SetCell(pcVolaty, row, std::string(kNoStrike));
  Sg.SetCell(pcDays, row, TwoDecimals(GetExpDays(Sg.Cell(pcExpDate, row), c.session, c.now)));

  RowValue v;
  ReadQuantities(Sg, row, v);
  v.price = ShownGeneral(base);
  v.open = StringToFloat(Sg.Cell(pcOpenPrice, row));
  v.delta = mini ? 0.1 : 1;
  v.profitScale = mini ? 10 : 1;
  WriteGreeks(Sg, row, v);
  return v;
}

void AddRow(TOptTableRec& rec, const RowValue& v) {
  rec.DeltaPlan += v.nPlan * v.delta;
  rec.GammaPlan += v.nPlan * v.gamma;
  rec.VegaPlan += v.nPlan * v.vega;
  rec.ThetaPlan += v.nPlan * v.theta;
  // Three contracts priced at 120 and opened at 100 with a scale of 10 add 3 × 20 × 10 = 600.
  rec.ProfitPlan += v.nPlan * (v.price - v.open) * v.profitScale;
  rec.DeltaFact += v.nFact * v.delta;
  rec.GammaFact += v.nFact * v.gamma;
  rec.VegaFact += v.nFact * v.vega;
  rec.ThetaFact += v.nFact * v.theta;
  rec.ProfitFact += v.nFact * (v.price - v.open) * v.profitScale;
}

// (100 / F) * sqrt(-2 theta / (gamma / 1000)); empty on an arithmetic failure: a zero
// price, gamma and theta of one sign.
std::optional<double> GammaFactor(double F, double gamma, double theta) {
  // A flat gamma yields a factor of 0 instead of a failure, so the later factors still get
  // computed.
  if (gamma == 0) return 0.0;
  // Gamma is per 1000 points: theta −50 with gamma 2 gives 100 / 0.002 = 50000, whose root 223.6
  // times 100 / 100000 gives 0.2236.
  const double radicand = -2 * theta / (gamma / 1000);
  const double factor = 100 / F * std::sqrt(radicand);
  // A zero F makes the factor infinite, and a negative or NaN radicand fails the comparison;
  // either case reports failure.
  if (F == 0 || !(radicand >= 0) || !std::isfinite(factor)) return std::nullopt;
  return factor;
}

// One failure ends the whole step: that factor and every one after it stay 0, so a failed
// planned factor leaves the executed one and both Nv at 0 as well.
void SetGammaFactors(TOptTableRec& rec, double F) {
  const std::optional<double> plan = GammaFactor(F, rec.GammaPlan, rec.ThetaPlan);
  if (!plan) return;
  rec.GammaFactorPlan = *plan;
  const std::optional<double> fact = GammaFactor(F, rec.GammaFact, rec.ThetaFact);
  if (!fact) return;
  rec.GammaFactorFact = *fact;
  // Nv is set only once both factors have succeeded.
  rec.NvPlan = rec.GammaFactorPlan * kNvFactor;
  rec.NvFact = rec.GammaFactorFact * kNvFactor;
}

void InRubles(TOptTableRec& rec, double rubKoef) {
  rec.VegaPlan *= rubKoef;
  rec.ThetaPlan *= rubKoef;
  rec.ProfitPlan *= rubKoef;
  rec.VegaFact *= rubKoef;
  rec.ThetaFact *= rubKoef;
  rec.ProfitFact *= rubKoef;
}

}  // namespace

TOptTableRec FillOptTable(const PortfolioHost& card, StringGrid& Sg, int DaysPerYear, double Rate,
                          double HvVolatyOffset, bool AllowRuble) {
  const Currency F = GetBasePrice(card, card.BaName());
  const TableContext c{card,           F,
                       ToFixed(Rate),  DaysPerYear,
                       HvVolatyOffset, card.PriceDigits(),
                       card.RubKoef(), card.Session(),
                       CardNow(card)};
  // A damaged file may have left the grid narrower than its layout.
  if (Sg.ColCount() < kPortfelColumnCount) Sg.SetColCount(kPortfelColumnCount);
  TOptTableRec rec;
  const GridUpdate batch(Sg);
  for (int row = 1; row < Sg.RowCount(); ++row) {
    // Inactive rows are neither written nor totalled.
    if (Sg.Cell(pcActive, row) != "1") continue;
    const std::string& kind = Sg.Cell(pcKind, row);
    // A kind text other than these two is skipped.
    if (kind == kFuturesKind) {
      AddRow(rec, FuturesRow(c, Sg, row));
    } else if (kind == kOptionKind) {
      if (const std::optional<RowValue> v = OptionRow(c, Sg, row)) AddRow(rec, *v);
    }
  }
  SetGammaFactors(rec, F.ToDouble());
  // Rubles require both the caller's permission and the card's check box.
  if (AllowRuble && card.ShowRuble()) InRubles(rec, c.rubKoef);
  return rec;
}

int PortfelBoardRow(const PortfolioHost& card, const StringGrid& Sg, int row) {
  const std::string& type = Sg.Cell(pcOptType, row);
  // Any other type returns −1 without searching the board.
  if (type != kCallType && type != kPutType) return -1;
  return FindBoardRow(card, WithoutSpaces(Sg.Cell(pcStrike, row)), Sg.Cell(pcExpDate, row));
}

int FindBoardRow(const PortfolioHost& card, std::string_view strike, std::string_view expDate) {
  const StringGrid& board = card.GridOptionDesk();
  const int strikeCol = card.StrikeCol(), expCol = card.ExpCol();
  for (int row = 1; row < board.RowCount(); ++row)
    if (board.Cell(strikeCol, row) == strike && board.Cell(expCol, row) == expDate) return row;
  return -1;
}

std::string GetOptPrice(const PortfolioHost& card, std::string_view PosType,
                        std::string_view OptType, std::string_view OptStrike,
                        std::string_view OptExpDate, int OptQtty) {
  const bool call = OptType == kCallType;
  // Futures and unknown types are priced "0".
  if (PosType != kOptionKind || (!call && OptType != kPutType)) return "0";
  const int row = FindBoardRow(card, OptStrike, OptExpDate);
  if (row < 0) return "0";
  const BoardSideColumns& side = call ? kCallColumns : kPutColumns;
  int col = side.teor;
  // A replay fills at the quotes: a purchase pays the offer, a sale gets the bid.
  if (card.SimulationMode()) col = OptQtty > 0 ? side.offer : side.bid;
  return card.GridOptionDesk().Cell(col, row);
}

}  // namespace varnelle
