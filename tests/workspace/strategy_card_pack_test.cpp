#include <sys/stat.h>

#include <filesystem>

#include "PortfolioCompression.h"
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;
using Cells = std::vector<std::string>;

const std::string kQuestion = "Подтвердите выполнение операции - сжатие портфеля ?";
const std::string kZeroQuestion = "Подтвердите выполнение операции - обнуление портфеля ?";
// The card's clock, 15.05.2034 12:44:30, names the copy of the old file.
const std::string kBackupSuffix = ".before-pack-20340515-124430";

Cells Call120(const std::string& qtty, const std::string& open) {
  return {"1", "Опцион", "Call", "120 000", kExpiry, "RI120000BF4", qtty, open};
}

// Columns 0-7 and 16-18 of every row below the titles.
std::vector<Cells> Positions(const StringGrid& g) {
  std::vector<Cells> rows;
  for (int row = 1; row < g.RowCount(); ++row) {
    Cells cells;
    for (const int col : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18}) cells.push_back(g.Cell(col, row));
    rows.push_back(cells);
  }
  return rows;
}

const Cells kCarrierLong = {"1", "Фьючерс", "-", "-", kExpiry, "RIM4", "1", "0,00", "1", "0", "0"};
const Cells kCarrierShort = {"1",  "Фьючерс", "-",  "-", kExpiry, "RIM4",
                             "-1", "70,00",   "-1", "0", "0"};
const Cells kHeldCall = {"1", "Опцион", "Call", "120 000", kExpiry, "RI120000BF4",
                         "1", "120",    "1",    "0",       "0"};

// Strategy "Дельта" shown, its hedger on the June series; the call at 120 000 is worth 120
// on the board, the underlying stands at 100 000.
class CardPackTest : public CardTest {
 protected:
  void OpenWith(const std::vector<Cells>& rows) {
    WritePortfel("Дельта.txt", rows);
    OpenCard();
  }
  void OpenCard() {
    Open();
    Deliver(
        owner.tables, kBoardTopic,
        {BoardTitles(), BoardLine(100000, 3210, 3190, 20.5), BoardLine(120000, 120, 20020, 25)});
    card->Activate();
    card->SetSelectedTrader(1);
    ASSERT_EQ(card->GetActiveTraderId(), 1);
  }
  void TearDown() override {
    EXPECT_FALSE(card->IsPortfelPacking);
    card->Close();
  }
  std::string SavedText() const { return TempFolder::Read(File("Дельта.txt")); }
  std::vector<Cells> Saved() const {
    StringGrid saved(1, 1);
    LoadStringGrid(saved, File("Дельта.txt"));
    return Positions(saved);
  }
  // The files of the strategy folder beside the portfolio's.
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("Дельта.txt.")) names.push_back(name);
    }
    return names;
  }
};

// Bought 2 at 100 and sold 1 at 150: 70 is carried, one call is held; zeroing then writes
// the 70 off and leaves the call.
TEST_F(CardPackTest, CompressesThenZeroesKeepingTheOldFileAside) {
  OpenWith({Call120("2", "100"), Call120("-1", "150")});
  const std::string original = SavedText();
  owner.prompt.answers = {true};
  ASSERT_TRUE(card->PackPortfelCommand(false));
  EXPECT_EQ(owner.prompt.asked, Cells{kQuestion});
  EXPECT_EQ(owner.prompt.shown, Cells{});
  const std::vector<Cells> compressed = {kCarrierLong, kCarrierShort, kHeldCall};
  EXPECT_EQ(Positions(card->GridPortfel()), compressed);
  EXPECT_EQ(Saved(), compressed);
  ASSERT_EQ(Copies(), Cells{"Дельта.txt" + kBackupSuffix});
  EXPECT_EQ(TempFolder::Read(File("Дельта.txt" + kBackupSuffix)), original);
  EXPECT_TRUE(LogHas("Портфель сжат: перенесен результат 70,00; прежний файл сохранен как \"" +
                     File("Дельта.txt" + kBackupSuffix) + "\""));
  // The refresh ran on the new rows: the carriers hold 70 at any price.
  EXPECT_DOUBLE_EQ(card->GetOptTableRec().ProfitFact, 70);

  const std::string compressedText = SavedText();
  owner.clock.Advance(std::chrono::seconds(1));
  owner.prompt.answers = {true};
  ASSERT_TRUE(card->PackPortfelCommand(true));
  EXPECT_EQ(owner.prompt.asked.back(), kZeroQuestion + "\nБудет списан результат: 70,00");
  EXPECT_EQ(Positions(card->GridPortfel()), std::vector<Cells>{kHeldCall});
  EXPECT_EQ(card->GridPortfel().Cell(5, 0), "Контракт");
  EXPECT_EQ(Saved(), std::vector<Cells>{kHeldCall});
  EXPECT_EQ(TempFolder::Read(File("Дельта.txt.before-pack-20340515-124431")), compressedText);
  EXPECT_TRUE(LogHas("Портфель обнулен: списан результат 70,00"));
  EXPECT_DOUBLE_EQ(card->GetOptTableRec().ProfitFact, 0);
}

// Everything closed: zeroing leaves the empty portfolio with its title row.
TEST_F(CardPackTest, ZeroingAClosedPortfolioKeepsItsTitleRow) {
  OpenWith({Call120("2", "100"), Call120("-2", "150")});
  owner.prompt.answers = {true};
  ASSERT_TRUE(card->PackPortfelCommand(true));
  EXPECT_EQ(owner.prompt.asked.back(), kZeroQuestion + "\nБудет списан результат: 100,00");
  const StringGrid& grid = card->GridPortfel();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Cell(5, 0), "Контракт");
  EXPECT_EQ(grid.Cell(1, 1), "");
  StringGrid saved(1, 1);
  LoadStringGrid(saved, File("Дельта.txt"));
  EXPECT_EQ(saved.RowCount(), 2);
  EXPECT_EQ(saved.Cell(5, 0), "Контракт");
}

TEST_F(CardPackTest, NoLeavesGridAndFileAsTheyWere) {
  OpenWith({Call120("2", "100"), Call120("-1", "150")});
  const std::string file = SavedText();
  const std::string grid = GridFileText(card->GridPortfel());
  for (const bool zero : {false, true}) {
    owner.prompt.answers = {false};
    EXPECT_FALSE(card->PackPortfelCommand(zero));
    EXPECT_EQ(GridFileText(card->GridPortfel()), grid);
    EXPECT_EQ(SavedText(), file);
    EXPECT_EQ(Copies(), Cells{});
  }
  EXPECT_EQ(owner.prompt.asked.size(), 2u);
}

// A plan of 3 with 1 executed: the refusal, and nothing asked, written or copied.
TEST_F(CardPackTest, UnfinishedPositionsRefuseBothCommands) {
  WritePortfel("Дельта.txt", {Call120("3", "100")});
  StringGrid unfinished(1, 1);
  LoadStringGrid(unfinished, File("Дельта.txt"));
  unfinished.SetCell(16, 1, "1");
  unfinished.SetCell(17, 1, "2");
  SaveStringGrid(unfinished, File("Дельта.txt"));
  OpenCard();
  const std::string file = SavedText();
  const std::string grid = GridFileText(card->GridPortfel());
  EXPECT_FALSE(card->PackPortfelCommand(false));
  EXPECT_FALSE(card->PackPortfelCommand(true));
  EXPECT_EQ(owner.prompt.shown,
            (Cells{"Сжатие портфеля нельзя выполнить, т.к. в нем есть незавершенные позиции!",
                   "Обнуление портфеля нельзя выполнить, т.к. в нем есть незавершенные позиции!"}));
  EXPECT_EQ(owner.prompt.asked, Cells{});
  EXPECT_EQ(GridFileText(card->GridPortfel()), grid);
  EXPECT_EQ(SavedText(), file);
  EXPECT_EQ(Copies(), Cells{});
}

// A file that may not be written: the copy of it is made, nothing else changes.
TEST_F(CardPackTest, AFailedSaveLeavesThePortfolioShownAsItWas) {
  OpenWith({Call120("2", "100"), Call120("-1", "150")});
  const std::string file = SavedText();
  const std::string grid = GridFileText(card->GridPortfel());
  ASSERT_EQ(::chmod(File("Дельта.txt").c_str(), 0444), 0);
  owner.prompt.answers = {true};
  EXPECT_FALSE(card->PackPortfelCommand(false));
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_TRUE(owner.prompt.shown[0].starts_with("Сжатие портфеля не выполнено: "))
      << owner.prompt.shown[0];
  EXPECT_EQ(GridFileText(card->GridPortfel()), grid);
  EXPECT_EQ(SavedText(), file);
  ::chmod(File("Дельта.txt").c_str(), 0644);
}

TEST_F(CardPackTest, RefusedWithoutTouchingAnything) {
  OpenWith({Call120("2", "100"), Call120("-1", "1S0")});
  const std::string file = SavedText();
  const std::string grid = GridFileText(card->GridPortfel());
  // A price that is no number: the computation fails before any question.
  EXPECT_FALSE(card->PackPortfelCommand(false));
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_TRUE(owner.prompt.shown[0].starts_with("Сжатие портфеля нельзя выполнить: "))
      << owner.prompt.shown[0];
  // The combined portfolio is never compressed.
  card->SetSelectedTrader(0);
  EXPECT_FALSE(card->PackPortfelCommand(true));
  EXPECT_EQ(owner.prompt.shown.back(),
            "Обнуление портфеля выполняется только в стратегии, не в общем портфеле");
  card->SetSelectedTrader(1);
  // Nor is one with a working order: its fill would find no row.
  card->GridOrderList().SetCell(0, 1, "RI120000BF4");
  card->GridOrderList().SetCell(13, 1, "Активна");
  EXPECT_FALSE(card->PackPortfelCommand(false));
  EXPECT_EQ(owner.prompt.shown.back(),
            "Сжатие портфеля нельзя выполнить, т.к. по позиции RI120000BF4 работает заявка");
  EXPECT_EQ(owner.prompt.asked, Cells{});
  EXPECT_EQ(GridFileText(card->GridPortfel()), grid);
  EXPECT_EQ(SavedText(), file);
}

// A replay compresses what it shows and writes no file.
TEST_F(CardPackTest, AReplayWritesNoFile) {
  OpenWith({Call120("2", "100"), Call120("-1", "150")});
  const std::string file = SavedText();
  ManualClock replay{kNow};
  card->SetSimulationClock(&replay);
  owner.prompt.answers = {true};
  ASSERT_TRUE(card->PackPortfelCommand(false));
  EXPECT_EQ(Positions(card->GridPortfel()),
            (std::vector<Cells>{kCarrierLong, kCarrierShort, kHeldCall}));
  EXPECT_EQ(SavedText(), file);
  EXPECT_EQ(Copies(), Cells{});
  card->SetSimulationClock(nullptr);
}

}  // namespace
}  // namespace varnelle::card_test
