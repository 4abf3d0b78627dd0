#include <gtest/gtest.h>

#include "DeskHalt.h"
#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

// "Стоп всё" as the transaction manager sees it: while the desk is halted no new order
// leaves, removals do, and a new order queued before the halt is not sent after it.
namespace varnelle {
namespace {

using test_support::Block;
using test_support::Contract;
using test_support::OrderRow;
using test_support::TempFolder;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TransanctionTestHost;
using test_support::WholeRows;
using namespace std::chrono_literals;

class DeskHaltTest : public testing::Test {
 protected:
  DeskHaltTest() {
    host.journalFolder = terminal.folder.File("journal");
    manager.Init(TextFileParams(terminal.Path()));
    OrderRow live;  // order 1001, active, of strategy 0 of "Book1"
    const TVariantTable block = Block({live.Cells()});
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
  // The halt is the process's: no other test may find it set.
  ~DeskHaltTest() override { ProcessDeskHalt().Rearm(); }

  std::string Sent() const { return TempFolder::Read(terminal.TransFile()); }
  const StringGrid& Log() const { return manager.GridTransanctionLog(); }

  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
};

TEST_F(DeskHaltTest, WhileHaltedNewOrdersAreRefusedAndRemovalsGo) {
  ProcessDeskHalt().Halt("Стоп всё 12:00:00");
  EXPECT_EQ(manager.BuyMarket(0, Contract("RIZ5"), 1, 100000, 0), -1);
  EXPECT_TRUE(host.Logged("Заявка не принята: торговля остановлена (Стоп всё 12:00:00), RIZ5"));
  EXPECT_EQ(manager.SellMarket(0, Contract("RIZ5"), 1, 100000, 0), -1);
  EXPECT_EQ(Log().Cell(0, 1), "") << "nothing queued";

  const int kill = manager.RemoveOrder(0, Contract("RIZ5"), 1001);
  ASSERT_GT(kill, 0);
  host.clock.Advance(200ms);
  const std::string sent = Sent();
  EXPECT_NE(sent.find("ACTION=KILL_ORDER"), std::string::npos);
  EXPECT_NE(sent.find("ORDER_KEY=1001"), std::string::npos);
  EXPECT_EQ(sent.find("NEW_ORDER"), std::string::npos);

  ProcessDeskHalt().Rearm();
  const int buy = manager.BuyMarket(0, Contract("RIZ5"), 1, 100000, 0);
  ASSERT_GT(buy, 0);
  host.clock.Advance(200ms);
  EXPECT_NE(Sent().find("TRANS_ID=" + std::to_string(buy) + ";"), std::string::npos);
}

TEST_F(DeskHaltTest, ANewOrderQueuedBeforeTheHaltIsDroppedAndTheRemovalBehindItStillGoes) {
  const int buy = manager.BuyMarket(0, Contract("RIZ5"), 1, 100000, 0);
  ASSERT_GT(buy, 0);
  ProcessDeskHalt().Halt("Стоп всё 12:00:00");
  ASSERT_GT(manager.RemoveOrder(0, Contract("RIZ5"), 1001), 0);

  host.clock.Advance(200ms);  // one tick: the held order does not cost the removal its turn
  EXPECT_EQ(Log().Cell(2, 1), "Failed");
  EXPECT_EQ(Log().Cell(2, 2), "Passed");
  const std::string sent = Sent();
  EXPECT_EQ(sent.find("NEW_ORDER"), std::string::npos);
  EXPECT_NE(sent.find("ORDER_KEY=1001"), std::string::npos);
  EXPECT_TRUE(host.LoggedStarting("Транзанкция не отправлена (торговля остановлена): "));
  const std::string journal = TempFolder::Read(
      terminal.folder.File("journal/orders_" + FormatDayFolder(DateOf(host.clock.Now())) + ".txt"));
  EXPECT_NE(journal.find("Не отправлено, торговля остановлена: "), std::string::npos);
}

}  // namespace
}  // namespace varnelle
