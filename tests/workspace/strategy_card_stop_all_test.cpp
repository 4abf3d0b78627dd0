#include <filesystem>
#include <set>

#include "CardTradingFixture.h"
#include "DeskHalt.h"
#include "DeskStop.h"

// "Стоп всё" on cards connected through the terminal's transaction file: robots off, one
// removal per live order, nothing new while the desk is halted.
namespace varnelle::card_test {
namespace {

using test_support::TempFolder;
using namespace std::chrono_literals;

constexpr const char* kReason = "Стоп всё 12:44:30";

class CardStopAllTest : public CardTradingFixture {
 protected:
  CardStopAllTest() { ConnectThroughFile(); }
  ~CardStopAllTest() override { ProcessDeskHalt().Rearm(); }

  // Two live orders of the card (one the trader entered for the combined portfolio), one
  // executed, one removed, and the live order of another trader's workbook.
  void DeliverOrders() {
    Orders({Order(1001, "RIM4", "Книга_1"), Order(1002, "RI100000BF4", "Книга_0"),
            Order(1003, "RIM4", "Книга_1", "Исполнена"), Order(1004, "RIM4", "Книга_1", "Снята"),
            Order(1005, "RIM4", "Чужая_1")});
  }
  void RobotsOn(TStrategyItem& c) {
    TTrader& delta = c.GetStrategyManager()->GetTrader(1);
    delta.MarketMakerParams.FActive = 1;
    delta.DeltaHedgerParams.FActive = 1;
  }
  std::string Sent() const { return TransFile(); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++n;
    return n;
  }
};

TEST_F(CardStopAllTest, RobotsGoOffAndEveryLiveOrderOfTheCardIsRemovedOnce) {
  Open();
  ASSERT_TRUE(Manager().InitStatus());
  DeliverOrders();
  RobotsOn(*card);
  ProcessDeskHalt().Halt(kReason);

  std::set<std::int64_t> removed;
  const TCardStopReport report = card->StopAll(kReason, removed);
  EXPECT_EQ(report.Robots, 2);
  EXPECT_EQ(report.Orders, 2);
  EXPECT_EQ(report.Refused, 0);
  EXPECT_EQ(removed, (std::set<std::int64_t>{1001, 1002}));
  // What the desk already removed is not removed again.
  EXPECT_EQ(card->StopAll(kReason, removed).Orders, 0);
  const TTrader& delta = card->GetStrategyManager()->GetTrader(1);
  EXPECT_EQ(delta.MarketMakerParams.FActive, 0);
  EXPECT_EQ(delta.DeltaHedgerParams.FActive, 0);
  EXPECT_FALSE(card->RobotsRunning());

  owner.clock.Advance(1s);
  const std::string sent = Sent();
  EXPECT_EQ(Count(sent, "ACTION=KILL_ORDER"), 2) << sent;
  EXPECT_EQ(Count(sent, "ORDER_KEY=1001;"), 1);
  EXPECT_EQ(Count(sent, "ORDER_KEY=1002;"), 1);
  EXPECT_TRUE(LogHas("Market Maker стратегии Дельта остановлен: Стоп всё 12:44:30"));
  EXPECT_TRUE(LogHas("Delta Hedger стратегии Дельта остановлен: Стоп всё 12:44:30"));
  EXPECT_TRUE(LogHas("Стоп всё 12:44:30: снято заявок 2, остановлено роботов 2"));
  const std::string journal = TempFolder::Read(File("journal/orders_2034.05.15.txt"));
  EXPECT_NE(journal.find("Стоп всё 12:44:30: снято заявок 2, остановлено роботов 2"),
            std::string::npos)
      << journal;

  // Halted: nothing new leaves until the trader re-arms.
  EXPECT_EQ(Manager().BuyMarket(1, card->ContractInfo("RIM4"), 1, 100000, 0), -1);
  ProcessDeskHalt().Rearm();
  const int buy = Manager().BuyMarket(1, card->ContractInfo("RIM4"), 1, 100000, 0);
  ASSERT_GT(buy, 0);
  owner.clock.Advance(1s);
  EXPECT_NE(Sent().find("TRANS_ID=" + std::to_string(buy) + ";"), std::string::npos);
  // The robots stay off: the trader turns them on.
  EXPECT_EQ(delta.MarketMakerParams.FActive, 0);
}

TEST_F(CardStopAllTest, WithoutAConnectionTheLiveOrdersAreCountedAsNotRemoved) {
  owner.terminal.TerminalPath = terminal.File("absent");
  Open();
  ASSERT_FALSE(Manager().InitStatus());
  DeliverOrders();
  std::set<std::int64_t> removed;
  const TCardStopReport report = card->StopAll(kReason, removed);
  EXPECT_EQ(report.Orders, 0);
  EXPECT_EQ(report.Refused, 2);
  EXPECT_TRUE(LogHas("не сняты (нет связи с терминалом): 2"));
}

// Two cards of one workbook read one order table: the desk removes each order once, halts
// before it stops them and says what it did.
TEST_F(CardStopAllTest, TheDeskHaltsAndRemovesAnOrderSeenByTwoCardsOnce) {
  Open();
  auto second = std::make_unique<TStrategyItem>(owner);
  second->Init("RTS2", folder.File("RTS.ini"));
  ASSERT_TRUE(second->GetTransanctionManager()->InitStatus());
  DeliverOrders();
  RobotsOn(*second);

  const TDeskStopReport report = StopDesk({card.get(), second.get()}, kNow);
  EXPECT_TRUE(ProcessDeskHalt().Halted());
  EXPECT_EQ(ProcessDeskHalt().Reason(), kReason);
  EXPECT_EQ(report.Cards, 2);
  EXPECT_EQ(report.Orders, 2);
  EXPECT_EQ(report.Robots, 2);
  EXPECT_EQ(report.Text(),
            "Стоп всё 12:44:30: торговля остановлена, снято заявок 2, остановлено роботов 2, "
            "инструментов 2");
  owner.clock.Advance(1s);
  EXPECT_EQ(Count(Sent(), "ACTION=KILL_ORDER"), 2) << Sent();

  // A second press later keeps the first moment as the reason.
  const TDeskStopReport again = StopDesk({card.get()}, kNow + std::chrono::minutes(1));
  EXPECT_EQ(again.Reason, kReason);

  EXPECT_EQ(RearmDesk(kNow + std::chrono::minutes(2)),
            "Торговля возобновлена 12:46:30 (была остановлена: Стоп всё 12:44:30); роботы "
            "выключены, включите нужные");
  EXPECT_FALSE(ProcessDeskHalt().Halted());
  second->Close();
}

}  // namespace
}  // namespace varnelle::card_test
