#include "PortfolioCompression.h"

#include <gtest/gtest.h>

#include <vector>

#include "AnalyticsCard.h"
#include "CommonLibUnt.h"

namespace varnelle {
namespace {

using namespace analytics_test;
using Cells = std::vector<std::string>;

// The call at 120 000 is worth 120 on the board; the underlying stands at 100 000.
struct CompressionCard : AnalyticsCard {
  CompressionCard() {
    AddBoardLine(*this, {"120000", kExpiry, "110", "130", "120", "20000", "20040", "20020", "25"});
    FillTestBoard(*this);
  }
};

// An option position with its exchange code as the board gives it.
Position Held(const std::string& type, const std::string& strike, std::string qtty,
              std::string open) {
  Position p = Option(type, strike, std::move(qtty), std::move(open));
  p.code = "RI" + WithoutSpaces(strike) + (type == "Call" ? "BF4" : "BR4");
  return p;
}

Position Call120(std::string qtty, std::string open, std::string group = "0") {
  Position p = Held("Call", "120 000", std::move(qtty), std::move(open));
  p.group = std::move(group);
  return p;
}

TPackResult Pack(const AnalyticsCard& card, const std::vector<Position>& rows, bool zero = false) {
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  portfel.SetRowCells(0, {"", "Инструмент"});
  FillPortfel(portfel, rows);
  return PackPortfel(card, portfel, {.BasePrefix = "RI", .HedgerExpDate = kExpiry, .Zero = zero});
}

// Columns 0-7 and 16-18: what a position is, leaving out what the refresh rewrites.
Cells Kept(const StringGrid& g, int row) {
  Cells cells;
  for (const int col : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18}) cells.push_back(g.Cell(col, row));
  return cells;
}

std::vector<Cells> Positions(const StringGrid& g) {
  std::vector<Cells> rows;
  for (int row = 1; row < g.RowCount(); ++row) rows.push_back(Kept(g, row));
  return rows;
}

const Cells kCarrierLong = {"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "1", "0,00", "1", "0", "0"};
Cells CarrierShort(const std::string& price) {
  return {"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "-1", price, "-1", "0", "0"};
}
Cells CallRow(const std::string& qtty, const std::string& price, const std::string& group = "0") {
  return {"1", "Опцион", "Call", "120 000", kExpiry, "RI120000BF4", qtty, price, qtty, "0", group};
}

// Bought 2 at 100, sold 1 at 150, all executed, the call now at 120: the profit is
// 2 x (120 - 100) + (-1) x (120 - 150) = 70, and one call is still held.
TEST(PackPortfel, CarriesTheExecutedProfitAndKeepsTheNetPositionAtTheCurrentPrice) {
  const CompressionCard card;
  const TPackResult packed = Pack(card, {Call120("2", "100"), Call120("-1", "150")});
  ASSERT_EQ(packed.Refusal, "");
  ASSERT_TRUE(packed.Portfel);
  EXPECT_DOUBLE_EQ(packed.CarriedProfit, 70);
  EXPECT_EQ(Positions(*packed.Portfel),
            (std::vector<Cells>{kCarrierLong, CarrierShort("70,00"), CallRow("1", "120")}));
  EXPECT_EQ(packed.Portfel->Cell(1, 0), "Инструмент");
  EXPECT_EQ(packed.Portfel->ColCount(), kPortfelColumnCount);

  // Zeroing writes the 70 off: only the call is left.
  const TPackResult zeroed = Pack(card, {Call120("2", "100"), Call120("-1", "150")}, true);
  ASSERT_TRUE(zeroed.Portfel);
  EXPECT_DOUBLE_EQ(zeroed.CarriedProfit, 70);
  EXPECT_EQ(Positions(*zeroed.Portfel), (std::vector<Cells>{CallRow("1", "120")}));
}

// Bought 2 at 100 and sold 2 at 150: nothing is held, 2 x 20 + 2 x 30 = 100 was earned.
TEST(PackPortfel, AFullyClosedContractLeaves) {
  const CompressionCard card;
  const TPackResult packed = Pack(card, {Call120("2", "100"), Call120("-2", "150")});
  ASSERT_TRUE(packed.Portfel);
  EXPECT_EQ(Positions(*packed.Portfel), (std::vector<Cells>{kCarrierLong, CarrierShort("100,00")}));

  // Zeroed, the portfolio is empty and keeps its title row.
  const TPackResult zeroed = Pack(card, {Call120("2", "100"), Call120("-2", "150")}, true);
  ASSERT_TRUE(zeroed.Portfel);
  ASSERT_EQ(zeroed.Portfel->RowCount(), 2);
  EXPECT_EQ(zeroed.Portfel->Cell(1, 0), "Инструмент");
  EXPECT_EQ(Kept(*zeroed.Portfel, 1), Cells(11));
}

TEST(PackPortfel, RefusedWhilePositionsAreUnfinished) {
  const CompressionCard card;
  Position unfinished = Call120("3", "100");
  unfinished.fact = "1";
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(portfel, {Call120("1", "100"), unfinished});
  portfel.SetCell(pcBalance, 2, "2");
  const std::string before = GridFileText(portfel);
  for (const bool zero : {false, true}) {
    const TPackResult r =
        PackPortfel(card, portfel, {.BasePrefix = "RI", .HedgerExpDate = kExpiry, .Zero = zero});
    EXPECT_EQ(r.Refusal, zero ? "Обнуление портфеля нельзя выполнить, т.к. в нем есть "
                                "незавершенные позиции!"
                              : "Сжатие портфеля нельзя выполнить, т.к. в нем есть "
                                "незавершенные позиции!");
    EXPECT_FALSE(r.Portfel);
  }
  EXPECT_EQ(GridFileText(portfel), before);

  // A balance cell that says "0" over a plan of 3 with 1 executed is still unfinished, and a
  // switched-off row counts as well.
  portfel.SetCell(pcBalance, 2, "0");
  EXPECT_TRUE(HasUnfinishedPositions(portfel));
  portfel.SetCell(pcQttyFact, 2, "3");
  EXPECT_FALSE(HasUnfinishedPositions(portfel));
  portfel.SetCell(pcActive, 2, "0");
  portfel.SetCell(pcBalance, 2, "2");
  EXPECT_TRUE(HasUnfinishedPositions(portfel));
}

// A switched-off row (bought 9 at 50) neither joins the held call nor adds its 9 x 70.
TEST(PackPortfel, SwitchedOffRowsStayAsTheyWereAndCountNothing) {
  const CompressionCard card;
  Position off = Call120("9", "50");
  off.active = "0";
  const TPackResult packed = Pack(card, {Call120("1", "100"), off, Call120("1", "110")});
  ASSERT_TRUE(packed.Portfel);
  EXPECT_DOUBLE_EQ(packed.CarriedProfit, 30);
  EXPECT_EQ(Positions(*packed.Portfel),
            (std::vector<Cells>{kCarrierLong,
                                CarrierShort("30,00"),
                                CallRow("2", "120"),
                                {"0", "Опцион", "Call", "120 000", kExpiry, "RI120000BF4", "9",
                                 "50", "9", "0", "0"}}));
  // The switched-off row is kept whole, the cells the refresh writes included.
  EXPECT_EQ(packed.Portfel->Cell(pcPrice, 4), "");
}

TEST(PackPortfel, RowsMergeOnlyWithinTheirGroup) {
  const CompressionCard card;
  const TPackResult packed =
      Pack(card, {Call120("1", "100", "0"), Call120("1", "110", "2"), Call120("1", "90", "")});
  ASSERT_TRUE(packed.Portfel);
  // 20 + 10 + 30; the older file's empty group is group 0.
  EXPECT_DOUBLE_EQ(packed.CarriedProfit, 60);
  EXPECT_EQ(Positions(*packed.Portfel),
            (std::vector<Cells>{kCarrierLong, CarrierShort("60,00"), CallRow("2", "120", "0"),
                                CallRow("1", "120", "2")}));
}

// Options the board no longer lists keep what they earned: the call at its last current
// price 250 (2 x (250 - 100) = 300), the put of strike 130 000 that never had a price at
// its intrinsic value 30 000 at the underlying 100 000 (30 000 - 29 000 = 1 000).
TEST(PackPortfel, OptionsOffTheBoardKeepTheirProfit) {
  const CompressionCard card;
  StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
  FillPortfel(portfel, {Held("Call", "140 000", "2", "100"), Held("Put", "130 000", "1", "29 000"),
                        Call120("1", "100")});
  portfel.SetCell(pcPrice, 1, "250");
  const TPackResult packed =
      PackPortfel(card, portfel, {.BasePrefix = "RI", .HedgerExpDate = kExpiry});
  ASSERT_EQ(packed.Refusal, "");
  EXPECT_DOUBLE_EQ(packed.CarriedProfit, 300 + 1000 + 20);
  const StringGrid& g = *packed.Portfel;
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(pcCode, 3), "RI140000BF4");
  EXPECT_EQ(g.Cell(pcOpenPrice, 3), "250");
  EXPECT_EQ(g.Cell(pcQtty, 3), "2");
  EXPECT_EQ(g.Cell(pcCode, 4), "RI130000BR4");
  EXPECT_EQ(g.Cell(pcOpenPrice, 4), "30 000");
  EXPECT_EQ(g.Cell(pcPrice, 4), "30 000");
}

// The earlier carriers merge to nothing; their 1 234 567,89 comes back whole.
TEST(PackPortfel, TheCarriedProfitIsNotCut) {
  const CompressionCard card;
  const TPackResult packed =
      Pack(card, {Futures("RIM4", "1", "0,00"), Futures("RIM4", "-1", "1 234 567,89")});
  ASSERT_TRUE(packed.Portfel);
  EXPECT_EQ(Positions(*packed.Portfel),
            (std::vector<Cells>{kCarrierLong, CarrierShort("1 234 567,89")}));
}

TEST(PackPortfel, CarriedProfitText) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0,00"},
      {70, "70,00"},
      {1234567.89, "1 234 567,89"},
      {-5.5, "-5,50"},
      {0.0125, "0,0125"},
      {0.1 + 0.2, "0,30"},
      {123456789012.34, "123 456 789 012,34"}};
  for (const auto& [profit, text] : cases) EXPECT_EQ(CarriedProfitText(profit), text) << profit;
}

TEST(PackPortfel, RefusedWithoutWhatItNeeds) {
  struct Case {
    std::string name;
    double base;
    std::string series;
    std::string open;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"no underlying price", 0, kExpiry, "100",
       "Сжатие портфеля нельзя выполнить: нет цены базового актива"},
      {"no hedger series", 100000, "", "100",
       "Сжатие портфеля нельзя выполнить: не выбрана серия фьючерса дельта-хеджера"},
      {"an opening price that is no number", 100000, kExpiry, "1O0",
       "Сжатие портфеля нельзя выполнить: "}};
  for (const Case& c : cases) {
    CompressionCard card;
    card.base = c.base;
    StringGrid portfel(kPortfelColumnCount, 2, 0, 1);
    FillPortfel(portfel, {Call120("1", c.open)});
    const TPackResult r =
        PackPortfel(card, portfel, {.BasePrefix = "RI", .HedgerExpDate = c.series});
    EXPECT_TRUE(r.Refusal.starts_with(c.refusal)) << c.name << ": " << r.Refusal;
    EXPECT_NE(r.Refusal, "") << c.name;
    EXPECT_FALSE(r.Portfel) << c.name;
  }
}

}  // namespace
}  // namespace varnelle
