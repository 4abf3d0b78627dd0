/*
 * Opens an instrument card through the main window and checks its profit chart's colours against
 * the application palette, before and after the active style changes. The fixture builds a
 * Workstation and queues the instrument file as the prompt's answer before triggering the open
 * action. The style is program-wide, so the destructor puts "Windows" back for the tests that
 * follow.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QTabWidget>

#include "ProfileChartView.h"
#include "ThemeManager.h"
#include "WorkstationFixture.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

using test_support::Action;
using test_support::CardPanel;
using test_support::Workstation;

// A card opened through the main window takes the colours of the style in force, and takes
// the new ones when the style changes while it is open.
class CardColorsTest : public ::testing::Test {
 protected:
  ~CardColorsTest() override { TThemeManager::SetActiveStyle("Windows"); }

  TProfileChartView& OpenCardChart(TMainForm& form) {
    // The ini path must be queued before the action is triggered, because the prompt hands out its
    // queued files as the trader's answers.
    ws_.prompt.files.push_back(ws_.WriteInstrument("RTS", "Книга RTS"));
    Action(form, "mnuOpen").trigger();
    // The newly opened card is the current tab, so its widget holds the chart.
    auto* chart = CardPanel(form).currentWidget()->findChild<TProfileChartView*>("ChartPL");
    EXPECT_NE(chart, nullptr);
    return *chart;
  }

  Workstation ws_;
};

TEST_F(CardColorsTest, TheOpenCardFollowsTheStyle) {
  ASSERT_TRUE(TThemeManager::SetActiveStyle("Fusion Dark"));
  auto form = ws_.Start();
  TProfileChartView& chart = OpenCardChart(*form);
  const QPalette dark = QApplication::palette();
  EXPECT_EQ(chart.chart()->backgroundBrush().color(), dark.color(QPalette::Button));
  EXPECT_EQ(chart.PriceAxis()->labelsBrush().color(), dark.color(QPalette::WindowText));
  // The axis line stays black under the dark style rather than taking a palette colour.
  EXPECT_EQ(chart.PriceAxis()->linePenColor(), QColor(0, 0, 0));
  EXPECT_EQ(chart.Series(0)->pen().color(), dark.color(QPalette::WindowText));  // zero line
  EXPECT_EQ(chart.Series(1)->pen().color(), dark.color(QPalette::WindowText));  // expiration

  ASSERT_TRUE(TThemeManager::SetActiveStyle("Fusion Light"));
  // Processing events lets the style change reach the open chart before its colours are read.
  QApplication::processEvents();
  const QPalette light = QApplication::palette();
  // The two palettes must differ, or the checks below could pass without the chart having followed
  // the change.
  ASSERT_NE(light.color(QPalette::Button), dark.color(QPalette::Button));
  EXPECT_EQ(chart.chart()->backgroundBrush().color(), light.color(QPalette::Button));
  // Under the light style the value axis labels, the zero line and the expiration line take fixed
  // colours, black and navy, instead of palette colours.
  EXPECT_EQ(chart.ValueAxis()->labelsBrush().color(), QColor(0, 0, 0));
  EXPECT_EQ(chart.Series(0)->pen().color(), QColor(0, 0, 0));
  EXPECT_EQ(chart.Series(1)->pen().color(), QColor(0, 0, 128));
}

}  // namespace
}  // namespace varnelle
