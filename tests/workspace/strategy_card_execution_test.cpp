/*
 * Tests how a strategy card hands a position's unexecuted remainder to the terminal as an order
 * written to the transaction file. It also checks that repeated or no-longer-valid hand-overs are
 * refused, that fills come back into the portfolio row and its file, and that a removal is sent
 * only once the exchange number is known. The fixture writes a one-row plan for "Дельта", opens
 * the card, confirms the transaction manager started, delivers a board and shows strategy 1. Most
 * tests then deliver a title-only order table, because execution stays off until that table has
 * come. Lines show up in the transaction file only after the fixture clock is advanced.
 */
#include <QAction>
#include <QMenu>
#include <filesystem>

#include "CardTradingFixture.h"

// "Запустить исполнение" and "Остановить исполнение" on a card of RTS connected through the
// terminal's transaction file: strategy "Дельта" plans a long call of 10, none of it bought.
namespace varnelle::card_test {
namespace {

using test_support::OrderRow;
using namespace std::chrono_literals;

constexpr const char* kCall = "RI100000BF4";

class CardExecutionTest : public CardTradingFixture {
 protected:
  // WritePlanned runs before Open so the card loads the planned row. InitStatus is asserted here
  // so that a failed file connection stops every test at once.
  void SetUp() override {
    ConnectThroughFile();
    WritePlanned();
    Open();
    ASSERT_TRUE(card->GetTransanctionManager()->InitStatus());
    Deliver(owner.tables, kBoardTopic, Board());
    card->SetSelectedTrader(1);
  }
  void TearDown() override { card->Close(); }

  // The call planned at 3000, nothing executed: balance 10.
  void WritePlanned() {
    std::filesystem::create_directories(Folder());
    // Row 0 is the title row and row 1 the call, which is why Cell and the saved-file checks read
    // row 1.
    StringGrid grid(kPortfelColumns, 2, 0, 1);
    SetGridColTitles(grid);
    std::vector<std::string> cells = {"1",     "Опцион", "Call", "100 000",
                                      kExpiry, kCall,    "10",   "3000"};
    // Padding to the full column count lets the indexes 10 to 18 below be set; columns not set
    // here stay empty.
    cells.resize(kPortfelColumns);
    cells[10] = "20,5";
    cells[11] = "31";
    // Columns 16 and 17 are the executed quantity and the balance: 0 and 10 against the plan of 10
    // in column 6. The tests read these same two columns back after each fill.
    cells[16] = "0";
    cells[17] = "10";
    cells[18] = "0";
    grid.SetRowCells(1, cells);
    SaveStringGrid(grid, File("Дельта.txt"));
  }
  // The trade carries order number 7001 and comment "Книга_1", the same as CallOrder, so it
  // belongs to the order the card placed.
  static test_support::TradeRow CallTrade(double number, double price, double qtty) {
    test_support::TradeRow t;
    t.title = t.secCode = kCall;
    t.number = number;
    t.order = 7001;
    t.price = price;
    t.qtty = qtty;
    t.comment = "Книга_1";
    return t;
  }
  // The terminal's order table before any order of the day: its title row only.
  void EmptyOrderTable() {
    OrderRow title;
    title.title = "Код бумаги";
    Orders({title});
  }
  // transId ties the terminal's row to the card's own order. rest is the part still unfilled, and
  // status is the terminal's text for the order's state.
  static OrderRow CallOrder(int transId, int qtty, int rest, const std::string& status) {
    OrderRow row;
    row.title = row.secCode = kCall;
    row.number = 7001.0;
    row.price = 3000;
    row.qtty = static_cast<double>(qtty);
    row.rest = static_cast<double>(rest);
    row.comment = "Книга_1";
    row.status = status;
    row.transId = transId;
    return row;
  }
  // Reads row 1 of the shown grid, so it means strategy 1 only while that strategy is selected.
  std::string Cell(int col) const { return card->GridPortfel().Cell(col, 1); }
  // Hands the editor's values over as its "Ok" does.
  std::string RunPosition(int qtty, double price) {
    // A refused opening returns its refusal in place of the command's result, so an empty string
    // means the order went out.
    TOrderEditorOpening opening = card->OpenRunPosition(1);
    if (!opening.Model) return opening.Refusal;
    return card->RunPositionCommand(*opening.Model, card->GetActiveTrader(), qtty, price);
  }
};

TEST_F(CardExecutionTest, NothingIsHandedOverBeforeTheTerminalsOrderTableHasCome) {
  // Before the order table arrives, the menu item is off and the editor refuses, naming the order
  // table as the reason.
  EXPECT_FALSE(card->PortfelMenuState(1).Execution);
  const TOrderEditorOpening opening = card->OpenRunPosition(1);
  ASSERT_FALSE(opening.Model);
  EXPECT_NE(opening.Refusal.find("таблица заявок"), std::string::npos) << opening.Refusal;

  // Once a title-only table has come, row 1 can be executed; row 0 is the title row and never can.
  EmptyOrderTable();
  EXPECT_TRUE(card->PortfelMenuState(1).Execution);
  EXPECT_FALSE(card->PortfelMenuState(0).Execution);
}

TEST_F(CardExecutionTest, TheEditorsOrderGoesOutAndItsFillsComeBackIntoTheRowAndTheFile) {
  EmptyOrderTable();
  const TOrderEditorOpening opening = card->OpenRunPosition(1);
  ASSERT_TRUE(opening.Model) << opening.Refusal;
  EXPECT_EQ(opening.Model->Side(), TOrderSide::osBuy);
  EXPECT_EQ(opening.Model->Qtty(), 10);
  EXPECT_DOUBLE_EQ(opening.Model->Price(), 3000);

  // Four of the balance of 10 are handed over at the planned 3000; an empty result means accepted.
  ASSERT_EQ(card->RunPositionCommand(*opening.Model, card->GetActiveTrader(), 4, 3000), "");
  // The card's order is looked up by the position id that strategy 1's row 1 maps to.
  const TOrderMarketMakerItem* order = card->GetMarketMaker().GetOrderListBufferIndexById(
      1, card->GetMarketMaker().PositionIdOfRow(1, card->GridPortfel(), 1));
  ASSERT_NE(order, nullptr);
  const int transId = order->TransId;
  owner.clock.Advance(200ms);
  EXPECT_NE(TransFile().find("TRANS_ID=" + std::to_string(transId) +
                             "; CLASSCODE=SPBOPT; SECCODE=RI100000BF4; ACTION=NEW_ORDER; "
                             "OPERATION=B; PRICE=3000; QUANTITY=4;"),
            std::string::npos)
      << TransFile();
  // A second hand-over of the same position is refused while its order works.
  const TOrderEditorOpening again = card->OpenRunPosition(1);
  EXPECT_FALSE(again.Model);
  EXPECT_EQ(again.Refusal, kOrderAlreadyPlaced);

  // With 4 ordered and 1 still resting, the trade of 3 sets executed 0+3=3 and balance 10-3=7.
  Orders({CallOrder(transId, 4, 1, "Активна")});
  Trades({CallTrade(9001, 3000, 3)});
  EXPECT_EQ(Cell(16), "3");
  EXPECT_EQ(Cell(17), "7");
  // The last lot of 1 at 2980 makes executed 4 and balance 6, and "Исполнена" ends the order.
  Orders({CallOrder(transId, 4, 0, "Исполнена")});
  Trades({CallTrade(9002, 2980, 1)});
  EXPECT_EQ(Cell(16), "4");
  EXPECT_EQ(Cell(17), "6");
  // (3 x 3000 + 1 x 2980) / 4
  EXPECT_EQ(Cell(7), "2995");
  // Kept at once: a crash now loses no fill.
  StringGrid saved(kPortfelColumns, 2, 0, 1);
  LoadStringGrid(saved, File("Дельта.txt"));
  EXPECT_EQ(saved.Cell(16, 1), "4");
  EXPECT_EQ(saved.Cell(17, 1), "6");
  // The filled order no longer counts as active.
  EXPECT_EQ(card->GetMarketMaker().ActiveOrders().size(), 0u);
}

TEST_F(CardExecutionTest, AFillWhileTheCombinedPortfolioIsShownShowsInIt) {
  EmptyOrderTable();
  ASSERT_EQ(RunPosition(4, 3000), "");
  // The only active order is the one just placed, so index 0 is it.
  const int transId = card->GetMarketMaker().ActiveOrders().at(0).TransId;
  // The combined portfolio is shown before the fills arrive, so the fill has to reach a grid that
  // is not strategy 1's own.
  card->SetSelectedTrader(0);
  Orders({CallOrder(transId, 4, 0, "Исполнена")});
  Trades({CallTrade(9001, 3000, 4)});
  const StringGrid& shown = card->GridPortfel();
  int row = 1;
  while (row < shown.RowCount() && shown.Cell(5, row) != kCall) ++row;
  ASSERT_LT(row, shown.RowCount());
  EXPECT_EQ(shown.Cell(16, row), "4");
  // The strategy's own grid gets the fill as well.
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(1).GridPortfel.Cell(16, 1), "4");
}

TEST_F(CardExecutionTest, APositionExecutedBeyondItsPlanIsNotOpenedInTheEditor) {
  EmptyOrderTable();
  // Executed 12 against a plan of 10 leaves a balance of -2.
  card->GridPortfel().SetCell(16, 1, "12");
  card->GridPortfel().SetCell(17, 1, "-2");
  const TOrderEditorOpening opening = card->OpenRunPosition(1);
  EXPECT_FALSE(opening.Model);
  EXPECT_NE(opening.Refusal.find("сверх плана"), std::string::npos) << opening.Refusal;
}

TEST_F(CardExecutionTest, TheEditorsCheckAtOkRefusesWhatTheRowNoLongerAllows) {
  EmptyOrderTable();
  struct Case {
    const char* name;
    int qtty;
    const char* refusalPart;
  };
  // The first case asks for 11 against a balance of 10. The second switches to the combined
  // portfolio after the editor opened on strategy 1.
  for (const Case& c : {Case{"more than the remainder", 11, "Остаток позиции"},
                        Case{"another strategy shown", 4, "другая стратегия"}}) {
    SCOPED_TRACE(c.name);
    TOrderEditorOpening opening = card->OpenRunPosition(1);
    ASSERT_TRUE(opening.Model);
    const TTrader* openedOn = card->GetActiveTrader();
    if (std::string(c.name) == "another strategy shown") card->SetSelectedTrader(0);
    const std::string refusal = card->RunPositionCommand(*opening.Model, openedOn, c.qtty, 3000);
    EXPECT_NE(refusal.find(c.refusalPart), std::string::npos) << refusal;
    // Strategy 1 is shown again so the next case opens on the same row.
    card->SetSelectedTrader(1);
  }
  // A second later the file is still empty and no order is active, so neither refusal sent
  // anything.
  owner.clock.Advance(1s);
  EXPECT_EQ(TransFile(), "");
  EXPECT_TRUE(card->GetMarketMaker().ActiveOrders().empty());
}

TEST_F(CardExecutionTest, StopWaitsForTheExchangeNumberThenSendsOneRemoval) {
  EmptyOrderTable();
  // Stop with no order placed only tells the user.
  card->StopPositionCommand(1);
  EXPECT_EQ(owner.prompt.shown.back(), "По данной позиции активной заявки не найдено");

  ASSERT_EQ(RunPosition(10, 3000), "");
  const int transId = card->GetMarketMaker().ActiveOrders().at(0).TransId;
  owner.clock.Advance(200ms);
  // Its row has not come: the removal waits for its number.
  card->StopPositionCommand(1);
  // The order has no exchange number yet, so the removal is promised rather than sent, and the
  // file stays without a KILL_ORDER.
  EXPECT_NE(owner.prompt.shown.back().find("будет снята"), std::string::npos);
  owner.clock.Advance(200ms);
  EXPECT_EQ(TransFile().find("KILL_ORDER"), std::string::npos);

  // The row with number 7001 arrives, and the next 200 ms lets the waiting removal go out keyed by
  // it.
  Orders({CallOrder(transId, 10, 10, "Активна")});
  owner.clock.Advance(200ms);
  const std::string file = TransFile();
  EXPECT_NE(file.find("ORDER_KEY=7001;"), std::string::npos) << file;
  // The first and last KILL_ORDER sit at the same place, so it was written once.
  EXPECT_EQ(file.find("KILL_ORDER"), file.rfind("KILL_ORDER"));
  // The order stays the position's until the terminal reports it removed.
  EXPECT_EQ(RunPosition(10, 3000), kOrderAlreadyPlaced);
  // "Снята" releases the order; nothing was filled, so executed stays 0.
  Orders({CallOrder(transId, 10, 10, "Снята")});
  EXPECT_TRUE(card->GetMarketMaker().ActiveOrders().empty());
  EXPECT_EQ(Cell(16), "0");
}

// Both robots of "Дельта" on: the maker would buy the planned call, the hedger a futures lot
// towards its target delta of 5.
TEST_F(CardExecutionTest, DataAMinuteOldStopsBothRobotsAndFreshDataStartsThem) {
  EmptyOrderTable();
  // Each delivery sends the board and two candles a minute apart; for 124400 the second is
  // 124400-100=124300.
  const auto fresh = [&](double hhmmss) {
    Deliver(owner.tables, kBoardTopic, Board());
    Deliver(owner.tables, kCandleTopic,
            {{std::string("Код"), std::string("Дата"), std::string("Время"), std::string("О"),
              std::string("М"), std::string("Н"), std::string("З"), std::string("В"),
              std::string("Мини")},
             Candle(20340515, hhmmss, 100000),
             Candle(20340515, hhmmss - 100, 100000)});
  };
  fresh(124400);
  // The card's own timers refresh while the clock moves: the robots go on once it is stale.
  owner.clock.Advance(61s);
  // Both robots are switched on only after the data has gone stale, so their first chance to act
  // falls on stale data.
  TTrader& delta = card->GetStrategyManager()->GetTrader(1);
  delta.MarketMakerParams = {
      .FActive = 1, .FDeviation = 3, .FLimit = 50, .FTimeOut = 7, .FTimeIn = 1, .FAlgo = 0};
  delta.DeltaHedgerParams = {.FActive = 1,
                             .FDelta = 5,
                             .FDeviation = 1,
                             .FStep = 0,
                             .FExpDate = kExpiry,
                             .FQtty = 1,
                             .FAlgo = 0,
                             .FMini = 0};
  // Two refreshes on stale data send nothing and place no order.
  card->RefreshAll(true);
  card->RefreshAll(true);
  owner.clock.Advance(1s);
  EXPECT_TRUE(card->GetMarketMaker().ActiveOrders().empty());
  EXPECT_EQ(TransFile(), "");

  // Fresh tables of the next minute: the next refresh runs both robots.
  fresh(124500);
  // After fresh data, one refresh lets both robots send an order.
  card->RefreshAll(true);
  owner.clock.Advance(1s);
  ASSERT_EQ(card->GetMarketMaker().ActiveOrders().size(), 1u);
  const std::string file = TransFile();
  // The maker buys the planned 10 calls, and the hedger buys one futures lot.
  EXPECT_NE(file.find("SECCODE=RI100000BF4; ACTION=NEW_ORDER; OPERATION=B; PRICE=3210; "
                      "QUANTITY=10;"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("SECCODE=RIM4; ACTION=NEW_ORDER; OPERATION=B; PRICE=100000; QUANTITY=1;"),
            std::string::npos)
      << file;
}

}  // namespace
}  // namespace varnelle::card_test
