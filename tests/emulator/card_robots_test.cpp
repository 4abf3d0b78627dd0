#include <QTest>
#include <cmath>
#include <filesystem>

#include "NumberFormat.h"
#include "StrategyCardFixture.h"
#include "StringUtils.h"
#include "Terminal.h"
#include "TerminalFolder.h"

// The card's market maker against the emulated terminal over loopback: the terminal's board
// and candles move (thirty times faster than life, so that the market reaches the quote
// within the test), its exchange fills the robot's orders against its own quotes, five lots
// at a time, and the order and trade tables come back through the card's topics.
namespace varnelle::card_test {
namespace {

using namespace std::chrono_literals;

constexpr int kHangGuardMs = 20000;
constexpr int kMaxSteps = 400;

class CardRobotsE2ETest : public CardTest {
 protected:
  void SetUp() override {
    owner.tables.SetDdeName("Varnelle");
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    emulator::ClientOptions link;
    link.port = owner.tables.Server()->ServerPort();
    terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 5, 30, link,
                                                    [](const std::string&) {});
    terminal->Start(kNow);
    terminal->StartTrading({terminalFolder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
    owner.terminal = {.TerminalConnect = true,
                      .ConnectionType = 1,
                      .SendTransantion = true,
                      .TerminalPath = terminalFolder.Path().string(),
                      .AccountForts = "SPBFUT00CAS"};
    call = AtTheMoneyCall();
    WritePlannedCall();
    Open();
    ASSERT_TRUE(card->GetTransanctionManager()->InitStatus());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return card->GetTransanctionManager()->OrderTableArrived() &&
                 card->GridOptionDesk().RowCount() > 2 && card->GridCandleSeries().RowCount() > 2;
        },
        kHangGuardMs));
    card->SetSelectedTrader(1);
    card->GetStrategyManager()->GetTrader(1).MarketMakerParams = {
        .FActive = 1, .FDeviation = 3, .FLimit = 50, .FTimeOut = 5, .FTimeIn = 1, .FAlgo = 0};
  }
  void TearDown() override { card->Close(); }

  std::string AtTheMoneyCall() {
    const emulator::MarketModel& model = terminal->Model(0);
    const emulator::BoardLine* best = nullptr;
    for (const emulator::BoardLine& l : model.Board())
      if (best == nullptr ||
          std::abs(l.strike - model.Price()) < std::abs(best->strike - model.Price()))
        best = &l;
    strike = best->strike;
    expiry = best->expDate;
    return best->callCode;
  }
  void WritePlannedCall() {
    std::filesystem::create_directories(Folder());
    StringGrid grid(kPortfelColumns, 2, 0, 1);
    SetGridColTitles(grid);
    std::vector<std::string> cells = {
        "1", "Опцион", "Call", FormatInt(static_cast<long long>(strike)), expiry, call, "10", "0"};
    cells.resize(kPortfelColumns);
    cells[16] = "0";
    cells[17] = "10";
    cells[18] = "0";
    grid.SetRowCells(1, cells);
    SaveStringGrid(grid, File("Дельта.txt"));
  }
  // Ten seconds of market, the card's refresh and the send ticks, then the pokes.
  void Step() {
    now = now + std::chrono::seconds(10);
    terminal->Step(now, 10);
    owner.clock.Set(now);
    QTest::qWait(20);
    card->RefreshAll(false);
    for (int i = 0; i < 3; ++i) owner.clock.Advance(200ms);
    terminal->ReadTransFile();
    QTest::qWait(20);
  }
  int ActiveAtTheExchange() const {
    int active = 0;
    for (const emulator::ExchangeOrder& o : terminal->TheExchange()->Orders())
      if (o.secCode == call && o.state == "Активна") ++active;
    return active;
  }
  std::string Cell(int col) const { return card->GridPortfel().Cell(col, 1); }

  test_support::TempFolder terminalFolder;
  std::unique_ptr<emulator::Terminal> terminal;
  DateTime now = kNow;
  std::string call, expiry;
  double strike = 0;
};

TEST_F(CardRobotsE2ETest, APlannedLongCallOfTenIsQuotedFilledInPartsAndEndsWithTheTradesPrice) {
  int mostActive = 0;
  int steps = 0;
  for (; steps < kMaxSteps && Cell(16) != "10"; ++steps) {
    Step();
    mostActive = std::max(mostActive, ActiveAtTheExchange());
  }
  ASSERT_EQ(Cell(16), "10") << "after " << steps << " steps";
  // Let the last tables settle: nothing more goes out for a finished position.
  for (int i = 0; i < 5; ++i) Step();

  EXPECT_EQ(Cell(16), "10");
  EXPECT_EQ(Cell(17), "0");
  EXPECT_LE(mostActive, 1) << "two live orders for one position";
  double volume = 0;
  int bought = 0;
  for (const emulator::ExchangeTrade& t : terminal->TheExchange()->Trades()) {
    ASSERT_EQ(t.secCode, call);
    ASSERT_TRUE(t.buy);
    volume += t.price * t.qtty;
    bought += t.qtty;
  }
  EXPECT_EQ(bought, 10);
  // Five lots stand at the ask: the ten came in parts.
  EXPECT_GE(terminal->TheExchange()->Trades().size(), 2u);
  // The market ran away from the first quotes: they were removed and quoted anew.
  EXPECT_GE(terminal->TheExchange()->Orders().size(), 2u);
  // The opening price is the trades' average even when the trade table comes after the
  // order table says the order is done.
  EXPECT_NEAR(StringToFloat(Cell(7)), volume / bought, 1e-4);
  // The portfolio file holds the fills.
  StringGrid saved(kPortfelColumns, 2, 0, 1);
  LoadStringGrid(saved, File("Дельта.txt"));
  EXPECT_EQ(saved.Cell(16, 1), "10");
  EXPECT_EQ(saved.Cell(17, 1), "0");
  EXPECT_EQ(ActiveAtTheExchange(), 0);
}

}  // namespace
}  // namespace varnelle::card_test
