#include <QTest>

#include "DemoFiles.h"
#include "GridRowColors.h"
#include "LinkThread.h"
#include "StrategyCardFixture.h"
#include "Terminal.h"

// The emulated terminal's client position table in a card over loopback: what the card
// shows of it, against what its strategies hold, and how a buy from the card moves it. The
// terminal runs on a thread of its own and takes the card's orders from its transaction
// file; the card's send tick is stepped by hand.
namespace varnelle::card_test {
namespace {

using namespace std::chrono_literals;

constexpr int kDeadlineMs = 20000;

class CardPositionsE2ETest : public CardTest {
 protected:
  void SetUp() override {
    owner.tables.SetDdeName("Varnelle");
    side.Run([&] {
      emulator::InstrumentConfig ri;
      ri.workbook = "Книга";
      emulator::ClientOptions link;
      link.port = owner.tables.Server()->ServerPort();
      terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 7, 1, link,
                                                      [](const std::string&) {});
      terminal->Start(kNow);
      terminal->StartTrading({folder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
      positions = emulator::DemoClientPositions(terminal->Model(0));
    });
    // The strategy holds the demo's positions, but 3 of the terminal's 5 short mini futures.
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {  // all but Si
      const emulator::ClientPosition& p = positions[i];
      std::vector<std::string> row = emulator::PortfelRow(p);
      if (p.code.starts_with("RM")) row[6] = "-3";
      rows.emplace_back(row.begin(), row.begin() + 8);
    }
    WritePortfel("Дельта.txt", rows);
    owner.terminal = {.TerminalConnect = true,
                      .ConnectionType = 1,
                      .SendTransantion = true,
                      .TerminalPath = folder.Path().string(),
                      .AccountForts = "SPBFUT00CAS"};
    // Market orders go a few ticks past the close, so that they cross the terminal's ask.
    WriteSettings({});
    folder.Write("RTS.ini",
                 test_support::TempFolder::Read(folder.File("RTS.ini")) + "Slippage=50\r\n");
    card->Init("RTS", folder.File("RTS.ini"));
    card->Activate();
    card->MainPageChange(TStrategyItem::kClientPositionPage);
  }
  void TearDown() override {
    card->Close();
    side.Run([&] { terminal.reset(); });
  }

  // The shown line of a contract, 0 when none.
  int Line(const std::string& code) const {
    const StringGrid& grid = card->GridStatusTable();
    for (int r = 1; r < grid.RowCount(); ++r)
      if (grid.Cell(0, r) == code) return r;
    return 0;
  }
  const std::string& Shown(const std::string& code, int col) const {
    return card->GridStatusTable().Cell(col, Line(code));
  }
  bool WaitLines(int count) {
    return QTest::qWaitFor([&] { return card->GridStatusTable().RowCount() == count + 1; },
                           kDeadlineMs);
  }

  test_support::WorkerThread side;
  std::unique_ptr<emulator::Terminal> terminal;
  std::vector<emulator::ClientPosition> positions;
};

TEST_F(CardPositionsE2ETest, TheRiCardShowsRiAndMiniLinesAndMarksTheOneItsStrategiesDoNotHold) {
  ASSERT_TRUE(WaitLines(4));
  ASSERT_EQ(positions.size(), 5u);
  const std::string si = positions[4].code;
  ASSERT_TRUE(si.starts_with("Si"));
  EXPECT_EQ(Line(si), 0);
  EXPECT_EQ(card->PositionBalance()->Securities().size(), 5u);
  for (int i = 0; i < 4; ++i) {
    const emulator::ClientPosition& p = positions[i];
    ASSERT_GT(Line(p.code), 0) << p.code;
    EXPECT_EQ(Shown(p.code, 7), std::to_string(p.quantity)) << p.code;
    const bool mini = p.code.starts_with("RM");
    EXPECT_EQ(Shown(p.code, 14), mini ? "-3" : std::to_string(p.quantity)) << p.code;
    EXPECT_EQ(StatusRowMarkAt(card->GridStatusTable(), Line(p.code)),
              mini ? TRowMark::rmAttention : TRowMark::rmPlain)
        << p.code;
  }
  EXPECT_EQ(card->DtPositionDde(), kNow);
  EXPECT_EQ(owner.panels[2].rfind("Вар. маржа: ", 0), 0u) << owner.panels[2];
  EXPECT_NE(owner.panels[2].find("   Накоп. доход: "), std::string::npos) << owner.panels[2];
}

TEST_F(CardPositionsE2ETest, ABuyFromTheCardMovesTheTerminalsFuturesLine) {
  ASSERT_TRUE(WaitLines(4));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return card->GridCandleSeries().RowCount() > 100; }, kDeadlineMs));
  const std::string futures = positions[2].code;
  ASSERT_EQ(Shown(futures, 7), "-2");
  card->SetSelectedTrader(1);
  owner.prompt.answers = {true};
  card->BuyMarket();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        owner.clock.Advance(200ms);  // the card's send tick
        return Shown(futures, 7) == "-1";
      },
      kDeadlineMs));
  EXPECT_EQ(Shown(futures, 5), "0");   // current long
  EXPECT_EQ(Shown(futures, 6), "1");   // current short
  EXPECT_EQ(Shown(futures, 4), "-2");  // entered since yesterday
  // The strategy holds the bought futures too: the line agrees with it.
  EXPECT_EQ(Shown(futures, 14), "-1");
  EXPECT_EQ(StatusRowMarkAt(card->GridStatusTable(), Line(futures)), TRowMark::rmPlain);
}

}  // namespace
}  // namespace varnelle::card_test
