/*
 * Tests a strategy card's position entry panel and its portfolio menu, mostly by calling
 * TStrategyItem directly and, in the last test, through the widgets of a TStrategyFrame. Before
 * each test the fixture writes the "Дельта" portfolio, opens the card, delivers a four-line board,
 * selects strategy 1 and builds the expiration list; after it, the card is closed. Each test fills
 * Entry(), calls an action such as AddPositionClick, DeletePosition or LoadPortfelCommand, and
 * checks the grid rows, the saved Дельта.txt and what the owner's prompt recorded. Scripted
 * owner.prompt.answers decide confirmations, and a question with no answer left counts as "No".
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "StrategyCardFixture.h"
#include "StrategyFrame.h"
#include "TransanctionTables.h"

// The portfolio page's position entry panel and the portfolio menu's commands on a card of
// RTS: strategy "Дельта" shown, the board listing June and September options, the
// underlying at 100 000.
namespace varnelle::card_test {
namespace {

using test_support::TempFolder;
using Cells = std::vector<std::string>;

constexpr const char* kSeptember = "15.09.2034";
constexpr const char* kMay = "18.05.2034";

// Overwrites the board row's expiration (column 13) and its call and put codes (columns 16 and
// 17). For example, LineOf(980, 15.5, kMay, "E4") gives the codes RI980BE4 and RI980NE4, and the
// first add case expects RI980BE4. The put 130000 of series F4 becomes RI130000NF4.
Row LineOf(double strike, double callTeor, const std::string& exp, const std::string& series) {
  Row line = BoardLine(strike, callTeor, 500, 21);
  line[13] = exp;
  line[16] = "RI" + FormatInt(static_cast<long long>(strike)) + "B" + series;
  line[17] = "RI" + FormatInt(static_cast<long long>(strike)) + "N" + series;
  return line;
}

// The fixture keeps a card on strategy 1 whose panel and grid the tests drive. Rows() counts the
// title row, so the four rows seen in the delete test are the titles plus three positions.
class CardPositionEntryTest : public CardTest {
 protected:
  void SetUp() override { OpenCard(); }
  // Kept apart from SetUp so that the live-order test can reopen the card after changing
  // owner.terminal. FillExpirationList runs last, after the board and the trader are set, because
  // the list is built from the delivered board.
  void OpenCard() {
    WriteDeltaPortfel();
    Open();
    // May first in board order: "Фьючерс" must pass it for the June series.
    Deliver(owner.tables, kBoardTopic,
            {BoardTitles(), LineOf(980, 15.5, kMay, "E4"), LineOf(100000, 3210, kExpiry, "F4"),
             LineOf(130000, 40, kExpiry, "F4"), LineOf(100000, 4100, kSeptember, "I4")});
    card->SetSelectedTrader(1);
    card->FillExpirationList();
  }
  void TearDown() override { card->Close(); }

  // Returns a reference, so a test can assign a whole entry at once. In the cases below, the brace
  // lists give type, option type, strike, expiration, quantity, price and group, in that order.
  TPositionEntryValues& Entry() { return card->View().Position; }
  int Rows() const { return card->GridPortfel().RowCount(); }
  // Reads the listed columns of the grid's last row, in the order given; StringGrid::Cell takes
  // the column first and the row second.
  Cells LastRow(std::initializer_list<int> cols) const {
    const StringGrid& g = card->GridPortfel();
    Cells cells;
    for (int c : cols) cells.push_back(g.Cell(c, g.RowCount() - 1));
    return cells;
  }
  // Reading the file before and after an action shows whether the action saved anything.
  std::string SavedFile() const { return TempFolder::Read(File("Дельта.txt")); }
};

// The two June lines collapse into one entry, so the four board lines give three dates, in board
// order.
TEST_F(CardPositionEntryTest, TheExpirationListIsTheBoardsInItsOrder) {
  EXPECT_EQ(card->View().ExpDates, (std::vector<std::string>{kMay, kExpiry, kSeptember}));
  // Index 1 is "Фьючерс": the expiration moves to June. Going back to the option selects the first
  // date again, May.
  card->PositionTypeChange(1);
  EXPECT_EQ(Entry().ExpDate, kExpiry);  // May is not a quarterly series
  card->PositionTypeChange(0);
  EXPECT_EQ(Entry().ExpDate, kMay);
}

// Price 0 takes the option's theoretical price from its board line, the futures the
// underlying (a hundredth for the mini); each row is planned, nothing executed yet.
TEST_F(CardPositionEntryTest, AddsOptionsAndFuturesAtTheMarketsPrice) {
  struct Case {
    const char* name;
    TPositionEntryValues entry;
    bool mini;
    Cells expected;  // columns 0-7, 16, 17, 18
  };
  // Worked values: price "0" on the May call 980 takes the theoretical 15,5 from its line. An
  // empty price on the put 130000 takes 500, the third argument BoardLine got. Futures take the
  // underlying 100000, and the mini takes 1000, a hundredth of it. A typed 4100.5 is kept and
  // shown as 4100,5. Strikes of six digits are shown grouped ("130 000"). Column 16 starts at 0,
  // and column 17 repeats the quantity.
  const Case cases[] = {
      {"option below 1000",
       {"Опцион", "Call", "980", kMay, "2", "0", "0"},
       false,
       {"1", "Опцион", "Call", "980", kMay, "RI980BE4", "2", "15,5", "0", "2", "0"}},
      {"option of six digits",
       {"Опцион", "Put", "130000", kExpiry, "-3", "", "5"},
       false,
       {"1", "Опцион", "Put", "130 000", kExpiry, "RI130000NF4", "-3", "500", "0", "-3", "5"}},
      {"futures",
       {"Фьючерс", "Call", "980", kExpiry, "1", "0", "0"},
       false,
       {"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "1", "100000", "0", "1", "0"}},
      {"mini futures",
       {"Фьючерс", "Call", "980", kExpiry, "-10", "0", "0"},
       true,
       {"1", "Фьючерс", "-", "-", kExpiry, "RMM4", "-10", "1000", "0", "-10", "0"}},
      {"price typed with a point",
       {"Опцион", "Call", "100000", kSeptember, "1", "4100.5", "0"},
       false,
       {"1", "Опцион", "Call", "100 000", kSeptember, "RI100000BI4", "1", "4100,5", "0", "1", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FMini lives on the trader and outlives each case, so every case sets it before its futures
    // code and price are chosen (RIM4 or RMM4).
    card->GetActiveTrader()->DeltaHedgerParams.FMini = c.mini ? 1 : 0;
    Entry() = c.entry;
    const int before = Rows();
    card->AddPositionClick();
    // ASSERT ends this case early, since LastRow would otherwise read an older row.
    ASSERT_EQ(Rows(), before + 1);
    EXPECT_EQ(LastRow({0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18}), c.expected);
    // Saved at once, and the strategy's own copy holds it.
    EXPECT_NE(SavedFile().find(c.expected[5]), std::string::npos);
    EXPECT_EQ(card->GetActiveTrader()->GridPortfel.RowCount(), Rows());
  }
  // Checked once after all cases: no valid entry may raise a message.
  EXPECT_TRUE(owner.prompt.shown.empty());
}

// A quantity of zero ("0", "00") or an empty quantity is ignored silently. Each other bad field
// shows exactly one message, and the case names a fragment of that message.
TEST_F(CardPositionEntryTest, BadEntriesAddNothingAndSayWhy) {
  struct Case {
    const char* name;
    TPositionEntryValues entry;
    const char* said;  // "" when nothing is to be said
  };
  const Case cases[] = {
      {"zero", {"Опцион", "Call", "980", kMay, "0", "0", "0"}, ""},
      {"zeros", {"Опцион", "Call", "980", kMay, "00", "0", "0"}, ""},
      {"empty", {"Опцион", "Call", "980", kMay, "", "0", "0"}, ""},
      {"fraction", {"Опцион", "Call", "980", kMay, "1,5", "0", "0"}, "целым числом лотов"},
      {"letters", {"Опцион", "Call", "980", kMay, "10a", "0", "0"}, "целым числом лотов"},
      {"beyond the limit", {"Фьючерс", "Call", "980", kExpiry, "20000", "0", "0"}, "до 10000"},
      {"negative price", {"Фьючерс", "Call", "980", kExpiry, "1", "-5", "0"}, "неотрицательным"},
      {"price not a number", {"Фьючерс", "Call", "980", kExpiry, "1", "1O0", "0"}, "Цена"},
      {"group not a number", {"Фьючерс", "Call", "980", kExpiry, "1", "0", "x"}, "Группа"},
      // The strike list has it, the board does not: no made-up code.
      {"option off the board",
       {"Опцион", "Call", "97500", kExpiry, "1", "0", "0"},
       "нет на доске опционов"},
  };
  // Taken once before the loop, so the final comparison proves that no case rewrote the file.
  const std::string file = SavedFile();
  const int rows = Rows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the size check sees only this case's message.
    owner.prompt.shown.clear();
    Entry() = c.entry;
    card->AddPositionClick();
    EXPECT_EQ(Rows(), rows);
    // An empty "said" marks a silent case.
    if (*c.said == '\0') {
      EXPECT_TRUE(owner.prompt.shown.empty());
    } else {
      ASSERT_EQ(owner.prompt.shown.size(), 1u);
      EXPECT_NE(owner.prompt.shown[0].find(c.said), std::string::npos) << owner.prompt.shown[0];
    }
  }
  EXPECT_EQ(SavedFile(), file);
}

// The market maker works a planned position at once: the trader confirms, "No" adds nothing.
TEST_F(CardPositionEntryTest, WithTheMarketMakerOnTheTraderConfirms) {
  // With the market maker active, adding asks first. The first click has no scripted answer, so it
  // counts as "No" and the row count stays the same.
  card->GetActiveTrader()->MarketMakerParams.FActive = 1;
  Entry() = {"Фьючерс", "Call", "980", kExpiry, "100", "0", "0"};
  const int rows = Rows();
  card->AddPositionClick();
  ASSERT_EQ(owner.prompt.asked.size(), 1u);
  // The question names the code and the quantity, so the trader sees which order will be worked.
  EXPECT_NE(owner.prompt.asked[0].find("RIM4, количество 100"), std::string::npos)
      << owner.prompt.asked[0];
  EXPECT_EQ(Rows(), rows);
  owner.prompt.answers = {true};
  card->AddPositionClick();
  EXPECT_EQ(Rows(), rows + 1);
}

// A card opened before its first board: "+" says why nothing is added, and the series come
// with the board at the next refresh.
TEST_F(CardPositionEntryTest, BeforeTheFirstBoardTheTraderIsToldAndTheSeriesFollowTheBoard) {
  // The card is rebuilt without the DescArray_1.txt file. The ASSERT then confirms that the
  // reopened card starts with an empty expiration list.
  card->Close();
  std::filesystem::remove(File("DescArray_1.txt"));
  card = std::make_unique<TStrategyItem>(owner);
  WriteDeltaPortfel();
  Open();
  card->SetSelectedTrader(1);
  ASSERT_TRUE(card->View().ExpDates.empty());
  const int rows = Rows();
  // The expiration is left empty because the list has nothing to offer yet.
  Entry() = {"Фьючерс", "Call", "980", "", "1", "0", "0"};
  card->AddPositionClick();
  EXPECT_EQ(Rows(), rows);
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_NE(owner.prompt.shown[0].find("Доска опционов пуста"), std::string::npos);

  // The new board has only June lines. RefreshAll(false) rebuilds the list, and the entry takes
  // its only date.
  Deliver(owner.tables, kBoardTopic,
          {BoardTitles(), LineOf(100000, 3210, kExpiry, "F4"), LineOf(130000, 40, kExpiry, "F4")});
  card->RefreshAll(false);
  EXPECT_EQ(card->View().ExpDates, (std::vector<std::string>{kExpiry}));
  EXPECT_EQ(Entry().ExpDate, kExpiry);
}

TEST_F(CardPositionEntryTest, TheCombinedPortfolioTakesNoEntry) {
  // Strategy 0 is the combined portfolio. Add, delete and delete-all must each leave the rows
  // unchanged and ask nothing.
  card->SetSelectedTrader(0);
  const int rows = Rows();
  Entry() = {"Фьючерс", "Call", "980", kExpiry, "1", "0", "0"};
  card->AddPositionClick();
  card->DeletePosition(1);
  card->DeleteAllPositions();
  EXPECT_EQ(Rows(), rows);
  EXPECT_TRUE(owner.prompt.asked.empty());
}

TEST_F(CardPositionEntryTest, ARowClickedFillsThePanel) {
  // SetPositionParams copies the clicked row's instrument into the panel but resets the quantity
  // to "0" instead of copying it.
  card->SetPositionParams(1);  // the call 100 000 of June
  EXPECT_EQ(Entry().PositionType, "Опцион");
  EXPECT_EQ(Entry().OptionType, "Call");
  EXPECT_EQ(Entry().Strike, "100000");
  EXPECT_EQ(Entry().ExpDate, kExpiry);
  EXPECT_EQ(Entry().Qtty, "0");
  card->SetPositionParams(3);  // the futures
  EXPECT_EQ(Entry().PositionType, "Фьючерс");
}

TEST_F(CardPositionEntryTest, DeletingAsksAndSaves) {
  const std::string file = SavedFile();
  // The first delete is declined, so neither the grid nor the file changes.
  card->DeletePosition(2);  // unscripted: "No"
  EXPECT_EQ(owner.prompt.asked.back(), "Удалить выбранную позицию из портфеля ?");
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(SavedFile(), file);
  owner.prompt.answers = {true};
  // After row 2 (RI95000BR4) goes, the rows below move up, so RIM4 is now in row 2.
  card->DeletePosition(2);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(card->GridPortfel().Cell(5, 2), "RIM4");
  EXPECT_EQ(SavedFile().find("RI95000BR4"), std::string::npos);

  owner.prompt.answers = {true};
  // Delete-all keeps two rows: the title row and one empty row.
  card->DeleteAllPositions();
  EXPECT_EQ(owner.prompt.asked.back(), "Удалить все позиции из портфеля ?");
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(card->GridPortfel().Cell(5, 1), "");
  EXPECT_EQ(card->GridPortfel().Cell(0, 0), "");
  EXPECT_EQ(card->GridPortfel().Cell(1, 0), "Инструмент");  // the titles stay
  EXPECT_EQ(SavedFile().find("RIM4"), std::string::npos);
}

// A fill finds its position by the row it was sent for: rows do not move under a live order.
TEST_F(CardPositionEntryTest, RowsStayWhileAnOrderOfTheStrategyWorks) {
  // Connected through the terminal's transaction file, so that its order table comes in.
  card->Close();
  // A terminal folder with an empty tr_files/trans.tri is created so that the connected card
  // receives the order table.
  TempFolder terminal;
  std::filesystem::create_directories(terminal.Path() / "tr_files");
  terminal.Write("tr_files/trans.tri", "");
  owner.terminal = {.TerminalConnect = true,
                    .ConnectionType = 1,
                    .SendTransantion = true,
                    .TerminalPath = terminal.Path().string(),
                    .AccountForts = "SPBFUT00abc"};
  // A new card is built so that it reads the connected terminal settings when it opens.
  card = std::make_unique<TStrategyItem>(owner);
  OpenCard();
  test_support::OrderRow order;
  // The order is for RIM4 and carries the comment "Книга_1". The delivered block puts it at row 1,
  // from column 0 to the block's last column.
  order.title = order.secCode = "RIM4";
  order.comment = "Книга_1";
  const TVariantTable block = test_support::Block({order.Cells()});
  owner.tables.Deliver("[Книга]OrderList", {0, 1, block.ColCount - 1, 1}, block);
  const std::string file = SavedFile();
  // Three "Yes" answers are scripted, yet none is used. Each command shows a message instead of
  // asking, and the grid and file stay as they were.
  owner.prompt.answers = {true, true, true};
  card->DeletePosition(1);
  card->DeleteAllPositions();
  card->LoadPortfelCommand();
  EXPECT_TRUE(owner.prompt.asked.empty());
  ASSERT_EQ(owner.prompt.shown.size(), 3u);
  EXPECT_NE(owner.prompt.shown[0].find("активные заявки"), std::string::npos);
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(SavedFile(), file);
}

TEST_F(CardPositionEntryTest, LoadingFromFileReplacesTheGridOnlyWithAReadableFile) {
  // Row 1 is deleted first, so that reloading has something to restore.
  owner.prompt.answers = {true};
  card->DeletePosition(1);
  ASSERT_EQ(Rows(), 3);
  // The file now holds three rows again, written by another copy of the desk.
  WriteDeltaPortfel();
  owner.prompt.answers = {true};
  // Loading asks first, then replaces the three rows with the file's four rows.
  card->LoadPortfelCommand();
  EXPECT_EQ(owner.prompt.asked.back(), "Загрузить алгоритм из файла ?");
  EXPECT_EQ(Rows(), 4);

  // The file is overwritten with text that does not read as a grid.
  folder.Write("settings/data/Дельта.txt", "19\r\nnot a grid\r\n");
  owner.prompt.answers = {true};
  card->LoadPortfelCommand();
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_NE(owner.prompt.shown[0].find("портфель не изменен"), std::string::npos);
  EXPECT_EQ(Rows(), 4);
  // A load that fails leaves both the grid and the damaged flag as they were.
  EXPECT_FALSE(card->GetActiveTrader()->FPortfelDamaged);
}

TEST_F(CardPositionEntryTest, IncludingInTheCombinedPortfolioAsksFirst) {
  // The strategy starts in the combined portfolio, FAggregate 1. Toggling asks for removal, and
  // only "Yes" clears the flag and the menu's check.
  ASSERT_EQ(card->GetActiveTrader()->FAggregate, 1);
  card->AggregateCommand();  // "No"
  EXPECT_EQ(owner.prompt.asked.back(), "Удалить выбранный алгоритм из портфеля ?");
  EXPECT_EQ(card->GetActiveTrader()->FAggregate, 1);
  owner.prompt.answers = {true};
  card->AggregateCommand();
  EXPECT_EQ(card->GetActiveTrader()->FAggregate, 0);
  EXPECT_FALSE(card->PortfelMenuState(1).Aggregated);
}

// Today's board may not list the strategy's series (no board yet, or a short one): the
// hedger keeps the series it had rather than saving "".
TEST_F(CardPositionEntryTest, AnEmptySeriesListKeepsTheHedgersSeries) {
  TTrader& trader = *card->GetActiveTrader();
  trader.DeltaHedgerParams.FExpDate = kExpiry;
  DeltaHedgerControls controls = card->View().DeltaHedger;
  controls.expDate = "";
  controls.delta = 0.5;
  // An empty expDate keeps the hedger's June series, while the other control (delta 0.5) is still
  // applied.
  card->DeltaHedgerChange(controls);
  EXPECT_EQ(trader.DeltaHedgerParams.FExpDate, kExpiry);
  EXPECT_DOUBLE_EQ(trader.DeltaHedgerParams.FDelta, 0.5);
}

}  // namespace
}  // namespace varnelle::card_test

namespace varnelle::card_test {
namespace {

// The same through the card's window: the panel's fields, "+" and the portfolio's menu.
TEST_F(CardPositionEntryTest, TheWindowsPanelAddsWhatTheTraderChose) {
  // The frame is shown and events are processed so that widget visibility and layout are real
  // before findChild looks up the panel's widgets by object name.
  TStrategyFrame frame(*card);
  frame.resize(1400, 900);
  frame.show();
  QApplication::processEvents();
  auto* type = frame.findChild<QComboBox*>("PositionType");
  auto* strike = frame.findChild<QComboBox*>("PositionStrike");
  auto* exp = frame.findChild<QComboBox*>("PositionExpDate");
  auto* qtty = frame.findChild<QLineEdit*>("PositionQtty");
  auto* txtStrike = frame.findChild<QLineEdit*>("txtPosOptStrike");
  ASSERT_TRUE(type && strike && exp && qtty && txtStrike);

  strike->setCurrentText("100000");
  exp->setCurrentText(kSeptember);
  qtty->clear();
  // Key clicks type the quantity as a trader would. The price field is left alone, so the
  // September line's theoretical 4100 is used.
  QTest::keyClicks(qtty, "-2");
  QTest::mouseClick(frame.findChild<QToolButton*>("btnAddPosition"), Qt::LeftButton);
  EXPECT_EQ(LastRow({5, 6, 7}), (Cells{"RI100000BI4", "-2", "4100"}));

  // Index 1 switches to futures: the strike combo hides, the text strike field shows, and the
  // expiration moves to June.
  type->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_FALSE(strike->isVisible());
  EXPECT_TRUE(txtStrike->isVisible());
  EXPECT_EQ(exp->currentText().toStdString(), kExpiry);

  // The menu's items are enabled for a strategy; the execution ones wait for the robot.
  auto* view = frame.findChild<QTableView*>("sgPortfel");
  // The menu signal is emitted at the centre of cell (0, 1), and any popup it opened is hidden at
  // once so that nothing stays open. The actions' enabled states remain set for the checks that
  // follow.
  emit view->customContextMenuRequested(view->visualRect(view->model()->index(0, 1)).center());
  for (QMenu* menu : view->findChildren<QMenu*>()) menu->hide();
  const auto enabled = [&](const char* name) {
    return frame.findChild<QAction*>(name)->isEnabled();
  };
  EXPECT_TRUE(enabled("mnuDeletePosition"));
  EXPECT_TRUE(enabled("mnuPackPortfel"));
  EXPECT_TRUE(enabled("mnuEditPosition"));
  EXPECT_FALSE(enabled("mnuRunPosition"));
  EXPECT_TRUE(frame.findChild<QAction*>("mnuAggregate")->isChecked());
  // With the first top-level strategy item selected, delete and pack become disabled, as they do
  // for the combined portfolio in the model-level test.
  frame.findChild<QTreeWidget*>("tvStrategies")
      ->setCurrentItem(frame.findChild<QTreeWidget*>("tvStrategies")->topLevelItem(0));
  emit view->customContextMenuRequested(view->visualRect(view->model()->index(0, 1)).center());
  for (QMenu* menu : view->findChildren<QMenu*>()) menu->hide();
  EXPECT_FALSE(enabled("mnuDeletePosition"));
  EXPECT_FALSE(enabled("mnuPackPortfel"));
}

}  // namespace
}  // namespace varnelle::card_test
