/*
 * Checks how the manager ties rows in the order and trade tables to the transactions it sent in
 * this run. Rows that came in before a transaction was sent are never matched to it, even when the
 * transaction id is the same. Earlier active orders are listed per strategy instead. The filled
 * quantity is the larger of two figures: ordered minus rest from the order table, and the sum of
 * the trade table's quantities.
 */
#include <gtest/gtest.h>

#include "TransanctionTables.h"
#include "TransanctionTestHost.h"

namespace varnelle {
namespace {

using test_support::Block;
using test_support::Contract;
using test_support::OrderRow;
using test_support::TerminalFolder;
using test_support::TextFileParams;
using test_support::TradeRow;
using test_support::TransanctionTestHost;
using test_support::WholeRows;

struct OrdersCard {
  TransanctionTestHost host;
  TransIdCounter counter;
  TerminalFolder terminal;
  TTransanctionManager manager{host, counter};
  OrdersCard() {
    host.journalFolder = terminal.folder.File("journal");
    manager.Init(TextFileParams(terminal.Path()));
  }
  void Orders(const std::vector<OrderRow>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const OrderRow& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = Block(cells);
    manager.OnOrderListUpdate("[Book1]OrderList", block, WholeRows(block));
  }
  void Trades(const std::vector<TradeRow>& rows) {
    std::vector<std::vector<Variant>> cells;
    for (const TradeRow& row : rows) cells.push_back(row.Cells());
    const TVariantTable block = Block(cells);
    manager.OnTransanctionListUpdate("[Book1]TransanctionList", block, WholeRows(block));
  }
};

// Builds one order row on top of OrderRow's defaults, so that strategy 0 of "Book1" owns every row
// this helper makes.
OrderRow Order(double number, double transId, double rest, const std::string& status) {
  OrderRow row;
  row.number = number;
  row.transId = transId;
  row.rest = rest;
  row.status = status;
  return row;
}

TEST(TransanctionOrders, ATransactionOfThisRunIsNeverAnEarlierRunsOrder) {
  OrdersCard card;
  // This morning's order took the number this run's first order will take.
  card.Orders({Order(900, 50000001, 0, "Исполнена"), Order(901, 50000002, 10, "Активна")});
  ASSERT_EQ(card.manager.BuyMarket(0, Contract("RIZ5"), 10, 100, 0), 50000001);
  // Order 900 arrived before the send, so it is not matched to the id. 50000002 was never issued
  // in this run, so it has no order either.
  EXPECT_FALSE(card.manager.GetOrderByTransId(50000001));
  EXPECT_FALSE(card.manager.GetOrderByTransId(50000002)) << "never sent in this run";
  const std::vector<TOrderState> earlier = card.manager.GetEarlierOrders(0);
  ASSERT_EQ(earlier.size(), 1u);
  // Only 901 is returned for strategy 0: it is active with a rest of 10, while 900 is filled with
  // a rest of 0. Strategy 1 has no earlier orders.
  EXPECT_EQ(earlier[0].OrderNumber, 901);
  EXPECT_TRUE(card.manager.GetEarlierOrders(1).empty());

  card.Orders({Order(1001, 50000001, 10, "Активна")});
  const std::optional<TOrderState> sent = card.manager.GetOrderByTransId(50000001);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->OrderNumber, 1001);
  // The filled quantity is the ordered 10 minus the rest of 10, which gives 0.
  EXPECT_EQ(sent->FilledQtty, 0);
  EXPECT_EQ(card.manager.GetEarlierOrders(0).size(), 1u);
  // A cleared table still knows its rows came after the order was sent.
  card.manager.ClearOrderListDdeBuffer();
  card.Orders({Order(1001, 50000001, 4, "Активна")});
  ASSERT_TRUE(card.manager.GetOrderByTransId(50000001));
  // The rest of 4 leaves 10 - 4 = 6 filled, even though the table was cleared in between.
  EXPECT_EQ(card.manager.GetOrderByTransId(50000001)->FilledQtty, 6);
}

TEST(TransanctionOrders, FilledQuantityIsTheFurtherOfTheTwoTables) {
  OrdersCard card;
  card.manager.BuyMarket(0, Contract("RIZ5"), 10, 100, 0);
  card.Orders({Order(1001, 50000001, 10, "Активна")});
  // The trades came before the order table's change.
  TradeRow a, b;
  a.number = 5001.0;
  a.qtty = 3;
  a.price = 100;
  b.number = 5002.0;
  b.qtty = 2;
  b.price = 95;
  card.Trades({a, b});
  std::optional<TOrderState> state = card.manager.GetOrderByTransId(50000001);
  ASSERT_TRUE(state);
  // Both trades name order 1001. Their quantities of 3 and 2 add up to 5 traded, and the price is
  // (3 x 100 + 2 x 95) / 5 = 98.
  EXPECT_EQ(state->FilledQtty, 5);
  EXPECT_EQ(state->TradedQtty, 5);
  EXPECT_EQ(state->TradedPrice, 98);  // (300 + 190) / 5
  // The order table ahead of the trades.
  card.Orders({Order(1001, 50000001, 2, "Активна")});
  // The order table's 10 - 2 = 8 is larger than the 5 traded, so FilledQtty becomes 8 while
  // TradedQtty stays at 5.
  EXPECT_EQ(card.manager.GetOrderByTransId(50000001)->FilledQtty, 8);
  EXPECT_EQ(card.manager.GetOrderByTransId(50000001)->TradedQtty, 5);
}

}  // namespace
}  // namespace varnelle
