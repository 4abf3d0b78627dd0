/*
 * Tests the theme manager's three offered styles and the pure functions that map a style name and
 * a palette to card and chart colours. Switching a style changes the application's toolkit style
 * and palette, and unknown names are rejected without changing anything. The fixture's destructor
 * switches back to the plain style, because the style is shared by the whole application.
 */
#include "ThemeManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <string>
#include <vector>

namespace varnelle {
namespace {

// The style is the application's: every test returns to the plain one.
class ThemeManagerTest : public ::testing::Test {
 protected:
  // Runs even when a test fails midway, so no later test starts under a dark style.
  ~ThemeManagerTest() override { TThemeManager::SetActiveStyle("Windows"); }
};

TEST_F(ThemeManagerTest, OffersAPlainALightAndADarkStyle) {
  EXPECT_EQ(TThemeManager::StyleNames(),
            (std::vector<std::string>{"Windows", "Fusion Light", "Fusion Dark"}));
  // The plain style is the one in force before any switch.
  EXPECT_EQ(TThemeManager::GetActiveStyle(), "Windows") << "the look the toolkit chose";
}

TEST_F(ThemeManagerTest, KnownStylesApplyAndOthersChangeNothing) {
  // Kept so that steps with an empty qtStyle, and the final palette check, compare against the
  // starting state.
  const QString startStyle = QApplication::style()->name();
  const QPalette startPalette = QApplication::palette();
  const struct {
    const char* request;
    bool accepted;
    const char* active;
    const char* qtStyle;  // empty: the one the program started with
    bool darkWindow;
  } steps[] = {
      {"Fusion Dark", true, "Fusion Dark", "fusion", true},
      {"", false, "Fusion Dark", "fusion", true},
      {"Carbon", false, "Fusion Dark", "fusion", true},  // a style we do not offer
      {"fusion dark", false, "Fusion Dark", "fusion", true},
      {"Windows", true, "Windows", "", false},
      {"Fusion Light", true, "Fusion Light", "fusion", false},
      {"Windows", true, "Windows", "", false},
  };
  // Steps run in order and state carries over between them. After Fusion Dark is accepted, the
  // empty, unknown and wrongly cased requests are each refused and leave it in force.
  for (const auto& step : steps) {
    EXPECT_EQ(TThemeManager::SetActiveStyle(step.request), step.accepted) << step.request;
    EXPECT_EQ(TThemeManager::GetActiveStyle(), step.active) << step.request;
    const QString qtStyle = *step.qtStyle ? QString(step.qtStyle) : startStyle;
    EXPECT_EQ(QApplication::style()->name(), qtStyle) << step.request;
    // A window colour with lightness under 128 counts as dark. Only Fusion Dark gives one.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, step.darkWindow)
        << step.request;
  }
  // Going back to the plain style restores the whole starting palette, not just the toolkit style.
  EXPECT_EQ(QApplication::palette(), startPalette) << "Windows returns to the starting palette";
}

TEST_F(ThemeManagerTest, ColoursOfTheStyleInForceUseItsPalette) {
  ASSERT_TRUE(TThemeManager::SetActiveStyle("Fusion Dark"));
  const QPalette palette = QApplication::palette();
  const TChartColors chart = TThemeManager::GetChartColors();
  // The chart takes its background from the Button role and its axis label colour from WindowText.
  EXPECT_EQ(chart.Background, palette.color(QPalette::Button));
  EXPECT_EQ(chart.AxisLabelFont, palette.color(QPalette::WindowText));
  EXPECT_EQ(TThemeManager::GetCardColors().RedColor, QColor(255, 105, 97));
}

// A palette whose face and text colours differ from every fixed colour of the rules, so
// each expectation tells which one a rule took.
QPalette MarkedPalette() {
  // Only these two roles are set, and the constants below repeat their values.
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::WindowText, QColor(200, 210, 220));
  return palette;
}

// Equal to the palette's Button and WindowText colours, so an expectation of kFace or kText means
// the rule took the colour from the palette.
const QColor kFace(10, 20, 30);
const QColor kText(200, 210, 220);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

TEST(ThemeColours, DarkStyleTakesReadableRedAndBlueAndBlackAxisLines) {
  // For the dark style the reds and blues are fixed brighter colours. The price marker and the
  // expiration and zero lines follow the palette text, and the axis line is fixed black.
  const TCardColors card = CardColorsFor("Fusion Dark", MarkedPalette());
  EXPECT_EQ(card.RedColor, QColor(255, 105, 97));
  EXPECT_EQ(card.BlueColor, QColor(110, 170, 255));
  EXPECT_EQ(card.WhatIfLine, QColor(110, 170, 255));
  EXPECT_EQ(card.TodayLine, QColor(255, 110, 110));
  EXPECT_EQ(card.PriceMarker, kText);
  EXPECT_EQ(card.SelectedRedColor, QColor(128, 0, 0));
  EXPECT_FALSE(card.GridSelectorChange);
  EXPECT_EQ(card.ExpirationLine, kText);
  EXPECT_EQ(card.ZeroLine, kText);
  EXPECT_EQ(card.Chart.Background, kFace);
  EXPECT_EQ(card.Chart.ZoomPen, kText);
  EXPECT_EQ(card.Chart.AxisLabelFont, kText);
  EXPECT_EQ(card.Chart.AxisLine, kBlack);
}

TEST(ThemeColours, LightStylesTakeTheSelectorColoursAndBlackText) {
  // Both light styles must give the same colours, so they share one loop.
  for (const char* style : {"Windows", "Fusion Light"}) {
    const TCardColors card = CardColorsFor(style, MarkedPalette());
    EXPECT_EQ(card.RedColor, kRed) << style;
    EXPECT_EQ(card.SelectedRedColor, kRed) << style;
    EXPECT_EQ(card.BlueColor, QColor(0, 0, 255)) << style;
    EXPECT_TRUE(card.GridSelectorChange) << style;
    EXPECT_EQ(card.GridSelectorBrushColor, QColor(166, 202, 240)) << style;
    EXPECT_EQ(card.GridSelectorFontColor, kText) << style;
    EXPECT_EQ(card.ExpirationLine, QColor(0, 0, 128)) << style;
    EXPECT_EQ(card.ZeroLine, kBlack) << style;
    EXPECT_EQ(card.PriceMarker, kBlack) << style;
    EXPECT_EQ(card.Chart.Background, kFace) << style;
    EXPECT_EQ(card.Chart.ZoomPen, kBlack) << style;
    EXPECT_EQ(card.Chart.AxisLabelFont, kBlack) << style;
    // No axis line colour is set, and nullopt is what comes back.
    EXPECT_EQ(card.Chart.AxisLine, std::nullopt) << style;
  }
}

TEST(ThemeColours, AStyleNamedInNoRuleKeepsTheStylesOwnColours) {
  // The red stays fixed, while the lines and the chart take the palette's colours. A name no rule
  // mentions gets no grid selector change.
  const TCardColors card = CardColorsFor("Sunset", MarkedPalette());
  EXPECT_EQ(card.RedColor, kRed);
  EXPECT_EQ(card.SelectedRedColor, kRed);
  EXPECT_FALSE(card.GridSelectorChange);
  EXPECT_EQ(card.ExpirationLine, kText);
  EXPECT_EQ(card.ZeroLine, kText);
  const TChartColors chart = ChartColorsFor("Sunset", MarkedPalette());
  EXPECT_EQ(chart.Background, kFace);
  EXPECT_EQ(chart.ZoomPen, kText);
  EXPECT_EQ(chart.AxisLine, std::nullopt);
}

}  // namespace
}  // namespace varnelle
