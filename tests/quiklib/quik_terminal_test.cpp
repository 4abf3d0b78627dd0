/*
 * Runs the emulated terminal on a worker thread, linked to a TTableManager poke server on a free
 * port. A TQuik gateway uses the real library on the terminal's folder. The order table's rows
 * come back through the table callback, which keeps column 14 of each data row in states, keyed by
 * row number. The terminal is created, queried and destroyed only inside side.Run. Each test sends
 * a transaction string, then checks the library's answer, the status text in the table and the
 * count of orders the exchange holds.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "LinkThread.h"
#include "Quik.h"
#include "TableManager.h"
#include "TempFolder.h"
#include "Terminal.h"

// A transaction sent through the gateway and the real library to the emulated terminal
// comes back as a row of the terminal's order table.
namespace varnelle {
namespace {

using test_support::TempFolder;

constexpr int kDeadlineMs = 10000;

// Port 0 lets the server pick a free port, which the constructor reads back through ServerPort for
// the terminal's link.
PokeServerConfig AnyPort() {
  PokeServerConfig config;
  config.port = 0;
  return config;
}
// A fixed clock for the terminal's start, so each run sees the same session.
const DateTime kNow = MakeDateTime(MakeDate(2026, 3, 5), 11, 30, 15);

class QuikTerminalTest : public testing::Test {
 protected:
  QuikTerminalTest() : tables(AnyPort()) {
    tables.SetDdeName("Varnelle");
    tables.AddTable("[Книга]OrderList",
                    [this](const std::string&, const TVariantTable& cells, const TRect& at) {
                      // Table row 0 is skipped, so states holds rows from 1 up: a block at Top 0
                      // with three rows stores rows 1 and 2.
                      for (int r = 0; r < cells.RowCount; ++r)
                        if (at.Top + r > 0) states[at.Top + r] = Cell(cells, r, 14);
                    });
    emulator::InstrumentConfig ri;
    ri.workbook = "Книга";
    emulator::ClientOptions link;
    link.port = tables.Server()->ServerPort();
    side.Run([&] {
      terminal = std::make_unique<emulator::Terminal>(std::vector{ri}, 5, 1, link,
                                                      [](const std::string&) {});
      terminal->Start(kNow);
      terminal->StartTrading({folder.Path().string(), {"SPBFUT00CAS"}, 0, 5});
      futures = terminal->Model(0).Futures();
      // The model price put on a tick of 10, plus one tick, so a buy at this price lies above the
      // model price.
      ask = emulator::RoundToTick(terminal->Model(0).Price(), 10) + 10;
    });
    quik = std::make_unique<TQuik>(VARNELLE_TRANS2QUIK, nullptr);
    quik->SetQuikPath(folder.Path().string());
  }
  // The gateway goes first. The terminal is destroyed on its own thread, as it was created there.
  ~QuikTerminalTest() override {
    quik.reset();
    side.Run([&] { terminal.reset(); });
  }

  std::size_t OrdersTaken() {
    std::size_t n = 0;
    side.Run([&] { n = terminal->TheExchange()->Orders().size(); });
    return n;
  }
  void Exchange(bool up) {
    side.Run([&] { terminal->SetExchangeLink(up); });
  }

  // A cell that holds no string reads as empty.
  static std::string Cell(const TVariantTable& cells, int row, int col) {
    const auto* text = std::get_if<std::string>(&cells.Cell(row, col));
    return text != nullptr ? *text : "";
  }

  // The price is cut to a whole number, so 100010.0 is written as 100010. Every order carries the
  // same TRANS_ID.
  std::string Order(int qtty, double price) const {
    return "ACCOUNT=SPBFUT00CAS; CLIENT_CODE=Книга_2; TYPE=L; TRANS_ID=50000001; "
           "CLASSCODE=SPBFUT; SECCODE=" +
           futures +
           "; ACTION=NEW_ORDER; OPERATION=B; PRICE=" + std::to_string(static_cast<long>(price)) +
           "; QUANTITY=" + std::to_string(qtty) + ";";
  }

  double Ask() const { return ask; }

  TempFolder folder;
  test_support::WorkerThread side;  // the terminal's own thread, as its own process would be
  std::string futures;
  double ask = 0;
  TTableManager tables;
  std::map<int, std::string> states;
  std::unique_ptr<emulator::Terminal> terminal;
  std::unique_ptr<TQuik> quik;
};

TEST_F(QuikTerminalTest, AnAcceptedOrderComesBackAsAnOrderRow) {
  ASSERT_TRUE(quik->Connect()) << quik->LastErrorMsg();
  ASSERT_TRUE(quik->GetQuikConnected());
  EXPECT_EQ(quik->SendASyncTransaction(Order(2, Ask())), 0) << quik->LastErrorMsg();
  // Row 1 is the first data row, the one the single order is expected to fill.
  ASSERT_TRUE(QTest::qWaitFor([&] { return states.count(1) > 0; }, kDeadlineMs));
  EXPECT_EQ(states.at(1), "Исполнена");
  EXPECT_EQ(OrdersTaken(), 1u);
}

TEST_F(QuikTerminalTest, WithTheExchangeAwayTheTerminalTakesNothingUntilItIsBack) {
  ASSERT_TRUE(quik->Connect());
  Exchange(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !quik->GetQuikConnected(); }, kDeadlineMs));
  // With the exchange link down, the library refuses the send itself, and the exchange receives
  // nothing.
  EXPECT_NE(quik->SendASyncTransaction(Order(1, Ask())), 0);
  EXPECT_EQ(quik->LastErrorMsg(), "Нет связи с биржей");
  EXPECT_EQ(OrdersTaken(), 0u);

  Exchange(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return quik->GetQuikConnected(); }, kDeadlineMs));
  EXPECT_EQ(quik->SendASyncTransaction(Order(1, Ask())), 0);
  EXPECT_EQ(OrdersTaken(), 1u);
}

// The terminal refuses the content (here a quantity of 0), not the transaction: the library
// accepts it and the refusal shows in the order table.
TEST_F(QuikTerminalTest, ARefusedOrderIsAcceptedForSendingAndShowsRemoved) {
  ASSERT_TRUE(quik->Connect());
  EXPECT_EQ(quik->SendASyncTransaction(Order(0, Ask())), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return states.count(1) > 0; }, kDeadlineMs));
  EXPECT_EQ(states.at(1), "Снята");
  // A string lacking the other keys is refused by the library, unlike the zero quantity above.
  EXPECT_NE(quik->SendASyncTransaction("CLIENT_CODE=Книга_2;"), 0);
}

}  // namespace
}  // namespace varnelle
