/*
 * Tests the card's refresh cycle: board and candle blocks refreshing the portfolio, the pivot and
 * the profile charts. It also covers the gate that only a candle of the current minute passes, the
 * logging of cells that are not numbers, strategy selection, and the limits on the what-if date.
 * Reference feeds the analytics the card's board, price and moment through a separate
 * PortfolioHost. The expected numbers come from FillOptTable, MakeAgrTable and MakeExpPL run
 * directly over the same portfolio. The first test delivers the board over the loopback poke link,
 * as the terminal would, and waits until it arrives.
 */
#include <QCoreApplication>
#include <QTest>

#include "PokeClient.h"
#include "PokeProtocol.h"
#include "StrategyCardFixture.h"
#include "StrikeTable.h"
#include "TextEncoding.h"

namespace varnelle::card_test {
namespace {

// The card's inputs as the analytics see them, held apart from the card: the expected
// numbers are the analytics' own over the same board, price and moment.
struct Reference : PortfolioHost {
  // Holds a reference to the board, so the grid it was given must outlive this object.
  const StringGrid& board;
  ManualClock clock{kNow};
  double base = 0;
  explicit Reference(const StringGrid& b, double price) : board(b), base(price) {}

  const StringGrid& GridOptionDesk() const override { return board; }
  double PriceStep() const override { return 1; }
  double GetBaseValue(bool) const override { return base; }
  const Clock& GetClock() const override { return clock; }
  std::string BaName() const override { return "RI"; }
  int PriceDigits() const override { return 0; }
  double RubKoef() const override { return 1; }
  int DaysOfYear() const override { return 365; }
  double Rate() const override { return 0; }
  double ChartStep() const override { return 250; }
  bool ShowRuble() const override { return false; }
  bool SimulationMode() const override { return false; }
  DateTime SimulationCurrentTime() const override { return {}; }
  DateTime CurrentDate() const override { return kNow; }
  TMarketSession Session() const override { return {}; }
};

std::vector<double> Ys(const TChartSeries& series) {
  std::vector<double> ys;
  for (const TChartPoint& p : series) ys.push_back(p.Y);
  return ys;
}

class CardRefreshTest : public CardTest {
 protected:
  void SetUp() override {
    WriteDeltaPortfel();
    Open();
  }
  // Sends two candles, 12:44 at the given close and 12:43 at fifty less. Only the current-minute
  // candle may start a refresh, so the 12:44 close becomes the base price.
  void SendCandle(double close) {
    Deliver(owner.tables, kCandleTopic,
            {{std::string("Код"), std::string("Дата"), std::string("Время"), std::string("О"),
              std::string("М"), std::string("Н"), std::string("З"), std::string("В"),
              std::string("Мини")},
             Candle(20340515, 124400, close),
             Candle(20340515, 124300, close - 50)});
  }
};

TEST_F(CardRefreshTest, BoardAndCandleBlocksRefreshIntoTheAnalyticsNumbers) {
  // The board comes over the loopback link as the terminal would send it.
  owner.tables.SetDdeName("Varnelle");
  test_support::PokeClient client(owner.tables.Server()->ServerPort());
  // Each step checks the server's status reply before going on: the hello must be accepted before
  // the poke is sent.
  client.Send(poke::EncodeHello("Varnelle", ""));
  ASSERT_EQ(client.ReadStatus(), poke::kHelloAccepted);
  const TVariantTable board = Table(Board());
  XlTableWriter block(board.RowCount, board.ColCount);
  for (const Row& row : Board())
    for (const Variant& cell : row)
      std::holds_alternative<double>(cell) ? block.Float(std::get<double>(cell))
                                           : block.String(std::get<std::string>(cell));
  // The topic is converted to CP1251 before sending. The range R1C1:R4C18 covers the board's four
  // rows and eighteen columns.
  client.Send(poke::EncodePoke(Utf8ToCp1251(kBoardTopic), "R1C1:R4C18", block.Bytes()));
  ASSERT_EQ(client.ReadStatus(), poke::kPokeAcknowledged);
  // The poke is handled through the event loop, so the test waits up to 5 seconds for the board
  // grid to fill.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->GridOptionDesk().RowCount() == 4; }, 5000));

  SendCandle(100250);
  card->TimerMainTimer();

  ASSERT_TRUE(card->IsRefreshProcedurePerformed());
  EXPECT_EQ(card->GetBaseValue(false), 100250);
  // Strategy 0 shows the combination, here the one strategy that takes part.
  StringGrid expected(kPortfelColumns, 2, 0, 1);
  CopyGrid(card->GetStrategyManager()->GetTrader(1).GridPortfel, expected);
  Reference ref(card->GridOptionDesk(), 100250);
  // FillOptTable fills columns 8 to 15 of rows 1 to 3. These are compared cell by cell with the
  // card's grid.
  const TOptTableRec rec = FillOptTable(ref, expected, 365, 0, 0, true);
  EXPECT_EQ(card->GridPortfel().Cell(8, 1), "3 210");
  for (int row = 1; row <= 3; ++row)
    for (int col = 8; col <= 15; ++col)
      EXPECT_EQ(card->GridPortfel().Cell(col, row), expected.Cell(col, row)) << col << "," << row;
  EXPECT_EQ(card->GetOptTableRec().DeltaPlan, rec.DeltaPlan);
  EXPECT_EQ(card->GetOptTableRec().ProfitFact, rec.ProfitFact);
  // Only the summary's leading "D: " and the formatted fact delta are compared.
  EXPECT_EQ(card->View().Summary.substr(0, 3 + FormatGrouped(rec.DeltaFact, 2).size()),
            "D: " + FormatGrouped(rec.DeltaFact, 2));

  StringGrid pivot(kAgrColumnCount, 2, 0, 1);
  const DateTime whatIf = kNow + std::chrono::days(3);
  // The pivot is computed with the what-if date three days after now, as the card does.
  MakeAgrTable(ref, expected, pivot, "", Currency::FromInt(-1), vdToday, whatIf, 0, 0);
  ASSERT_EQ(card->GridPivot().RowCount(), pivot.RowCount());
  for (int row = 0; row < pivot.RowCount(); ++row)
    EXPECT_EQ(card->GridPivot().RowCells(row), pivot.RowCells(row)) << row;

  // The profile's middle is the midpoint of the strikes 100000 and 95000, which is 97500.
  const Currency middle = Currency::FromDouble((100000 + 95000) / 2.0);
  const Currency zoom = Currency::FromDouble(0.3);
  ProfileRequest request{
      .MiddleStrike = middle, .LeftZoom = zoom, .RightZoom = zoom, .WhatIfDate = whatIf};
  const TProfileSeries today = MakeExpPL(ref, expected, rec, request);
  request.Day = vdExpiration;
  const TProfileSeries atExpiry = MakeExpPL(ref, expected, rec, request);
  EXPECT_EQ(Ys(card->View().TodayProfile.PL), Ys(today.PL));
  EXPECT_EQ(Ys(card->View().TodayProfile.Delta), Ys(today.Delta));
  EXPECT_EQ(Ys(card->View().ExpProfile.PL), Ys(atExpiry.PL));
  EXPECT_FALSE(card->View().WhatIfProfile.PL.empty());
}

// A grid of a title row and one candle counts as no data yet.
TEST_F(CardRefreshTest, OnlyACandleOfTheCurrentMinuteRefreshes) {
  Deliver(owner.tables, kBoardTopic, Board());
  struct Case {
    const char* name;
    double day, time;
    bool refreshes;
  } cases[] = {
      {"yesterday", 20340514, 124400, false},
      {"an earlier minute", 20340515, 124300, false},
      {"the current minute", 20340515, 124400, true},
  };
  for (const Case& c : cases) {
    card->GridPortfel().SetCell(12, 1, "x");
    Deliver(owner.tables, kCandleTopic,
            {Candle(0, 0, 0), Candle(c.day, c.time, 101000), Candle(c.day, 120000, 101000)});
    card->TimerMainTimer();
    // Column 12 of row 1 is marked with "x" before each case. A refresh overwrites the mark, so
    // the mark shows whether the refresh ran.
    EXPECT_EQ(card->GridPortfel().Cell(12, 1) != "x", c.refreshes) << c.name;
  }
}

TEST_F(CardRefreshTest, ACandleCellThatIsNotANumberIsLoggedAndNothingRefreshes) {
  Deliver(owner.tables, kBoardTopic, Board());
  card->GridCandleSeries().SetRowCount(3);
  card->GridCandleSeries().SetColCount(9);
  // "сто" sits in column 6, a numeric column. The cycle logs "Таблица свечей" and stops before it
  // refreshes.
  card->GridCandleSeries().SetRowCells(1, {"RIM4", "20340515", "124400", "", "", "", "сто"});
  card->GridPortfel().SetCell(12, 1, "x");
  card->TimerMainTimer();
  EXPECT_EQ(card->GridPortfel().Cell(12, 1), "x");
  EXPECT_TRUE(LogHas("Таблица свечей"));
}

TEST_F(CardRefreshTest, APortfolioCellThatIsNotANumberIsLoggedAndTheCycleEnds) {
  Deliver(owner.tables, kBoardTopic, Board());
  // Column 6 holds the quantity. A word there is logged, yet the refresh still counts as
  // performed.
  card->GridPortfel().SetCell(6, 1, "десять");
  card->RefreshAll(true);
  EXPECT_TRUE(LogHas("Ошибка при расчете портфеля"));
  EXPECT_TRUE(card->IsRefreshProcedurePerformed());
}

TEST_F(CardRefreshTest, SelectingAStrategyShowsItsPortfolioAndGatesTheControls) {
  // Selecting strategy 1 also reports the id to the owner and enables the position and robot
  // controls. Strategy 0 disables both.
  card->SetSelectedTrader(1);
  EXPECT_EQ(card->GetActiveTraderId(), 1);
  EXPECT_EQ(owner.selectedId, 1);
  EXPECT_EQ(card->GridPortfel().RowCount(), 4);
  EXPECT_TRUE(card->View().PositionEditEnabled);
  // The last strategy of the list has its robots like any other.
  EXPECT_TRUE(card->View().RobotSwitchesEnabled);
  EXPECT_EQ(card->View().Caption, "Книга: Дельта");
  card->SetSelectedTrader(0);
  EXPECT_FALSE(card->View().PositionEditEnabled);
  EXPECT_FALSE(card->View().RobotSwitchesEnabled);
}

TEST_F(CardRefreshTest, WhatIfDateStaysBetweenTheStartOffsetAndTheNearestExpiration) {
  card->SetSelectedTrader(1);
  card->UpdateCharts();
  // The date is held between today plus 3 days (18 May) and the nearest expiration (15 June). With
  // force set, it resets to 18 May.
  const DateTime earliest = DateTime{MakeDate(2034, 5, 18)};  // today + 3 days
  const struct {
    const char* name;
    DateTime field;
    bool force;
    Date expected;
  } cases[] = {
      {"before the offset", DateTime{MakeDate(2034, 5, 16)}, false, MakeDate(2034, 5, 18)},
      {"inside", DateTime{MakeDate(2034, 6, 1)}, false, MakeDate(2034, 6, 1)},
      {"past the expiration", DateTime{MakeDate(2034, 7, 1)}, false, MakeDate(2034, 6, 15)},
      {"forced", DateTime{MakeDate(2034, 6, 1)}, true, MakeDate(2034, 5, 18)},
  };
  for (const auto& c : cases) {
    card->WhatIfDateChange(c.field);
    card->SetWhatIfDate(c.force);
    EXPECT_EQ(DateOf(card->View().WhatIfDate), c.expected) << c.name;
    EXPECT_EQ(card->GetActiveTrader()->FWhatIfDate, c.expected) << c.name;
  }
  // After the loop, strategy 0 holds the earliest date.
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(0).FWhatIfDate, DateOf(earliest));
}

}  // namespace
}  // namespace varnelle::card_test
