/*
 * Drives a TTransanctionManager through its order and trade pages the way the terminal's tables
 * would. Each test builds a PageCard, which points the host's journal at a temporary terminal
 * folder, initialises the manager over the text-file channel and makes its interface visible. The
 * test then feeds whole-row blocks through OnOrderListUpdate or OnTransanctionListUpdate. The
 * assertions read the resulting StringGrid pages, where row 0 holds the titles and the newest
 * order or trade comes first, and also call the free helpers FillOrderListGrid, HasActiveOrder and
 * ShowsInstrument on the stored list.
 */
#include <gtest/gtest.h>

#include "TransanctionPages.h"
#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Block;
using test_support::OrderRow;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TradeRow;
using test_support::TransanctionTestHost;
using test_support::WholeRows;

// The table fixes the prefix rule. Matching ignores case on both sides, an RI prefix also admits
// RM codes while an RM prefix does not admit RI codes, and an empty code is never shown.
TEST(TransanctionPages, TheCardsInstrumentOnly) {
  struct Case {
    const char* code;
    const char* prefix;
    bool shown;
  } cases[] = {{"RIZ5", "RI", true},  {"RMZ5", "RI", true},
               {"rIz5", "RI", true},  {"RI150000BL5", "RI", true},
               {"BRF4", "RI", false}, {"BRF4", "BR", true},
               {"RMZ5", "BR", false}, {"RMZ5", "RM", true},
               {"RIZ5", "RM", false}, {"RIZ5", "ri", true},
               {"RMZ5", "ri", true},  {"RMZ5", "Ri", true},
               {"", "RI", false}};
  for (const Case& c : cases)
    EXPECT_EQ(ShowsInstrument(c.code, c.prefix), c.shown) << c.code << " " << c.prefix;
}

struct PageCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  // The journal folder is set before Init, and the interface is made visible after it, so every
  // block fed later is drawn into the grids at once.
  PageCard() {
    host.journalFolder = terminal.folder.File("journal");
    manager.Init(TextFileParams(terminal.Path()));
    manager.SetInterfaceVisible(true);
  }
  // All rows arrive as one block whose rectangle covers them whole, so they are taken in a single
  // update.
  void Orders(const std::vector<OrderRow>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const OrderRow& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = Block(cells);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
};

OrderRow Order(const char* code, double number, double price = 100) {
  OrderRow row;
  row.secCode = code;
  row.number = number;
  row.price = price;
  return row;
}

TEST(TransanctionPages, OrdersNewestFirstInTheTerminalsForms) {
  PageCard card;
  const StringGrid& grid = card.manager.GridOrderList();
  // With no orders the grid still keeps two rows: the titles and one blank row.
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "Код бумаги");
  EXPECT_EQ(grid.Cell(14, 0), "ИД транзанкции");
  EXPECT_EQ(grid.Cell(0, 1), "");

  card.Orders({Order("RIZ5", 1, 150000), Order("BRF4", 2), Order("RMZ5", 3, 75.45)});
  ASSERT_EQ(grid.RowCount(), 3);
  // Row 1 holds order 3, the last of the block, so the newest order is on top; its price is
  // written with a decimal comma.
  EXPECT_EQ(grid.RowCells(1),
            (std::vector<std::string>{"RMZ5", "SPBFUT", "SPBFUT00abc", "3", "05.03.2024",
                                      "10:00:00", "", "Купля", "75,45", "10", "10", "1 000,00",
                                      "Book1_0", "Активна", "50000001"}));
  // Order 1, the first of the block, lands on the last row, and its price of 150000 shows with no
  // group separator.
  EXPECT_EQ(grid.Cell(3, 2), "1");
  EXPECT_EQ(grid.Cell(8, 2), "150000");

  // Clearing the buffer returns the grid to its empty two-row shape.
  card.manager.ClearOrderListDdeBuffer();
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "");
}

TEST(TransanctionPages, TheChosenOrderStaysChosenAsNewOnesArrive) {
  PageCard card;
  card.Orders({Order("RIZ5", 1), Order("RIZ5", 2)});
  const StringGrid& grid = card.manager.GridOrderList();
  card.manager.SelectOrderRow(2);  // order 1, the older
  ASSERT_EQ(grid.Cell(3, grid.Row()), "1");
  // Order 3 becomes row 1 and pushes order 1 down to row 3. The selection follows the order, not
  // the row index, so the removal below still targets order 1.
  card.Orders({Order("RIZ5", 3)});
  EXPECT_EQ(grid.Cell(3, grid.Row()), "1");
  // "Снять заявку" removes that very order.
  EXPECT_EQ(card.manager.RemoveSelectedOrder(), 50000001);
  EXPECT_NE(card.manager.GridTransanctionLog().Cell(0, 1).find("ORDER_KEY=1;"), std::string::npos);
}

OrderRow StrategyOrder(const char* code, double number, const char* comment, const char* status) {
  OrderRow row = Order(code, number);
  row.comment = comment;
  row.status = status;
  return row;
}

// The card's order grid shows the active strategy's orders; the combined portfolio all.
TEST(TransanctionPages, OrdersOfTheActiveStrategy) {
  PageCard card;
  card.Orders({StrategyOrder("RIZ5", 1, "Book1_3", "Активна"),
               StrategyOrder("RIZ5", 2, "Book1_1", "Активна"),
               StrategyOrder("RMZ5", 3, "Book1_3/", "Исполнена"),
               StrategyOrder("BRF4", 4, "Book1_3", "Активна")});
  const std::vector<TOrderListDdeItem>& orders = card.manager.GetOrderList();
  struct Case {
    int strategy;
    std::vector<std::string> numbers;  // newest first
  };
  // Strategy 0 lists every order that passes the ri filter, so BRF4 is dropped. The comment
  // Book1_3/ still counts as strategy 3, and a strategy with no orders leaves one blank row.
  for (const Case& c :
       {Case{0, {"3", "2", "1"}}, Case{3, {"3", "1"}}, Case{1, {"2"}}, Case{2, {""}}}) {
    StringGrid grid(15, 2, 0, 1);
    FillOrderListGrid(grid, orders, "ri", c.strategy);
    std::vector<std::string> shown;
    for (int row = 1; row < grid.RowCount(); ++row) shown.push_back(grid.Cell(3, row));
    EXPECT_EQ(shown, c.numbers) << c.strategy;
  }
  // HasActiveOrder needs the strategy, the code and an active status together.
  EXPECT_TRUE(HasActiveOrder(orders, 3, "RIZ5"));
  EXPECT_FALSE(HasActiveOrder(orders, 3, "RMZ5"));  // executed
  EXPECT_FALSE(HasActiveOrder(orders, 2, "RIZ5"));  // another strategy's
  EXPECT_FALSE(HasActiveOrder(orders, 3, "RIH6"));
}

TEST(TransanctionPages, TradesNewestFirst) {
  PageCard card;
  TradeRow first, second, other;
  second.number = 5002.0;
  second.price = 1234.5;
  second.qtty = 2;
  other.number = 5003.0;
  other.secCode = "BRF4";
  const TVariantTable block = Block({first.Cells(), second.Cells(), other.Cells()});
  // Trade 5002 is the newest, so it fills row 1; its sum of 2 469,00 is the price 1234.5 times the
  // quantity 2.
  card.manager.OnTransanctionListUpdate("[Book1]TransanctionList", block, WholeRows(block));
  const StringGrid& grid = card.manager.GridTransanctionList();
  EXPECT_EQ(grid.Cell(5, 0), "Дата сделки");
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.RowCells(1),
            (std::vector<std::string>{"RIZ5", "SPBFUT", "SPBFUT00abc", "5002", "1001", "05.03.2024",
                                      "10:00:01", "Купля", "1234,5", "2", "2 469,00", "Book1_0"}));
  // The default trade, number 5001, comes second, and the BRF4 trade is not shown, which leaves
  // three rows in all.
  EXPECT_EQ(grid.Cell(3, 2), "5001");
}

TEST(TransanctionPages, HiddenPagesAreRedrawnWhenShown) {
  PageCard card;
  // While the interface is hidden, the update is kept but the grid keeps its blank row; showing
  // the interface redraws the grid from the kept data.
  card.manager.SetInterfaceVisible(false);
  card.Orders({Order("RIZ5", 1)});
  EXPECT_EQ(card.manager.GridOrderList().Cell(0, 1), "");
  card.manager.SetInterfaceVisible(true);
  EXPECT_EQ(card.manager.GridOrderList().Cell(0, 1), "RIZ5");
}

}  // namespace
}  // namespace varnelle
