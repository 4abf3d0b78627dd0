/*
 * Checks how the manager reads the terminal's order and trade tables into GetOrderList and
 * GetTransanctionList. A TableCard initialises the manager and feeds whole-row blocks through the
 * two update callbacks. A row is kept only when its comment is empty or names this card, Book1,
 * and the strategy id is read from that comment. A repeated trade number updates the stored trade.
 * Title rows, damaged rows and part rows are left out, as is anything arriving in simulation.
 * Filled quantity, status and execution price are then derived from the stored rows.
 */
#include <gtest/gtest.h>

#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Block;
using test_support::OrderRow;
using test_support::OrderTitles;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TradeRow;
using test_support::TransanctionTestHost;
using test_support::WholeRows;
using namespace std::chrono_literals;

struct TableCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  TableCard() {
    host.journalFolder = terminal.folder.File("journal");
    manager.Init(TextFileParams(terminal.Path()));
  }
  void Orders(const std::vector<std::vector<Variant>>& rows) {
    const TVariantTable block = Block(rows);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
  void Trades(const std::vector<std::vector<Variant>>& rows) {
    const TVariantTable block = Block(rows);
    manager.OnTransanctionListUpdate("[Book1]TransanctionList", block, WholeRows(block));
  }
};

TEST(TransanctionTables, TitleRowsAreNeverStored) {
  TableCard card;
  OrderRow instrumentTitle;
  instrumentTitle.title = "Код инструмента";
  instrumentTitle.number = std::string("Номер");
  OrderRow empty;
  empty.title = "";
  // Only the default row 1001 is stored. The title block, a row titled like the instrument column
  // and a row with an empty title are all dropped.
  card.Orders({OrderTitles(), instrumentTitle.Cells(), empty.Cells(), OrderRow{}.Cells()});
  ASSERT_EQ(card.manager.GetOrderList().size(), 1u);
  EXPECT_EQ(card.manager.GetOrderList()[0].OrderNumber, 1001);
  EXPECT_TRUE(card.manager.GetOrderList()[0].IsValid);
}

TEST(TransanctionTables, FilledQuantityAndOpenQuantityBeforeTheLastChange) {
  struct Step {
    double rest;
    const char* status;
    int performed;
    int restBefore;
  } steps[] = {{10, "Активна", 0, 10}, {6, "Активна", 4, 10},   {6, "Активна", 4, 10},
               {6, "Активна", 4, 10},  {0, "Исполнена", 10, 6}, {0, "Исполнена", 10, 6}};
  TableCard card;
  // With 10 as the rest of an untouched order, a rest of 6 gives 4 performed. Repeating the same
  // rest keeps RestQttyBefore at 10, and only the change to 0 moves it to 6.
  for (const Step& step : steps) {
    OrderRow row;
    row.rest = step.rest;
    row.status = step.status;
    card.Orders({row.Cells()});
    ASSERT_EQ(card.manager.GetOrderList().size(), 1u);
    const TOrderListDdeItem& order = card.manager.GetOrderList()[0];
    EXPECT_EQ(order.RestQtty, step.rest);
    EXPECT_EQ(order.PerformedQtty, step.performed) << "rest " << step.rest;
    EXPECT_EQ(order.RestQttyBefore, step.restBefore) << "rest " << step.rest;
    EXPECT_EQ(card.manager.GetOrderStatus(1001), step.status);
  }
}

TEST(TransanctionTables, CommentDecidesTheCardAndTheStrategy) {
  struct Case {
    const char* comment;
    bool stored;
    int strategy;
  } cases[] = {{"Book1_3", true, 3},   {"BOOK1_3", true, 3},  {"Book1_/4", true, 4},
               {"", true, 0},          {"Other_3", false, 0}, {"MyBook1_3", false, 0},
               {"XBook1_3", false, 0}, {"3Book1_", false, 0}};
  // The card name is compared without case and must open the comment. The strategy follows the
  // underscore, and a slash before it is allowed. An empty comment is kept as strategy 0.
  for (const Case& c : cases) {
    TableCard card;
    OrderRow order;
    order.comment = c.comment;
    card.Orders({order.Cells()});
    TradeRow trade;
    trade.comment = c.comment;
    card.Trades({trade.Cells()});
    ASSERT_EQ(card.manager.GetOrderList().size(), c.stored ? 1u : 0u) << c.comment;
    ASSERT_EQ(card.manager.GetTransanctionList().size(), c.stored ? 1u : 0u) << c.comment;
    if (!c.stored) continue;
    EXPECT_EQ(card.manager.GetOrderList()[0].StrategyId, c.strategy) << c.comment;
    EXPECT_EQ(card.manager.GetTransanctionList()[0].StrategyId, c.strategy) << c.comment;
  }
}

TEST(TransanctionTables, TradeTitlesOfEitherNameLeaveTheBlockWhole) {
  for (const char* title : {"Код бумаги", "Код инструмента"}) {
    TableCard card;
    TradeRow titles;
    titles.title = title;
    titles.number = std::string("Номер");
    TradeRow second;
    second.number = 5002.0;
    // The block is titles, trade 5001 and trade 5002. Both trades are kept, and the title row
    // raises no damaged-row log.
    card.Trades({titles.Cells(), TradeRow{}.Cells(), second.Cells()});
    EXPECT_EQ(card.manager.GetTransanctionList().size(), 2u) << title;
    // The title row is known as one, not taken for a damaged trade.
    EXPECT_FALSE(card.host.LoggedStarting("Таблица сделок: строка")) << title;
  }
}

TEST(TransanctionTables, ADamagedRowIsSkippedAndTheGuardAlwaysCleared) {
  TableCard card;
  OrderRow bad;
  bad.number = 1002.0;
  bad.rest = std::string("много");
  OrderRow after;
  after.number = 1003.0;
  // The middle row has text where the rest quantity should be. It is skipped, the row after it is
  // still stored, and the change notice fires once for the block.
  card.Orders({OrderRow{}.Cells(), bad.Cells(), after.Cells()});
  // Left set, the market maker would wait for good.
  EXPECT_FALSE(card.manager.IsOrderListUpdating());
  ASSERT_EQ(card.manager.GetOrderList().size(), 2u);
  EXPECT_EQ(card.manager.GetOrderList()[1].OrderNumber, 1003);
  EXPECT_TRUE(card.host.LoggedStarting("Таблица заявок: строка 3 пропущена"));
  EXPECT_EQ(card.host.ordersChanged, 1);
}

TEST(TransanctionTables, TradeUpdatesKeepTheirStrategy) {
  TableCard card;
  TradeRow trade;
  trade.comment = "Book1_2";
  card.Trades({trade.Cells()});
  // The second block repeats the same trade number with a new price. The stored trade is updated
  // in place and keeps strategy 2.
  trade.price = 105;
  card.Trades({trade.Cells()});
  ASSERT_EQ(card.manager.GetTransanctionList().size(), 1u);
  EXPECT_EQ(card.manager.GetTransanctionList()[0].Price, 105);
  EXPECT_EQ(card.manager.GetTransanctionList()[0].StrategyId, 2);
}

TEST(TransanctionTables, ExecutionPriceInTheBaseCodesDigits) {
  struct Fill {
    double price;
    double qtty;
  };
  struct Case {
    const char* code;
    std::vector<Fill> fills;
    double expected;
  } cases[] = {
      {"RIZ5", {{100, 2}, {103, 1}}, 101},
      {"RIZ5", {{100, 1}, {101, 1}}, 100},  // 100,5: the even neighbour
      {"RIZ5", {{101, 1}, {102, 1}}, 102},  // 101,5
      // An option the loaded board lacks: its contract record has no digits, the base
      // code BR still has two.
      {"BR65BL4", {{65.31, 1}, {65.32, 2}}, 65.32},
      {"BR65BL4", {}, 0},
  };
  // The execution price is the quantity-weighted mean rounded to the code's digits, with halves
  // going to the even neighbour. (100·2 + 103)/3 = 101, 100.5 gives 100, 101.5 gives 102, and
  // (65.31 + 65.32·2)/3 ≈ 65.317 gives 65.32 with BR's two digits. No fills give 0.
  for (const Case& c : cases) {
    TableCard card;
    std::vector<std::vector<Variant>> rows;
    double number = 5001;
    for (const Fill& fill : c.fills) {
      TradeRow trade;
      trade.secCode = c.code;
      trade.number = number++;
      trade.price = fill.price;
      trade.qtty = fill.qtty;
      rows.push_back(trade.Cells());
    }
    // A trade of order 2002 at price 1 sits in every block and must not touch the price of order
    // 1001.
    TradeRow other;
    other.number = 9999.0;
    other.order = 2002;
    other.price = 1;
    rows.push_back(other.Cells());
    card.Trades(rows);
    EXPECT_DOUBLE_EQ(card.manager.GetOrderExecutionPrice(1001), c.expected) << c.code;
  }
}

TEST(TransanctionTables, NewestOrderOfANumberGivesItsState) {
  TableCard card;
  OrderRow first, other;
  other.account = "SPBFUT00xyz";
  other.status = "Снята";
  // Both rows have number 1001 and differ only in account. Both are stored and the later row's
  // status wins, while an unknown number gives an empty status.
  card.Orders({first.Cells(), other.Cells()});
  EXPECT_EQ(card.manager.GetOrderList().size(), 2u);
  EXPECT_EQ(card.manager.GetOrderStatus(1001), "Снята");
  EXPECT_EQ(card.manager.GetOrderStatus(4242), "");
}

TEST(TransanctionTables, TakenNeitherInAReplayNorAsPartRows) {
  TableCard card;
  // In a replay the terminal's tables are ignored entirely.
  card.host.simulation = true;
  card.Orders({OrderRow{}.Cells()});
  card.Trades({TradeRow{}.Cells()});
  EXPECT_TRUE(card.manager.GetOrderList().empty());
  EXPECT_TRUE(card.manager.GetTransanctionList().empty());

  card.host.simulation = false;
  const TVariantTable block = Block({OrderRow{}.Cells()});
  // A rectangle that covers no whole row is skipped and logged rather than read in part.
  card.manager.OnOrderListUpdate("[Book1]OrderList", block, {1, 1, 16, 1});
  EXPECT_TRUE(card.manager.GetOrderList().empty());
  EXPECT_TRUE(card.host.Logged("Таблица заявок: блок без целых строк пропущен"));
}

TEST(TransanctionTables, RemovalOfTheSelectedRowCarriesTheTablesStrategy) {
  TableCard card;
  OrderRow order;
  order.comment = "Book1_/3";
  card.Orders({order.Cells()});
  ASSERT_EQ(card.manager.GetOrderList()[0].StrategyId, 3);

  struct Case {
    const char* status;
    const char* number;
    int result;
  } refused[] = {{"Исполнена", "1001", -1}, {"Активна", "0", -1}, {"Активна", "номер", -1}};
  // An order that is not active, a number of 0 and a non-numeric number are each refused with -1.
  for (const Case& c : refused)
    EXPECT_EQ(card.manager.RemoveSelectedOrder({"RIZ5", c.status, c.number, "Book1_/3"}), c.result)
        << c.status << " " << c.number;

  // The client code Book1_3 comes from the stored strategy 3, not from the slash form of the
  // comment.
  EXPECT_EQ(card.manager.RemoveSelectedOrder({"RIZ5", "Активна", "1001", "Book1_/3"}), 50000001);
  EXPECT_EQ(card.manager.GridTransanctionLog().Cell(0, 1),
            "ACCOUNT=SPBFUT00abc; CLIENT_CODE=Book1_3; ORDER_KEY=1001; TRANS_ID=50000001; "
            "CLASSCODE=SPBFUT; SECCODE=RIZ5; ACTION=KILL_ORDER;");
}

}  // namespace
}  // namespace varnelle
