/*
 * Checks how the card treats board, position and strategy files it cannot read in full, files read
 * with lost bytes, a read-only file and files left behind by an interrupted save. Each test writes
 * files into the fixture's folder, runs Init, gives the card data or edits, and then calls Close,
 * which is where rewrites would happen. It then compares the files' bytes and the log. Init must
 * come before any delivery or grid edit, and Close comes last, so a file that survives Close has
 * survived the card's whole run.
 */
#include <sys/stat.h>

#include "Errors.h"
#include "StrategyCardFixture.h"

namespace varnelle::card_test {
namespace {

using test_support::TempFolder;

// The card's clock, 15.05.2034 12:44:30, stamps the copies.
constexpr const char* kCopySuffix = ".damaged-20340515-124430";

// Whatever arrives later, a board or position file the card could not read stays for the
// trader to look at.
TEST_F(CardTest, DamagedBoardAndPositionFilesAreLoggedAndKept) {
  // Both kinds of case hand the card new data after Init: the board through the owner's tables,
  // the positions by direct grid edits. Either one gives Close something it could write over the
  // damaged file.
  const struct {
    const char* file;
    bool board;  // the board's table arrives; else the client positions
  } cases[] = {{"DescArray_1.txt", true}, {"FortsPosition.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh card on every pass, so the grids and flags of the previous case do not carry over.
    card = std::make_unique<TStrategyItem>(owner);
    WriteSettings({});
    // Content the card cannot read as a table; the same bytes are compared after Close.
    const std::string damaged = "18\r\n5\r\nonly one cell\r\n";
    folder.Write(std::string("settings/data/") + c.file, damaged);
    card->Init("RTS", folder.File("RTS.ini"));
    // The damage is logged already at Init, before any data arrives.
    EXPECT_TRUE(LogHas(File(c.file)));
    if (c.board) {
      Deliver(owner.tables, kBoardTopic, Board());
    } else {
      // Fifteen columns, three rows and a contract code in the first data row give the positions
      // grid content to save.
      StringGrid& positions = card->GridStatusTable();
      positions.SetColCount(15);
      positions.SetRowCount(3);
      positions.SetCell(0, 1, "SPBFUT00abc");
    }
    card->Close();
    EXPECT_EQ(TempFolder::Read(File(c.file)), damaged);
    // Removing the kept file leaves the folder as the next pass's Init expects it.
    std::filesystem::remove(File(c.file));
  }
}

// With loading off the grids stay empty: writing them at close would empty every file.
TEST_F(CardTest, PortfoliosNeverLoadedAreNeverSavedOverTheirFiles) {
  WriteDeltaPortfel();
  const std::string before = TempFolder::Read(File("Дельта.txt"));
  CardFiles files;
  files.loadFromFile = false;
  Open(files);
  card->SetSelectedTrader(1);
  // Selecting the strategy and leaving it moves its empty grid through the selection change and
  // then Close.
  card->SetSelectedTrader(0);
  card->Close();
  EXPECT_EQ(TempFolder::Read(File("Дельта.txt")), before);
}

TEST_F(CardTest, ADamagedStrategyFileOpensTheCardWithThatStrategyMarked) {
  WriteSettings({});
  const std::string damaged = "19\r\n3\r\nИнструмент\r\n";
  folder.Write("settings/data/Дельта.txt", damaged);
  ASSERT_NO_THROW(card->Init("RTS", folder.File("RTS.ini")));
  EXPECT_TRUE(card->IsApplicationLoaded());
  TTrader& delta = card->GetStrategyManager()->GetTrader(1);
  EXPECT_TRUE(delta.FPortfelDamaged);
  EXPECT_TRUE(LogHas("Дельта.txt"));
  ASSERT_EQ(owner.prompt.shown.size(), 1u);
  EXPECT_NE(owner.prompt.shown[0].find(File("Дельта.txt")), std::string::npos);

  // Selecting the damaged strategy shows an empty grid with position editing off. Even after the
  // trader types into it, saving that strategy throws FileError, so Close cannot overwrite the
  // file.
  card->SetSelectedTrader(1);
  EXPECT_FALSE(card->View().PositionEditEnabled);
  EXPECT_EQ(card->GridPortfel().Cell(1, 1), "");
  card->GridPortfel().SetCell(1, 1, "Опцион");
  EXPECT_THROW(card->GetStrategyManager()->SavePortfelToFile(card->GridPortfel(), 1), FileError);
  card->Close();
  EXPECT_EQ(TempFolder::Read(File("Дельта.txt")), damaged);
}

// One bad byte in a UTF-8 file: the rest keeps its text, the file as read is kept aside
// before close rewrites it, and the log says where.
TEST_F(CardTest, FilesReadWithLossAreKeptAsideBeforeTheyAreRewritten) {
  WriteSettings({});
  const std::string list =
      "Общий|0,3|0,3|0|18.05.2034|0|1|0|0|1|5|15.06.2034\xFF|1|0|\r\n"
      "Дельта|0,3|0,3|1|18.05.2034|0|1|0|0|1|5|15.06.2034|1|0|\r\n";
  folder.Write("settings/data/PortfelList.txt", list);
  // The settings file also gets one line with a bad byte, appended after its valid content.
  const std::string ini = TempFolder::Read(folder.File("RTS.ini")) + "; правка \xFE\r\n";
  folder.Write("RTS.ini", ini);
  WriteDeltaPortfel();
  std::string portfel = TempFolder::Read(File("Дельта.txt"));
  portfel.replace(portfel.find("RIM4"), 4, "RIM\x80");
  folder.Write("settings/data/Дельта.txt", portfel);

  card->Init("RTS", folder.File("RTS.ini"));
  // The readable rest still loads: both strategy names, the workbook from the settings and the
  // instrument cell of the altered strategy.
  ASSERT_EQ(card->GetStrategyManager()->GetTradersCount(), 2);
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(0).FTraderName, "Общий");
  EXPECT_EQ(card->GetStrategyManager()->GetTrader(1).FTraderName, "Дельта");
  EXPECT_EQ(card->GetSettings()->Values().WorkBook, "Книга");
  card->SetSelectedTrader(1);
  EXPECT_EQ(card->GridPortfel().Cell(5, 1), "RI100000BF4");
  card->Close();

  // For each of the three files, a copy named with kCopySuffix holds exactly the bytes as read,
  // and the log names that copy.
  for (const auto& [file, bytes] :
       {std::pair{File("PortfelList.txt"), list}, std::pair{folder.File("RTS.ini"), ini},
        std::pair{File("Дельта.txt"), portfel}}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(TempFolder::Read(file + kCopySuffix), bytes);
    EXPECT_TRUE(LogHas(file + kCopySuffix));
  }
}

TEST_F(CardTest, AReadOnlyPortfolioFileIsKeptAndTheTraderTold) {
  WriteDeltaPortfel();
  ::chmod(File("Дельта.txt").c_str(), 0444);
  const std::string before = TempFolder::Read(File("Дельта.txt"));
  Open();
  card->SetSelectedTrader(1);
  // An edit gives Close something to write; the log must carry the read-only wording instead.
  card->GridPortfel().SetCell(6, 1, "12");
  card->Close();
  EXPECT_EQ(TempFolder::Read(File("Дельта.txt")), before);
  EXPECT_TRUE(LogHas("только для чтения"));
}

TEST_F(CardTest, TemporaryFilesOfAnInterruptedSaveGoWhenTheCardOpens) {
  WriteSettings({});
  // Write returns the full path. Names with a leading dot and a suffix after the file name stand
  // for leftovers of a save. Init deletes each of them and logs its path.
  const std::string list = folder.Write("settings/data/.PortfelList.txt.q1W2e3", "Общий|");
  const std::string ini = folder.Write(".RTS.ini.Z9y8X7", "[StrategySetting]");
  card->Init("RTS", folder.File("RTS.ini"));
  EXPECT_FALSE(std::filesystem::exists(list));
  EXPECT_FALSE(std::filesystem::exists(ini));
  EXPECT_TRUE(LogHas(list));
  EXPECT_TRUE(LogHas(ini));
}

}  // namespace
}  // namespace varnelle::card_test
