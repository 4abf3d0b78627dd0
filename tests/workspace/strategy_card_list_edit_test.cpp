/*
 * Tests that removing, adding and renaming strategies keep the card's shown strategy, its id, the
 * owner's selection, the caption and the grid consistent, and which files a save or a close then
 * writes. The setup appends "Гамма" and "Вега" to the list, so with "Дельта" first they get ids 2
 * and 3, and id 0 is the combined portfolio.
 */
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;

// Four strategies, three with their own file; only "Дельта" takes part in the portfolio.
class CardListEditTest : public CardTest {
 protected:
  void SetUp() override {
    CardFiles files;
    files.list +=
        "Гамма|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n"
        "Вега|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
    WriteDeltaPortfel();
    WritePortfel("Гамма.txt",
                 {{"1", "Опцион", "Call", "105 000", kExpiry, "RI105000BF4", "2", "1500"}});
    WritePortfel("Вега.txt",
                 {{"1", "Опцион", "Put", "95 000", kExpiry, "RI95000BR4", "7", "1100"}});
    Open(files);
    Deliver(owner.tables, kBoardTopic, Board());
    // Вега's text is kept to prove later that no save rewrote it.
    vega = TempFolder::Read(File("Вега.txt"));
  }

  std::string SavedCell(const std::string& name, int col, int row) const {
    StringGrid grid(2, 2, 0, 1);
    LoadStringGrid(grid, File(name));
    return grid.Cell(col, row);
  }

  TStrategyManager& Manager() { return *card->GetStrategyManager(); }

  std::string vega;
};

TEST_F(CardListEditTest, RemovingAStrategyAboveTheShownOneKeepsShowingAndSavingIt) {
  card->SetSelectedTrader(2);
  // Removing id 1 moves Гамма from 2 to 1, and the card, the owner's selection and the caption
  // follow it.
  Manager().RemoveStrategy(1);

  ASSERT_NE(card->GetActiveTrader(), nullptr);
  EXPECT_EQ(card->GetActiveTrader()->FTraderName, "Гамма");
  EXPECT_EQ(card->GetActiveTraderId(), 1);
  EXPECT_EQ(owner.selectedId, 1);
  EXPECT_EQ(card->View().Caption, "Книга: Гамма");
  EXPECT_EQ(card->GridPortfel().Cell(5, 1), "RI105000BF4");

  // "Сохранить" writes the shown strategy, the close every strategy with a file.
  card->GridPortfel().SetCell(6, 1, "4");
  // The explicit save writes only the shown strategy's grid.
  Manager().SavePortfelToFile(card->GridPortfel(), card->GetActiveTraderId());
  EXPECT_EQ(SavedCell("Гамма.txt", 6, 1), "4");
  card->GridPortfel().SetCell(6, 1, "5");
  card->Close();
  EXPECT_EQ(SavedCell("Гамма.txt", 5, 1), "RI105000BF4");
  EXPECT_EQ(SavedCell("Гамма.txt", 6, 1), "5");
  // Вега's file is byte for byte as it was.
  EXPECT_EQ(TempFolder::Read(File("Вега.txt")), vega);
  // The removed strategy's file stays for the day it is added again.
  EXPECT_EQ(SavedCell("Дельта.txt", 5, 3), "RIM4");
}

TEST_F(CardListEditTest, RemovingTheShownStrategyShowsThePortfolio) {
  card->SetSelectedTrader(2);
  const std::string gamma = TempFolder::Read(File("Гамма.txt"));
  // Removing the shown strategy falls back to the combined portfolio, id 0, where positions cannot
  // be edited.
  Manager().RemoveStrategy(2);

  EXPECT_EQ(card->GetActiveTraderId(), 0);
  EXPECT_EQ(card->GetActiveTrader()->FTraderName, "Общий");
  EXPECT_EQ(owner.selectedId, 0);
  EXPECT_FALSE(card->View().PositionEditEnabled);
  // The portfolio is "Дельта"'s three rows; no strategy took the removed one's grid.
  EXPECT_EQ(card->GridPortfel().RowCount(), 4);
  EXPECT_EQ(card->GridPortfel().Cell(5, 3), "RIM4");
  // Вега moved up to id 2 with its own grid.
  EXPECT_EQ(Manager().GetTrader(2).GridPortfel.Cell(5, 1), "RI95000BR4");

  card->Close();
  EXPECT_EQ(TempFolder::Read(File("Вега.txt")), vega);
  EXPECT_EQ(TempFolder::Read(File("Гамма.txt")), gamma);
  EXPECT_FALSE(std::filesystem::exists(File("Общий.txt")));
}

TEST_F(CardListEditTest, EditsBelowOrOfTheShownStrategyKeepItInPlace) {
  card->SetSelectedTrader(2);
  // Removing Вега below the shown strategy, adding one at the end and renaming it leave Гамма at
  // id 2.
  Manager().RemoveStrategy(3);
  Manager().AddStrategy("Тета");
  Manager().RenameStrategy(2, "Гамма2");
  EXPECT_EQ(card->GetActiveTraderId(), 2);
  EXPECT_EQ(card->GetActiveTrader()->FTraderName, "Гамма2");
  EXPECT_EQ(card->View().Caption, "Книга: Гамма2");
  EXPECT_EQ(card->GridPortfel().Cell(5, 1), "RI105000BF4");
  EXPECT_TRUE(card->View().RobotSwitchesEnabled);
}

}  // namespace
}  // namespace varnelle::card_test
