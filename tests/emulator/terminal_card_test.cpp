/*
 * Drives an emulator Terminal into a strategy card over a loopback link to the owner's table
 * server and checks what the card's grids show. SetUp points the terminal's client at that
 * server's port, starts the terminal at kNow and, before Open, writes the demo portfolio of the
 * terminal's own model as Дельта.txt, so the card opens holding those contracts. Each test waits
 * on the Qt event loop with RunUntil until the poked blocks have landed, then compares the grids
 * with terminal->Model(0).
 */
#include <QTest>
#include <set>

#include "DemoFiles.h"
#include "StrategyCardFixture.h"
#include "StringUtils.h"
#include "Terminal.h"

// The emulator's terminal over a real loopback link into a strategy card opened from files.
namespace varnelle::card_test {
namespace {

using emulator::ClientPosition;
using emulator::Terminal;

// The upper bound for each wait; qWaitFor returns false when it runs out, so a missing poke fails
// an ASSERT instead of hanging the run.
constexpr int kHangGuardMs = 60000;

class TerminalCardTest : public CardTest {
 protected:
  void SetUp() override {
    owner.tables.SetDdeName("Varnelle");
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    emulator::ClientOptions link;
    // The server was opened by the fixture, so the terminal connects to whatever port it took.
    link.port = owner.tables.Server()->ServerPort();
    terminal = std::make_unique<Terminal>(std::vector{ri}, 11, 1, link,
                                          [this](const std::string& l) { log.push_back(l); });
    terminal->Start(kNow);
    std::vector<std::vector<std::string>> rows;
    for (const ClientPosition& p : emulator::DemoPortfolio(terminal->Model(0))) {
      std::vector<std::string> row = emulator::PortfelRow(p);
      // Only the first eight fields of each demo row are written to the file.
      rows.emplace_back(row.begin(), row.begin() + 8);
    }
    WritePortfel("Дельта.txt", rows);
    Open();
  }

  template <typename Done>
  bool RunUntil(Done done) {
    return QTest::qWaitFor(done, kHangGuardMs);
  }

  // The option desk grid has one title row on top, so a full board shows BoardLines() + 1 rows.
  int BoardLines() const { return static_cast<int>(terminal->Model(0).Board().size()); }

  std::vector<std::string> log;
  std::unique_ptr<Terminal> terminal;
};

TEST_F(TerminalCardTest, TheWholeTablesFillTheCardSortedAndTheDemoPortfolioGetsGreeks) {
  const StringGrid& board = card->GridOptionDesk();
  ASSERT_TRUE(RunUntil([&] { return board.RowCount() == BoardLines() + 1; }));
  std::set<std::pair<double, std::string>> expected, shown;
  for (const emulator::BoardLine& l : terminal->Model(0).Board())
    expected.insert({l.strike, l.callCode});
  double previous = 0;
  // Column 6 holds the strike and column 16 the call code; the pairs are compared as sets, and row
  // order is checked separately by requiring strikes never to fall.
  for (int r = 1; r < board.RowCount(); ++r) {
    const double strike = StringToFloat(board.Cell(6, r));
    EXPECT_GE(strike, previous) << r;
    previous = strike;
    shown.insert({strike, board.Cell(16, r)});
  }
  EXPECT_EQ(shown, expected);

  StringGrid& candles = card->GridCandleSeries();
  ASSERT_TRUE(RunUntil([&] { return candles.RowCount() > 100; }));
  EXPECT_EQ(candles.Cell(1, 1), "20340515");
  EXPECT_EQ(candles.Cell(2, 1), "124400");

  // Fires the card's main timer directly instead of waiting for it; non-zero greeks show that the
  // demo positions were matched to board lines.
  card->TimerMainTimer();
  ASSERT_TRUE(card->IsRefreshProcedurePerformed());
  const TOptTableRec& greeks = card->GetOptTableRec();
  EXPECT_NE(greeks.DeltaFact, 0);
  EXPECT_NE(greeks.GammaFact, 0);
  EXPECT_NE(greeks.VegaFact, 0);
  EXPECT_NE(greeks.ThetaFact, 0);
}

TEST_F(TerminalCardTest, ANewMinuteShiftsTheCandlesAndChangedLinesAreRewrittenInPlace) {
  const StringGrid& board = card->GridOptionDesk();
  StringGrid& candles = card->GridCandleSeries();
  ASSERT_TRUE(RunUntil([&] { return candles.RowCount() > 100; }));
  ASSERT_EQ(board.RowCount(), BoardLines() + 1);
  // The row order before the step, so the last check can show changed lines were rewritten in
  // their own rows and not re-sorted.
  const std::vector<std::string> codes = [&] {
    std::vector<std::string> c;
    for (int r = 1; r < board.RowCount(); ++r) c.push_back(board.Cell(16, r));
    return c;
  }();
  const std::string oldClose = candles.Cell(6, 1);

  const DateTime next = kNow + std::chrono::seconds(60);
  owner.clock.Set(next);
  terminal->Step(next, 600);  // ten market minutes: every line moves
  // The new 12:45 candle takes row 1, and the 12:44 candle moves down to row 2 with its close in
  // column 6 unchanged.
  ASSERT_TRUE(RunUntil([&] { return candles.Cell(2, 1) == "124500"; }));
  EXPECT_EQ(candles.Cell(2, 2), "124400");
  EXPECT_EQ(candles.Cell(6, 2), oldClose);

  const emulator::MarketModel& model = terminal->Model(0);
  const emulator::BoardLine& line = model.Board().front();
  int row = 0;
  for (int r = 1; r < board.RowCount(); ++r)
    if (board.Cell(16, r) == line.callCode) row = r;
  ASSERT_GT(row, 0);
  // Waits until the row holding the front board line's call shows the model's new theoretical
  // price after the ten-minute step.
  ASSERT_TRUE(RunUntil([&] { return StringToFloat(board.Cell(2, row)) == line.callTeor; }));
  EXPECT_EQ(StringToFloat(board.Cell(9, row)), line.putTeor);
  for (int r = 1; r < board.RowCount(); ++r) EXPECT_EQ(board.Cell(16, r), codes[r - 1]);
}

// "Закрыть все" and "Открыть все" while the terminal exports: the card opened again starts
// with empty tables, and the terminal, which sends only what changes, is asked for them
// whole, so the card does not wait for the next minute's candle table.
TEST_F(TerminalCardTest, ACardOpenedAgainGetsTheWholeTablesWithoutWaitingForANewMinute) {
  // A pointer, not a reference: the card is replaced below and its grid goes with it.
  StringGrid* candles = &card->GridCandleSeries();
  ASSERT_TRUE(RunUntil([&] { return candles->RowCount() > 100; }));
  card->Close();
  // Changes made while the card is closed; the terminal still sends them.
  for (int i = 1; i <= 3; ++i) terminal->Step(kNow + std::chrono::seconds(i), 1);
  // No block may still be waiting for an answer when the card is opened again.
  ASSERT_TRUE(RunUntil([&] { return terminal->Client().Outstanding() == 0; }));

  // Destroys the closed card; the new card's grids start empty.
  card = std::make_unique<TStrategyItem>(owner);
  Open();
  candles = &card->GridCandleSeries();
  const StringGrid& board = card->GridOptionDesk();
  EXPECT_TRUE(RunUntil([&] { return candles->RowCount() > 100; }));
  // The full candle table arrived while the minute was still 12:44.
  EXPECT_EQ(candles->Cell(2, 1), "124400");
  EXPECT_EQ(board.RowCount(), BoardLines() + 1);
  // Changes of the same minute now land on a whole table.
  const DateTime later = kNow + std::chrono::seconds(10);
  owner.clock.Set(later);
  terminal->Step(later, 30);
  // The same-minute change reaches the card and is applied without the processing error appearing
  // in the log.
  ASSERT_TRUE(RunUntil([&] { return card->DtCandlesDde() == later; }));
  EXPECT_FALSE(LogHas("Ошибка при получении и обработке данных"));
}

}  // namespace
}  // namespace varnelle::card_test
