/*
 * Checks how TStrategyManager reads the strategy list, one bar-separated line per strategy. Init
 * loads the list and each strategy's settings; shorter lines from older layouts leave their
 * missing fields at defaults, and Windows-1251 files are read as well. A missing or blank list
 * throws FileError naming the file and leaves no strategies, so a later SavePortfelList also
 * throws and the file keeps its bytes. A broken line fails the whole LoadPortfelList, with the
 * line and part number in the message, and the list loaded before stays in memory while the file
 * is not rewritten.
 */
#include <gtest/gtest.h>

#include "Errors.h"
#include "StrategyTestCard.h"
#include "StringUtils.h"
#include "TextEncoding.h"

namespace varnelle::strategy_test {
namespace {

using test_support::TempFolder;

// The 24 fields of a full line and the empty part after its last bar. Field 7, the hedger's
// switch, says on: it must never be read.
const std::vector<std::string> kFullLine = {
    "Стратегия 1", "0,35", "1 234,50",   "1", "15.03.2024", "-2", "1", "1",    "0,25",
    "1,5",         "5,00", "21.03.2024", "4", "1",          "0",  "1", "-2,5", "6",
    "1",           "2,5",  "40",         "9", "2",          "3",  ""};

// Joins the first n parts with bars and adds no trailing bar: FirstParts(3) is the name, "0,35"
// and "1 234,50".
std::string FirstParts(std::size_t n) {
  std::string line;
  for (std::size_t k = 0; k < n; ++k) line += (k ? "|" : "") + kFullLine[k];
  return line;
}

// What the shorter-line rules leave to the defaults.
struct ShortLine {
  std::string line;
  // Whether the zooms, aggregate, what-if date, volatility, visibility and hedger values come from
  // the line; when false they stay at their defaults.
  bool chartAndHedgerRead;
  int plInRuble, zigzagActive;
  bool zigzagRead;
  int mini;
  double mmDeviation, mmLimit;
  int mmTimeOut, mmAlgo, mmTimeIn;
};

// Older lines as the program wrote them: every field followed by a bar.
const ShortLine kShortLines[] = {
    {"Стратегия 1|", false, 1, 0, false, 0, 3, 15, 5, 0, 0},
    {FirstParts(7) + "|", false, 1, 0, false, 0, 3, 15, 5, 0, 0},
    // A trailing bar is one more, empty, part: field 14 is there and reads as 0.
    {FirstParts(14) + "|", true, 0, 0, false, 0, 3, 15, 5, 0, 0},
    {FirstParts(18) + "|", true, 0, 1, true, 0, 3, 15, 5, 0, 0},
    {FirstParts(22) + "|", true, 0, 1, true, 1, 2.5, 40, 9, 0, 0},
    {FirstParts(25), true, 0, 1, true, 1, 2.5, 40, 9, 2, 3},
};

// Each short line gets its own strategy, and every field is checked against either the line or the
// default.
TEST(StrategyListLoad, ShorterLinesTakeTheirDefaults) {
  TestCard card;
  std::string file = "   \r\n";  // a blank line is skipped but counted
  for (const ShortLine& c : kShortLines) file += c.line + "\r\n";
  card.WriteList(file);
  TStrategyManager manager(card);
  manager.Init();
  // The blank first line makes no strategy, so the count equals the number of short lines.
  ASSERT_EQ(manager.GetTradersCount(), static_cast<int>(std::size(kShortLines)));
  EXPECT_TRUE(card.listLoaded);

  for (int i = 0; i < manager.GetTradersCount(); ++i) {
    const ShortLine& c = kShortLines[i];
    SCOPED_TRACE(c.line);
    const TTrader& t = manager.GetTrader(i);
    const TDeltaHedgerParams& h = t.DeltaHedgerParams;
    const TMarketMakerParams& m = t.MarketMakerParams;
    // Blanks are removed from names: "Стратегия 1" loads as "Стратегия1".
    EXPECT_EQ(t.FTraderName, "Стратегия1");
    EXPECT_EQ(t.FTraderIndex, i + 1);
    EXPECT_EQ(t.FStateIcon, 8);
    EXPECT_EQ(t.FModuleId, "ManualTradingStrategy");
    const bool r = c.chartAndHedgerRead;
    // Currency is compared in raw units of 1/10000: "0,35" is 3500 and "1 234,50" is 12 345 000.
    EXPECT_EQ(t.FLeftZoom, Currency::FromRaw(r ? 3500 : 0));
    EXPECT_EQ(t.FRightZoom, Currency::FromRaw(r ? 12'345'000 : 0));
    EXPECT_EQ(t.FAggregate, r ? 1 : 0);
    EXPECT_EQ(t.FWhatIfDate, r ? MakeDate(2024, 3, 15) : kZeroDate);
    EXPECT_EQ(t.FWhatIfVolaty, r ? -2 : 0);
    EXPECT_EQ(t.FExpProfileVisible, r ? 1 : 0);
    // Defaults for the hedger come from the test card's controls; mini is read from the part at
    // index 18 and so sits in both sets.
    const TDeltaHedgerParams fromControls{0, 0.4, 2.25, 8, "17.06.2024", 2, 0, c.mini};
    const TDeltaHedgerParams fromFile{0, 0.25, 1.5, 5, "21.03.2024", 4, 1, c.mini};
    // Part 7 of the line says on, yet the loaded hedger's switch is 0 in both cases.
    EXPECT_EQ(h, r ? fromFile : fromControls);
    EXPECT_EQ(t.FPlInRuble, c.plInRuble);
    EXPECT_EQ(t.FZigzagActive, c.zigzagActive);
    EXPECT_EQ(t.FZigzagVolaty, c.zigzagRead ? -2.5 : -3);
    EXPECT_EQ(t.FZigzagTime, c.zigzagRead ? 6 : 4);  // the control's 4.5 goes to the even 4
    EXPECT_EQ(m,
              (TMarketMakerParams{0, c.mmDeviation, c.mmLimit, c.mmTimeOut, c.mmTimeIn, c.mmAlgo}));
  }
}

TEST(StrategyListLoad, GridsTakeTheCardsShapesAndStrategyZeroFillsTheCardGrid) {
  TestCard card;
  // The stale cell shows that loading strategy 0 replaces the card's grid rather than merging into
  // it.
  card.portfel.SetCell(3, 1, "stale");
  card.WriteList("Портфель|\r\n");
  TStrategyManager manager(card);
  manager.Init();

  const TTrader& t = manager.GetTrader(0);
  // Each strategy grid gets 19 columns and its SgPos takes the pivot grid's column count.
  EXPECT_EQ(t.GridPortfel.ColCount(), 19);
  EXPECT_EQ(t.SgPos.ColCount(), card.pivot.ColCount());
  EXPECT_EQ(t.GridPortfel.Cell(1, 0), "Инструмент");
  EXPECT_EQ(t.GridPortfel.Cell(18, 0), "Группа");
  // The card grid ends with its title row plus one empty row, and the stale text is gone.
  EXPECT_EQ(card.portfel.RowCount(), 2);
  EXPECT_EQ(card.portfel.Cell(3, 0), "Страйк");
  EXPECT_EQ(card.portfel.Cell(3, 1), "");
}

TEST(StrategyListLoad, ReadsWindowsCyrillicFiles) {
  TestCard card;
  // The file bytes are Windows-1251; names come back as UTF-8 with their blanks removed.
  card.WriteList(Utf8ToCp1251("Дельта нейтраль|0,3|0,3|1|18.05.2034|0|1|\r\nКалендарь|\r\n"));
  TStrategyManager manager(card);
  manager.Init();
  ASSERT_EQ(manager.GetTradersCount(), 2);
  EXPECT_EQ(manager.GetTrader(0).FTraderName, "Дельтанейтраль");
  EXPECT_EQ(manager.GetTrader(1).FTraderName, "Календарь");
}

TEST(StrategyListLoad, MissingOrEmptyListIsAClearErrorAndNoList) {
  // A null pointer means no list file is written at all; the second case is a file of blank lines.
  for (const char* content : {static_cast<const char*>(nullptr), " \r\n\r\n"}) {
    TestCard card;
    if (content) card.WriteList(content);
    TStrategyManager manager(card);
    try {
      manager.Init();
      ADD_FAILURE() << "loaded";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(card.ListFile()), std::string::npos) << e.what();
      // Both messages name the list file, and their wording differs between a missing file and a
      // file without any strategy line.
      EXPECT_NE(std::string(e.what()).find(content ? "нет ни одной" : "Не найден"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(manager.GetTradersCount(), 0);
    EXPECT_FALSE(card.listLoaded);
    // A list that never loaded cannot replace a file with nothing.
    EXPECT_THROW(manager.SavePortfelList(), FileError);
    if (content) {
      // The file on disk keeps the exact bytes it had before.
      EXPECT_EQ(TempFolder::Read(card.ListFile()), content);
    }
  }
}

struct BrokenLine {
  std::string line;
  std::string where;
};

TEST(StrategyListLoad, BrokenLineFailsTheWholeLoadAndKeepsTheList) {
  const BrokenLine cases[] = {
      {"Б|0,3|0,3|да|05.03.2024|0|1|0|0|1|5|01.01.2024|1|0|", "строка 2, поле 4: 'да'"},
      {"Б|0,3|0,3|1|31.02.2024|0|1|0|0|1|5|01.01.2024|1|0|", "строка 2, поле 5: '31.02.2024'"},
      {"Б|0,3|0,3|99999999999|05.03.2024|0|1|0|0|1|5|01.01.2024|1|0|", "строка 2, поле 4"},
      {"Б|0,3|0,3|1|05.03.2024|0|1|0|0|1|1E300|01.01.2024|1|0|", "строка 2, поле 11"},
      {"Б|1E300|0,3|1|05.03.2024|0|1|0|0|1|5|01.01.2024|1|0|", "строка 2, поле 2"},
      // Cut short, cut inside a field, two lines run together, bytes of no line at all.
      {"Б|0,3|0,3|1|", "строка 2, не подходит ни под один вид строки списка (полей: 4)"},
      {"Б|0,3|0,3|1|05.03.2024|0|1|0|0|1|5|01.01.2024|1|0", "строка 2, не подходит"},
      {FirstParts(25) + FirstParts(25), "строка 2, не подходит"},
      {FirstParts(24) + "|x", "строка 2, не подходит"},
      {"\x01\x7F\x1B#~", "строка 2, не подходит"},
      // Names that are not file names of the strategy folder, or hold control characters.
      {"../x|", "строка 2, недопустимое название стратегии '../x'"},
      {"a\\b|0,3|0,3|1|18.05.2034|0|1|", "строка 2, недопустимое название"},
      {"Б\x01\x02|", "строка 2, недопустимое название стратегии 'Б\?\?'"},
      {"Б\x7F|", "строка 2, недопустимое название"},
  };
  for (const BrokenLine& c : cases) {
    SCOPED_TRACE(c.line);
    TestCard card;
    // A good load of two strategies comes first, so the failed reload has a list in memory it must
    // keep.
    card.WriteList("A|\r\nB|\r\n");
    TStrategyManager manager(card);
    manager.Init();
    const std::string broken = "A|\r\n" + c.line + "\r\n";
    card.WriteList(broken);
    try {
      manager.LoadPortfelList();
      ADD_FAILURE() << "loaded";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(card.ListFile()), std::string::npos) << e.what();
    }
    // After the failure the manager still holds A and B, and the file still holds the broken text,
    // not a rewrite.
    ASSERT_EQ(manager.GetTradersCount(), 2);
    EXPECT_EQ(manager.GetTrader(1).FTraderName, "B");
    EXPECT_EQ(TempFolder::Read(card.ListFile()), broken);
  }
}

}  // namespace
}  // namespace varnelle::strategy_test
