/*
 * Checks the journal that the manager writes under the host's journal folder. There is one
 * orders_<day>.txt file per clock day, and each line is stamped with the host clock's time in
 * milliseconds. A line is written for a transaction written to the terminal file, for each change
 * in the state of one of this trader's orders, and for each trade. A journal that cannot be
 * written is reported only once, and sending carries on.
 */
#include <gtest/gtest.h>

#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Block;
using test_support::Contract;
using test_support::OrderRow;
using test_support::SplitLinesForTest;
using test_support::TempFolder;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TradeRow;
using test_support::TransanctionTestHost;
using test_support::WholeRows;
using namespace std::chrono_literals;

// The manager is declared last, so it is built after the host, counter and folder it uses. Its
// Init runs only after journalFolder has been pointed into the terminal folder.
struct JournalCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  JournalCard() {
    host.journalFolder = terminal.folder.File("journal");
    manager.Init(TextFileParams(terminal.Path()));
  }
  std::string Journal(const char* day = "2024.03.05") const {
    return TempFolder::Read(terminal.folder.File(std::string("journal/orders_") + day + ".txt"));
  }
  void Orders(const OrderRow& row) {
    const TVariantTable block = Block({row.Cells()});
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
};

TEST(OrderJournal, WhatLeftTheDeskAndWhatBecameOfIt) {
  JournalCard card;
  card.manager.BuyMarket(0, Contract("RIZ5"), 2, 150000, 0);
  card.host.clock.Advance(200ms);
  const std::string sent = card.manager.GridTransanctionLog().Cell(0, 1);
  EXPECT_EQ(card.Journal(), "05.03.2024 10:00:00.200 В файл: " + sent + "\n");

  OrderRow order;
  order.price = 150000;
  order.qtty = 2.0;
  order.rest = 2.0;
  // Together with the earlier 200 ms, this 800 ms step puts the order-table line at exactly
  // 10:00:01.000.
  card.host.clock.Advance(800ms);
  card.Orders(order);
  card.Orders(order);  // repeated unchanged: nothing new to say
  order.rest = 0.0;
  order.status = "Исполнена";
  card.host.clock.Advance(1000ms);
  card.Orders(order);
  OrderRow stranger;
  stranger.number = 7.0;
  stranger.comment = "Other_1";
  // Order 7 carries the comment "Other_1" rather than "Book1_0", so the expected journal has no
  // line for it.
  card.Orders(stranger);
  TradeRow trade;
  trade.price = 150000;
  trade.qtty = 2;
  const TVariantTable trades = Block({trade.Cells()});
  card.manager.OnTransanctionListUpdate("[Book1]TransanctionList", trades, WholeRows(trades));

  EXPECT_EQ(card.Journal(),
            "05.03.2024 10:00:00.200 В файл: " + sent + "\n" +
                "05.03.2024 10:00:01.000 Заявка 1001 TRANS_ID=50000001 RIZ5 Купля 150000 x 2: "
                "Активна, остаток 2\n"
                "05.03.2024 10:00:02.000 Заявка 1001 TRANS_ID=50000001 RIZ5 Купля 150000 x 2: "
                "Исполнена, остаток 0\n"
                "05.03.2024 10:00:02.000 Сделка 5001 по заявке 1001 RIZ5 Купля 2 по 150000\n");
}

TEST(OrderJournal, OneFilePerDay) {
  JournalCard card;
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  card.host.clock.Advance(200ms);
  // Setting the clock to the next day makes the counter's second id, 50000002, go into the
  // 2024.03.06 file only.
  card.host.clock.Set(MakeDateTime(MakeDate(2024, 3, 6), 10, 0, 0));
  card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  card.host.clock.Advance(200ms);
  EXPECT_NE(card.Journal("2024.03.05").find("TRANS_ID=50000001;"), std::string::npos);
  EXPECT_EQ(card.Journal("2024.03.05").find("TRANS_ID=50000002;"), std::string::npos);
  EXPECT_NE(card.Journal("2024.03.06").find("TRANS_ID=50000002;"), std::string::npos);
}

TEST(OrderJournal, AFailedWriteIsToldOnceAndSendingGoesOn) {
  JournalCard card;
  // A file where the journal's folder should be: no day file can be made there.
  card.terminal.folder.Write("journal", "");
  // Three transactions are queued, and 600 ms gives three 200 ms steps, one for each of them.
  for (int i = 0; i < 3; ++i) card.manager.BuyMarket(0, Contract("RIZ5"), 1, 100, 0);
  card.host.clock.Advance(600ms);
  const StringGrid& log = card.manager.GridTransanctionLog();
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(log.Cell(2, row), "Passed");
  // Each transaction written to the trans file ends in a CRLF, so the three sends give three
  // lines.
  EXPECT_EQ(SplitLinesForTest(TempFolder::Read(card.terminal.TransFile())).size(), 3u);
  int told = 0;
  for (const std::string& line : card.host.log)
    if (line.rfind("Журнал заявок не записан: ", 0) == 0) ++told;
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace varnelle
