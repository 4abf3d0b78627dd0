/*
 * Runs each test in two ways, chosen by the parameter. Connection type 0 connects a TQuik library
 * gateway to the terminal folder and hands it to the owner. Type 1 leaves the gateway unset, and
 * the card writes the terminal's transaction file. The terminal is created, read and destroyed
 * only inside side.Run, so its state is touched on the worker thread. The card moves on only when
 * Tick advances the owner's clock by 200 ms. The tests compare the card's order list with the
 * exchange's orders and trades.
 */
#include <QTest>
#include <filesystem>

#include "LinkThread.h"
#include "Quik.h"
#include "StrategyCardFixture.h"
#include "Terminal.h"
#include "TerminalFolder.h"
#include "TextEncoding.h"

// A card's orders through the emulated terminal on loopback, in both ways of reaching it:
// the real transaction library and the terminal's transaction file. The terminal runs on a
// thread of its own, as its own process would; the card's send tick is stepped by hand.
namespace varnelle::card_test {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;

constexpr int kDeadlineMs = 20000;

struct Mode {
  const char* name;
  // Copied into owner.terminal.ConnectionType; the name becomes the test's suffix.
  int connectionType;  // "Способ подключения"
};

class CardTradingE2ETest : public CardTest, public testing::WithParamInterface<Mode> {
 protected:
  void SetUp() override {
    owner.tables.SetDdeName("Varnelle");
    StartTerminal();
    side.Run([&] {
      futures = terminal->Model(0).Futures();
      // The price is rounded to the RI tick of 10, so the offsets +200 and -3000 the tests add
      // stay on the tick.
      price = emulator::RoundToTick(terminal->Model(0).Price(), 10);
    });
    if (GetParam().connectionType == 0) {
      // Library mode only: the gateway must be connected before the card opens, since the owner's
      // gateway points to it.
      quik = std::make_unique<TQuik>(VARNELLE_TRANS2QUIK, nullptr);
      quik->SetQuikPath(folder.Path().string());
      ASSERT_TRUE(quik->Connect()) << quik->LastErrorMsg();
      owner.gateway = quik.get();
    }
    owner.terminal = {.TerminalConnect = true,
                      .ConnectionType = GetParam().connectionType,
                      .SendTransantion = true,
                      .TerminalPath = folder.Path().string(),
                      .AccountForts = "SPBFUT00CAS"};
    Open();
    ASSERT_TRUE(Manager().InitStatus());
  }
  void TearDown() override {
    card->Close();
    // The owner's pointer is cleared before quik is destroyed, so the owner never holds a dangling
    // gateway.
    owner.gateway = nullptr;
    quik.reset();
    // The terminal is destroyed on its own thread, like every other touch of it.
    side.Run([&] { terminal.reset(); });
  }

  void StartTerminal() {
    side.Run([&] {
      emulator::InstrumentConfig ri;
      ri.workbook = "Книга";
      emulator::ClientOptions link;
      link.port = owner.tables.Server()->ServerPort();
      terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 5, 1, link,
                                                      [](const std::string&) {});
      terminal->Start(kNow);
      terminal->StartTrading({folder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
    });
  }

  TTransanctionManager& Manager() { return *card->GetTransanctionManager(); }
  std::vector<emulator::ExchangeOrder> TerminalOrders() {
    std::vector<emulator::ExchangeOrder> orders;
    // The orders are copied out on the terminal's thread, so the test thread never reads the
    // exchange while it changes.
    side.Run([&] { orders = terminal->TheExchange()->Orders(); });
    return orders;
  }
  std::vector<emulator::ExchangeTrade> TerminalTrades() {
    std::vector<emulator::ExchangeTrade> trades;
    side.Run([&] { trades = terminal->TheExchange()->Trades(); });
    return trades;
  }
  // The card's own record of the order its transaction number became.
  const TOrderListDdeItem* CardOrder(int transId) {
    for (const TOrderListDdeItem& order : Manager().GetOrderList())
      if (order.TransId == transId) return &order;
    return nullptr;
  }
  bool WaitState(int transId, const std::string& state) {
    return QTest::qWaitFor(
        [&] {
          const TOrderListDdeItem* order = CardOrder(transId);
          return order != nullptr && order->Status == state;
        },
        kDeadlineMs);
  }
  // The same, the send tick going on meanwhile: a row held back while the restarted
  // terminal's link comes up leaves on a later tick.
  bool WaitStateTicking(int transId, const std::string& state) {
    return QTest::qWaitFor(
        [&] {
          // Ticking inside the wait lets a row held back during the reconnection leave without a
          // fixed tick count.
          Tick();
          const TOrderListDdeItem* order = CardOrder(transId);
          return order != nullptr && order->Status == state;
        },
        kDeadlineMs);
  }
  // Column 2 of the transaction log, whose values the tests read as "Active" or "Passed".
  std::string LogState(int row) { return Manager().GridTransanctionLog().Cell(2, row); }
  // Steps the card's clock through `ticks` send ticks.
  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) owner.clock.Advance(200ms);
  }
  // The tests pass price+200 for an order that fills and price-3000 for one that stays active.
  int Buy(double limit) { return Manager().BuyMarket(1, card->ContractInfo(futures), 1, limit, 0); }
  std::string TransLines() const {
    // Reads the whole file, converted from CP1251, so a count or search covers every line ever
    // written.
    return Cp1251ToUtf8(TempFolder::Read(emulator::TransFilePath(folder.Path().string())));
  }

  test_support::WorkerThread side;
  std::unique_ptr<emulator::Terminal> terminal;
  std::unique_ptr<TQuik> quik;
  std::string futures;
  double price = 0;
};

TEST_P(CardTradingE2ETest, ABuyBecomesOneTerminalOrderAndOneTradeFilledAtTheTradesPrice) {
  const int transId = Buy(price + 200);
  ASSERT_GT(transId, 0);
  Tick();
  ASSERT_TRUE(WaitState(transId, "Исполнена"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Manager().GetTransanctionList().empty(); }, kDeadlineMs));
  // Extra ticks give late rows a chance to show up, so a duplicate order or trade would break the
  // size checks below.
  Tick(5);
  const auto orders = TerminalOrders();
  const auto trades = TerminalTrades();
  ASSERT_EQ(orders.size(), 1u);
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(orders[0].transId, transId);
  // The exchange keeps CLIENT_CODE as the comment; here it starts with the workbook name and
  // strategy 1.
  EXPECT_EQ(orders[0].comment.rfind("Книга_1", 0), 0u) << orders[0].comment;
  const TOrderListDdeItem* order = CardOrder(transId);
  EXPECT_EQ(order->OrderNumber, orders[0].number);
  EXPECT_EQ(order->StrategyId, 1);
  // The card's execution price comes from the terminal's trade, not from the limit of price+200.
  EXPECT_EQ(Manager().GetOrderExecutionPrice(order->OrderNumber), trades[0].price);
  // The card's page "Заявки" shows it.
  EXPECT_EQ(card->GridOrderList().Cell(3, 1), std::to_string(orders[0].number));
  EXPECT_EQ(card->GridOrderList().Cell(13, 1), "Исполнена");
}

TEST_P(CardTradingE2ETest, AKillOfAnActiveOrderTurnsItRemoved) {
  const int transId = Buy(price - 3000);
  Tick();
  ASSERT_TRUE(WaitState(transId, "Активна"));
  StringGrid& grid = card->GridOrderList();
  ASSERT_EQ(grid.Cell(13, 1), "Активна");
  // Row 1 must be selected, because RemoveSelectedOrder kills the selected row and returns its
  // transaction number.
  grid.SetRow(1);
  const int kill = card->RemoveSelectedOrder();
  ASSERT_GT(kill, 0);
  Tick();
  ASSERT_TRUE(WaitState(transId, "Снята"));
  EXPECT_EQ(grid.Cell(13, 1), "Снята");
  EXPECT_TRUE(TerminalTrades().empty());
}

TEST_P(CardTradingE2ETest, AQueuedRowWaitsWhileTheExchangeIsAwayAndLeavesOnceItIsBack) {
  const int transId = Buy(price + 200);
  ASSERT_GT(transId, 0);
  // The link drops before any tick, so the queued row has not left yet.
  side.Run([&] { terminal->SetExchangeLink(false); });
  if (quik) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quik->GetQuikConnected(); }, kDeadlineMs));
  }
  Tick(5);
  if (quik) {
    // Only library mode has a connection state; there the log row stays "Active" while the link is
    // down.
    EXPECT_EQ(LogState(1), "Active");
  }
  EXPECT_TRUE(TerminalOrders().empty());

  side.Run([&] { terminal->SetExchangeLink(true); });
  if (quik) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return quik->GetQuikConnected(); }, kDeadlineMs));
  }
  Tick();
  // One tick after the link returns is enough for the row to leave.
  EXPECT_EQ(LogState(1), "Passed");
  ASSERT_TRUE(WaitState(transId, "Исполнена"));
  EXPECT_EQ(TerminalOrders().size(), 1u);
}

TEST_P(CardTradingE2ETest, AfterARestartOfTheTerminalNothingIsSentTwice) {
  const int transId = Buy(price + 200);
  Tick();
  ASSERT_TRUE(WaitState(transId, "Исполнена"));
  side.Run([&] { terminal.reset(); });
  StartTerminal();
  if (quik) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return quik->GetQuikConnected(); }, kDeadlineMs));
  }
  // Ten ticks give the card every chance to resend the first order; the empty list shows it did
  // not.
  Tick(10);
  EXPECT_TRUE(TerminalOrders().empty());
  // What was sent stays sent once; the restarted terminal takes the next order alone.
  const int next = Buy(price + 200);
  ASSERT_TRUE(WaitStateTicking(next, "Исполнена"));
  const auto orders = TerminalOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].transId, next);
  // In file mode the first transaction number appears on exactly one line: the first match is also
  // the last.
  if (!quik) {
    const std::string lines = TransLines();
    EXPECT_EQ(lines.find("TRANS_ID=" + std::to_string(transId)),
              lines.rfind("TRANS_ID=" + std::to_string(transId)));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, CardTradingE2ETest,
                         testing::Values(Mode{"Library", 0}, Mode{"TransanctionFile", 1}),
                         [](const testing::TestParamInfo<Mode>& info) { return info.param.name; });

}  // namespace
}  // namespace varnelle::card_test
