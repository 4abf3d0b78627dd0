#include "Errors.h"
#include "StrategyCardFixture.h"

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

}  // namespace
}  // namespace varnelle::card_test
