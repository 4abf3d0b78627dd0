#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>

#include "Errors.h"
#include "StrategyCardFixture.h"
#include "StrategyFrame.h"

// The option board page's menu on a card opened from real files: archived boards loaded and
// saved, lines removed, and the underlying's chart reloaded.
namespace varnelle::card_test {
namespace {

using test_support::TempFolder;
using Cells = std::vector<std::vector<std::string>>;

constexpr const char* kArchiveName = "14.05.2034 183000.txt";
const DateTime kArchiveDay = MakeDateTime(MakeDate(2034, 5, 14), 0, 0);

Cells Rows(const StringGrid& grid) {
  Cells rows;
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::vector<std::string> cells = grid.RowCells(r);
    cells.resize(grid.ColCount());
    rows.push_back(std::move(cells));
  }
  return rows;
}

// A line as the minute archive writes it, `days` to the expiration 15.06.2034.
std::vector<std::string> ArchiveLine(const std::string& strike, const std::string& vol,
                                     const std::string& days) {
  std::vector<std::string> cells(kBoardColumns);
  cells[2] = "3100";
  cells[StrikeCol] = strike;
  cells[9] = "3050";
  cells[ExpCol] = kExpiry;
  cells[VolCol] = vol;
  cells[ExpColDay] = days;
  cells[16] = "RI" + strike + "BF4";
  cells[17] = "RI" + strike + "BR4";
  return cells;
}

// The board with its title row, as a grid shows it.
Cells WithTitles(const Cells& lines) {
  std::vector<std::string> titles;
  for (int c = 0; c < kBoardColumns; ++c) titles.push_back("T" + std::to_string(c));
  Cells rows{titles};
  rows.insert(rows.end(), lines.begin(), lines.end());
  return rows;
}

void SaveBoard(const Cells& lines, const std::string& path) {
  const Cells rows = WithTitles(lines);
  StringGrid grid(kBoardColumns, static_cast<int>(rows.size()), 0, 1);
  for (std::size_t r = 0; r < rows.size(); ++r) grid.SetRowCells(static_cast<int>(r), rows[r]);
  SaveStringGrid(grid, path);
}

// 14.05.2034 is 32 days before the expiration.
Cells ArchivedBoard() {
  return {ArchiveLine("97500", "23,1", "32"), ArchiveLine("100000", "21,4", "32"),
          ArchiveLine("102500", "20,9", "32")};
}

class CardBoardTest : public CardTest {
 protected:
  std::string Archive() const { return folder.Path().string() + "/archive"; }
  std::string ArchiveFile(const std::string& name) const {
    return Archive() + "/2034.05.14/" + name;
  }
  std::string WriteArchive(const std::string& name, const Cells& lines) const {
    std::filesystem::create_directories(Archive() + "/2034.05.14");
    SaveBoard(lines, ArchiveFile(name));
    return ArchiveFile(name);
  }
  // The live board of the last session, one line at 120000.
  void WriteLiveBoard() {
    std::filesystem::create_directories(Folder());
    SaveBoard({ArchiveLine("120000", "19,0", "31")}, File("DescArray_1.txt"));
  }
  void OpenWithoutIntake() {
    CardFiles files;
    files.startDde = false;
    files.archiveDir = Archive();
    Open(files);
  }
  bool Load(const std::string& path) {
    owner.prompt.files.push_back(path);
    return card->LoadOptionDescFile();
  }
  std::string LastShown() const {
    return owner.prompt.shown.empty() ? "" : owner.prompt.shown.back();
  }
};

TEST_F(CardBoardTest, AnArchivedBoardIsShownUnderItsDayAndTheLiveFileIsKept) {
  WriteLiveBoard();
  const std::string live = TempFolder::Read(File("DescArray_1.txt"));
  OpenWithoutIntake();
  card->Activate();
  const std::string path = WriteArchive(kArchiveName, ArchivedBoard());

  ASSERT_TRUE(Load(path)) << LastShown();
  ASSERT_EQ(owner.prompt.filePicks.size(), 1u);
  EXPECT_EQ(owner.prompt.filePicks[0].filter, "Text Files|*.txt");
  EXPECT_EQ(owner.prompt.filePicks[0].folder, Archive());
  EXPECT_EQ(Rows(card->GridOptionDesk()), WithTitles(ArchivedBoard()));
  EXPECT_EQ(card->CurrentDate(), kArchiveDay);
  EXPECT_EQ(card->ActiveOptDescFile(), kArchiveName);
  EXPECT_EQ(owner.panels[0], " 14.05.2034 00:00:00");
  // The status timer leaves an archived board's day alone.
  owner.clock.Advance(std::chrono::seconds(3));
  card->TimerStatusTimer();
  EXPECT_EQ(card->CurrentDate(), kArchiveDay);

  card->Close();
  EXPECT_EQ(TempFolder::Read(File("DescArray_1.txt")), live);
}

// "DescArray_1.txt" has no day in its name: it is the live board, and the card is live again.
TEST_F(CardBoardTest, TheLiveBoardFileBringsTheCardBackToNow) {
  WriteLiveBoard();
  OpenWithoutIntake();
  const Cells live = Rows(card->GridOptionDesk());
  ASSERT_TRUE(Load(WriteArchive(kArchiveName, ArchivedBoard())));
  owner.clock.Advance(std::chrono::minutes(5));

  ASSERT_TRUE(Load(File("DescArray_1.txt"))) << LastShown();
  EXPECT_EQ(Rows(card->GridOptionDesk()), live);
  EXPECT_EQ(card->CurrentDate(), kNow + std::chrono::minutes(5));
  EXPECT_EQ(card->ActiveOptDescFile(), "DescArray_1.txt");
  EXPECT_FALSE(card->ArchivedBoardShown());
}

// Close writes the live board over its file, so one read with a loss is kept aside first.
TEST_F(CardBoardTest, ALiveBoardFileReadWithALossIsKeptAside) {
  OpenWithoutIntake();
  SaveBoard({ArchiveLine("120000", "19,0", "31")}, File("DescArray_1.txt"));
  std::string bytes = TempFolder::Read(File("DescArray_1.txt"));
  // A UTF-8 file (its title in Russian) with one byte that is not UTF-8.
  bytes.replace(bytes.find("T6"), 2, "Страйк");
  bytes.replace(bytes.find("RI120000BF4"), 11, "RI120000BF\xFF");
  folder.Write("settings/data/DescArray_1.txt", bytes);

  ASSERT_TRUE(Load(File("DescArray_1.txt"))) << LastShown();
  const std::string copy = File("DescArray_1.txt") + ".damaged-20340515-124430";
  EXPECT_EQ(TempFolder::Read(copy), bytes);
  EXPECT_TRUE(LogHas(copy));
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 1), "120000");
}

// Old lines under live ones would be priced, traded on and archived as today's board.
TEST_F(CardBoardTest, LoadingIsRefusedWhileDataOrARobotRunsOrInAReplay) {
  const std::string intake =
      "Архивную доску нельзя загрузить, пока идет прием данных от терминала: остановите DDE "
      "экспорт";
  const std::string robots =
      "Архивную доску нельзя загрузить, пока включены роботы (DeltaHedger или Market Maker): "
      "сначала выключите их";
  const std::string replay = "Во время симуляции команды доски опционов недоступны";
  ManualClock replayClock(kNow);
  const struct {
    const char* name;
    std::function<void(TStrategyItem&)> set;
    std::string refusal;
  } cases[] = {
      {"intake", [](TStrategyItem& c) { c.StartDde(); }, intake},
      {"hedger",
       [](TStrategyItem& c) { c.GetStrategyManager()->GetTrader(1).DeltaHedgerParams.FActive = 1; },
       robots},
      {"maker",
       [](TStrategyItem& c) { c.GetStrategyManager()->GetTrader(0).MarketMakerParams.FActive = 1; },
       robots},
      {"replay", [&](TStrategyItem& c) { c.SetSimulationClock(&replayClock); }, replay},
  };
  const std::string path = WriteArchive(kArchiveName, ArchivedBoard());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    card = std::make_unique<TStrategyItem>(owner);
    owner.prompt = {};
    WriteLiveBoard();
    OpenWithoutIntake();
    const Cells before = Rows(card->GridOptionDesk());
    EXPECT_FALSE(card->RobotsRunning());
    c.set(*card);
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(LastShown(), c.refusal);
    EXPECT_TRUE(owner.prompt.filePicks.empty());
    EXPECT_EQ(Rows(card->GridOptionDesk()), before);
    EXPECT_FALSE(card->ArchivedBoardShown());
    EXPECT_EQ(card->CurrentDate(), kNow);
    card->Close();
  }
}

TEST_F(CardBoardTest, AFileThatDoesNotLoadLeavesTheBoardAsItWas) {
  std::filesystem::create_directories(Archive() + "/2034.05.14");
  // The counts promise 18 columns of 5 rows.
  const std::string damaged =
      folder.Write("archive/2034.05.14/" + std::string(kArchiveName), "18\r\n5\r\nодна\r\n");
  const struct {
    const char* name;
    std::string path;
    const char* because;
  } cases[] = {
      {"damaged", damaged, "повреждён"},
      {"missing", ArchiveFile("14.05.2034 190000.txt"), "14.05.2034 190000.txt"},
      // No day in the name: nothing says which lines are that day's.
      {"undated", WriteArchive("доска.txt", ArchivedBoard()), "не начинается с даты"},
      // A board of another day under this day's name holds no line of it.
      {"no lines", WriteArchive("13.05.2034 120000.txt", {ArchiveLine("100000", "21,4", "32")}),
       "нет строк доски опционов"},
  };
  WriteLiveBoard();
  OpenWithoutIntake();
  const Cells before = Rows(card->GridOptionDesk());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Load(c.path));
    EXPECT_EQ(LastShown().rfind("Доска опционов не загружена: ", 0), 0u) << LastShown();
    EXPECT_NE(LastShown().find(c.because), std::string::npos) << LastShown();
    EXPECT_EQ(Rows(card->GridOptionDesk()), before);
    EXPECT_FALSE(card->ArchivedBoardShown());
    EXPECT_EQ(card->CurrentDate(), kNow);
  }
}

// The terminal's lines replace the board when the intake starts: the archived board leaves
// first, so the card is at today's moment and the live board is saved at close.
TEST_F(CardBoardTest, StartingTheIntakeEndsAnArchivedBoard) {
  WriteLiveBoard();
  OpenWithoutIntake();
  ASSERT_TRUE(Load(WriteArchive(kArchiveName, ArchivedBoard())));
  owner.clock.Advance(std::chrono::seconds(40));

  card->StartDde();
  EXPECT_FALSE(card->ArchivedBoardShown());
  EXPECT_EQ(card->CurrentDate(), kNow + std::chrono::seconds(40));
  EXPECT_EQ(card->GridOptionDesk().RowCount(), 2);
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 1), "");
  EXPECT_TRUE(LogHas("Архивная доска опционов \"14.05.2034 183000.txt\" убрана"));
  Deliver(owner.tables, kBoardTopic, Board());
  card->Close();

  StringGrid saved(2, 2, 0, 1);
  LoadStringGrid(saved, File("DescArray_1.txt"));
  EXPECT_EQ(saved.RowCount(), 4);
  EXPECT_EQ(saved.Cell(StrikeCol, 1), "95000");
  EXPECT_EQ(saved.Cell(StrikeCol, 3), "105000");
}

// Saved under the archive's name of the board's moment, the live board loads back whole.
TEST_F(CardBoardTest, ASavedBoardReadsBackAsItWas) {
  CardFiles files;
  files.archiveDir = Archive();
  std::filesystem::create_directories(Archive());
  Open(files);
  Deliver(owner.tables, kBoardTopic, Board());
  const Cells shown = Rows(card->GridOptionDesk());
  const std::string path = Archive() + "/15.05.2034 124430.txt";
  owner.prompt.files.push_back(path);

  ASSERT_TRUE(card->SaveOptionDescFile()) << LastShown();
  ASSERT_EQ(owner.prompt.filePicks.size(), 1u);
  const FilePick& pick = owner.prompt.filePicks[0];
  EXPECT_EQ(pick.filter, "Option desc files (*.dtp)|*.dtp|Text files (*.txt)|*.txt");
  EXPECT_EQ(pick.filterIndex, 1);  // the text files
  EXPECT_EQ(pick.folder, Archive());
  EXPECT_EQ(pick.fileName, "15.05.2034 124430.txt");
  StringGrid read(2, 2, 0, 1);
  EXPECT_EQ(LoadStringGrid(read, path), 0u);
  EXPECT_EQ(Rows(read), shown);

  // Its lines carry the days to expiration of its day, so loading takes every one of them.
  card->StopDde();
  ASSERT_TRUE(Load(path)) << LastShown();
  EXPECT_EQ(Rows(card->GridOptionDesk()), shown);
  EXPECT_EQ(card->CurrentDate(), MakeDateTime(MakeDate(2034, 5, 15), 0, 0));
}

TEST_F(CardBoardTest, SavingSaysWhyItWroteNothing) {
  OpenWithoutIntake();
  // Nothing on the board: no file is offered.
  EXPECT_FALSE(card->SaveOptionDescFile());
  EXPECT_EQ(LastShown(), "Доска опционов пуста: сохранять нечего");
  EXPECT_TRUE(owner.prompt.filePicks.empty());

  card->StartDde();
  Deliver(owner.tables, kBoardTopic, Board());
  const std::string path = folder.Path().string() + "/нет такой папки/доска.txt";
  owner.prompt.files.push_back(path);
  EXPECT_FALSE(card->SaveOptionDescFile());
  EXPECT_EQ(LastShown().rfind("Доска опционов не сохранена: ", 0), 0u) << LastShown();
  EXPECT_FALSE(std::filesystem::exists(path));
  // Cancelled: nothing written, nothing said.
  const std::size_t said = owner.prompt.shown.size();
  EXPECT_FALSE(card->SaveOptionDescFile());
  EXPECT_EQ(owner.prompt.shown.size(), said);
}

std::vector<std::string> Strikes(const StringGrid& board) {
  std::vector<std::string> strikes;
  for (int r = 1; r < board.RowCount(); ++r) strikes.push_back(board.Cell(StrikeCol, r));
  return strikes;
}

// While the intake runs the line leaves the feed too, and the terminal's next block for it
// brings it back.
TEST_F(CardBoardTest, RemovingALineOfTheLiveBoard) {
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  const TBoardLineKey line = card->OptionDescLineAt(2);
  EXPECT_EQ(line.Strike, "100000");
  EXPECT_EQ(line.Expiration, kExpiry);

  ASSERT_TRUE(card->RemoveOptionDescLine(line));
  EXPECT_EQ(Strikes(card->GridOptionDesk()), (std::vector<std::string>{"95000", "105000"}));
  EXPECT_EQ(card->GridOptionDesk().Cell(0, 0), "T0");
  // Gone already: nothing else goes.
  EXPECT_FALSE(card->RemoveOptionDescLine(line));
  EXPECT_EQ(Strikes(card->GridOptionDesk()).size(), 2u);

  Deliver(owner.tables, kBoardTopic, Board());
  EXPECT_EQ(Strikes(card->GridOptionDesk()),
            (std::vector<std::string>{"95000", "100000", "105000"}));
}

// Without the intake the grid's rows go; the last line is emptied, the title row stays.
TEST_F(CardBoardTest, RemovingLinesOfABoardFromAFile) {
  WriteLiveBoard();
  OpenWithoutIntake();
  ASSERT_TRUE(Load(WriteArchive(kArchiveName, ArchivedBoard())));
  ASSERT_TRUE(card->RemoveOptionDescLine({"100000", kExpiry}));
  EXPECT_EQ(Strikes(card->GridOptionDesk()), (std::vector<std::string>{"97500", "102500"}));
  // Another expiration of the same strike is another line.
  EXPECT_FALSE(card->RemoveOptionDescLine({"97500", "16.06.2034"}));
  ASSERT_TRUE(card->RemoveOptionDescLine({"97500", kExpiry}));
  ASSERT_TRUE(card->RemoveOptionDescLine({"102500", kExpiry}));
  EXPECT_EQ(card->GridOptionDesk().RowCount(), 2);
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 1), "");
  EXPECT_EQ(card->GridOptionDesk().Cell(StrikeCol, 0), "T6");
  EXPECT_TRUE(card->ArchivedBoardShown());
}

// An emptied archived board takes its day with it; an empty board is not saved at close.
TEST_F(CardBoardTest, RemovingAllEndsAnArchivedBoard) {
  WriteLiveBoard();
  const std::string live = TempFolder::Read(File("DescArray_1.txt"));
  OpenWithoutIntake();
  ASSERT_TRUE(Load(WriteArchive(kArchiveName, ArchivedBoard())));

  ASSERT_TRUE(card->RemoveAllOptionDesc());
  EXPECT_EQ(card->GridOptionDesk().RowCount(), 2);
  EXPECT_EQ(card->GridOptionDesk().Cell(0, 0), "");
  EXPECT_FALSE(card->ArchivedBoardShown());
  EXPECT_EQ(card->CurrentDate(), kNow);
  card->Close();
  EXPECT_EQ(TempFolder::Read(File("DescArray_1.txt")), live);
}

TEST_F(CardBoardTest, RemovingAllTakesTheLiveLinesUntilTheNextBlock) {
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  ASSERT_TRUE(card->RemoveAllOptionDesc());
  EXPECT_EQ(card->GridOptionDesk().RowCount(), 2);
  EXPECT_TRUE(card->OptionDescFeed()->GetOptionData().empty());
  Deliver(owner.tables, kBoardTopic, Board());
  EXPECT_EQ(Strikes(card->GridOptionDesk()).size(), 3u);
}

TEST_F(CardBoardTest, NoBoardCommandActsDuringAReplay) {
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  const Cells before = Rows(card->GridOptionDesk());
  ManualClock replay(kNow);
  card->SetSimulationClock(&replay);
  owner.prompt.files = {File("доска.txt"), File("доска.txt")};
  EXPECT_FALSE(card->SaveOptionDescFile());
  EXPECT_FALSE(card->RemoveOptionDescLine(card->OptionDescLineAt(1)));
  EXPECT_FALSE(card->RemoveAllOptionDesc());
  EXPECT_EQ(owner.prompt.shown,
            std::vector<std::string>(3, "Во время симуляции команды доски опционов недоступны"));
  EXPECT_TRUE(owner.prompt.filePicks.empty());
  EXPECT_EQ(Rows(card->GridOptionDesk()), before);
  card->SetSimulationClock(nullptr);
}

// The underlying's chart is drawn anew from the candles, not appended to.
TEST_F(CardBoardTest, ReloadingTheChartDataDrawsTheDayOnce) {
  Open();
  EXPECT_TRUE(card->ChartDataReloadable());
  Deliver(owner.tables, kCandleTopic,
          {Candle(0, 0, 0), Candle(20340515, 124400, 98650), Candle(20340515, 124300, 98600),
           Candle(20340514, 184400, 98000)});
  const auto minutes = [&] { return card->BaseActiveCharts().MinutePrices(); };
  const std::vector<double> drawn = minutes();
  ASSERT_EQ(drawn, (std::vector<double>{98600, 98650}));
  card->ReloadChartData();
  EXPECT_EQ(minutes(), drawn);
  card->StopDde();
  EXPECT_FALSE(card->ChartDataReloadable());
}

// The board grid's menu on the card's window: the line right-clicked is the one removed.
TEST_F(CardBoardTest, TheBoardGridsMenuActsOnTheLineRightClicked) {
  Open();
  Deliver(owner.tables, kBoardTopic, Board());
  TStrategyFrame frame(*card);
  frame.resize(1400, 900);
  frame.show();
  QApplication::processEvents();
  auto* view = frame.findChild<QTableView*>("sgOptionDesk");
  ASSERT_NE(view, nullptr);
  std::vector<QAction*> items;
  for (const char* name : {"mnuLoadOptionDesc", "mnuSaveOptionDesc", "mnuRemoveOptionDescRow",
                           "mnuRemoveAllOptionDesc"}) {
    items.push_back(frame.findChild<QAction*>(name));
    ASSERT_NE(items.back(), nullptr) << name;
  }
  EXPECT_EQ(items[0]->text(), "Загрузить из файла");
  EXPECT_EQ(items[1]->text(), "Сохранить в файл");
  EXPECT_EQ(items[2]->text(), "Удалить строку");
  EXPECT_EQ(items[3]->text(), "Удалить все");
  auto rightClick = [&](int modelRow) {
    const QPoint at = view->visualRect(view->model()->index(modelRow, StrikeCol)).center();
    emit view->customContextMenuRequested(at);
    for (QMenu* menu : view->findChildren<QMenu*>()) menu->hide();
  };

  rightClick(1);
  for (QAction* item : items) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
  items[2]->trigger();
  EXPECT_EQ(Strikes(card->GridOptionDesk()), (std::vector<std::string>{"95000", "105000"}));

  ManualClock replay(kNow);
  card->SetSimulationClock(&replay);
  rightClick(0);
  for (QAction* item : items) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  card->SetSimulationClock(nullptr);

  auto* chartData = frame.findChild<QAction*>("mnuLoadChartData");
  ASSERT_NE(chartData, nullptr);
  EXPECT_EQ(chartData->text(), "Загрузить данные");
}

}  // namespace
}  // namespace varnelle::card_test
