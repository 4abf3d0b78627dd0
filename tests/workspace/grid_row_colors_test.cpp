#include "GridRowColors.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace varnelle {
namespace {

TEST(GridRowMarks, RowsThatNeedTheTradersAttention) {
  // Planned against executed: a row whose balance cell still says "0" after a fill or an
  // edit is red all the same, as the robots see it.
  struct PortfelCase {
    const char* plan;
    const char* executed;
    TRowMark mark;
  };
  for (const PortfelCase& c : {PortfelCase{"5", "5", TRowMark::rmPlain},
                               {"-3", "-3", TRowMark::rmPlain},
                               {"", "", TRowMark::rmPlain},
                               {"5", "3", TRowMark::rmAttention},
                               {"5", "", TRowMark::rmAttention},
                               {"-3", "-1", TRowMark::rmAttention},
                               {"0", "2", TRowMark::rmAttention},
                               {"5", "x", TRowMark::rmAttention},
                               {"2,5", "2", TRowMark::rmAttention}})
    EXPECT_EQ(PortfelRowMark(c.plan, c.executed), c.mark) << c.plan << " / " << c.executed;
  EXPECT_EQ(OrderRowMark("Исполнена"), TRowMark::rmExecuted);
  EXPECT_EQ(OrderRowMark("Активна"), TRowMark::rmAttention);
  EXPECT_EQ(OrderRowMark("Снята"), TRowMark::rmPlain);
  EXPECT_EQ(StatusRowMark("5", "4"), TRowMark::rmAttention);
  EXPECT_EQ(StatusRowMark("5", "5"), TRowMark::rmPlain);
}

// A contract on two accounts has two lines and the strategies' quantity on the first: both
// lines compare the summed net position with it.
TEST(GridRowMarks, ClientPositionLinesOfOneContractAreJudgedTogether) {
  StringGrid grid(15, 5, 0, 1);
  const char* lines[][3] = {
      {"RIM4", "3", "2"}, {"RMM4", "1", "1"}, {"RIM4", "-1", ""}, {"", "", ""}};
  for (int r = 0; r < 4; ++r) {
    grid.SetCell(0, r + 1, lines[r][0]);
    grid.SetCell(7, r + 1, lines[r][1]);
    grid.SetCell(14, r + 1, lines[r][2]);
  }
  EXPECT_EQ(StatusRowMarkAt(grid, 1), TRowMark::rmPlain);  // 3 - 1 held, 2 executed
  EXPECT_EQ(StatusRowMarkAt(grid, 3), TRowMark::rmPlain);
  EXPECT_EQ(StatusRowMarkAt(grid, 2), TRowMark::rmPlain);
  EXPECT_EQ(StatusRowMarkAt(grid, 4), TRowMark::rmPlain);
  grid.SetCell(14, 1, "3");  // as if each line stood alone: the first would look right
  EXPECT_EQ(StatusRowMarkAt(grid, 1), TRowMark::rmAttention);
  EXPECT_EQ(StatusRowMarkAt(grid, 3), TRowMark::rmAttention);
  grid.SetCell(7, 2, "2");
  EXPECT_EQ(StatusRowMarkAt(grid, 2), TRowMark::rmAttention);
  grid.SetCell(7, 3, "x");
  grid.SetCell(14, 1, "2");
  EXPECT_EQ(StatusRowMarkAt(grid, 1), TRowMark::rmAttention);

  EXPECT_EQ(BalanceRowMark("0"), TRowMark::rmPlain);
  EXPECT_EQ(BalanceRowMark(""), TRowMark::rmPlain);  // the empty row of an empty portfolio
  EXPECT_EQ(BalanceRowMark("1"), TRowMark::rmAttention);
  EXPECT_EQ(BalanceRowMark("-2"), TRowMark::rmAttention);
}

struct ColourCase {
  TRowMark mark;
  bool selected;
  std::optional<QColor> text;
  std::optional<QColor> background;
};

TEST(GridRowColors, LightStyleSelectorAndTheDarkStylesReds) {
  const QColor selector(166, 202, 240), red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
  const TCardColors light;
  for (const ColourCase& c : {ColourCase{TRowMark::rmPlain, false, {}, {}},
                              {TRowMark::rmPlain, true, black, selector},
                              {TRowMark::rmAttention, false, red, {}},
                              {TRowMark::rmAttention, true, red, selector},
                              {TRowMark::rmExecuted, false, blue, {}},
                              {TRowMark::rmExecuted, true, black, selector}}) {
    const TRowColors row = RowColors(c.mark, c.selected, light);
    EXPECT_EQ(row.Text, c.text) << int(c.mark) << c.selected;
    EXPECT_EQ(row.Background, c.background) << int(c.mark) << c.selected;
  }
  // The dark style keeps the style's selection and takes its own reds and blue.
  TCardColors dark;
  dark.GridSelectorChange = false;
  dark.RedColor = QColor(148, 39, 48);
  dark.SelectedRedColor = QColor(128, 0, 0);
  dark.BlueColor = QColor(51, 102, 153);
  for (const ColourCase& c : {ColourCase{TRowMark::rmPlain, true, {}, {}},
                              {TRowMark::rmAttention, false, QColor(148, 39, 48), {}},
                              {TRowMark::rmAttention, true, QColor(128, 0, 0), {}},
                              {TRowMark::rmExecuted, false, QColor(51, 102, 153), {}},
                              {TRowMark::rmExecuted, true, {}, {}}}) {
    const TRowColors row = RowColors(c.mark, c.selected, dark);
    EXPECT_EQ(row.Text, c.text) << int(c.mark) << c.selected;
    EXPECT_EQ(row.Background, c.background) << int(c.mark) << c.selected;
  }
}

}  // namespace
}  // namespace varnelle
