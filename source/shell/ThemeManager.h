#pragma once

#include <QPalette>
#include <string>
#include <vector>

#include "CardColors.h"

namespace varnelle {

// The program's visual styles. The style is chosen once, at start; the active one is kept
// by the application, so every holder of a TThemeManager sees the same style.
class TThemeManager {
 public:
  // "Windows" is the look the toolkit chose at start (the platform's plain style); the
  // others are Fusion with a light and a dark palette.
  static const std::vector<std::string>& StyleNames();

  // An empty name changes nothing; an unknown one changes nothing and gives false.
  static bool SetActiveStyle(const std::string& style);
  static std::string GetActiveStyle();

  // Colours of the style in force, for a card and for a single chart.
  static TCardColors GetCardColors();
  static TChartColors GetChartColors();
};

// The colour rules for a named style and the palette that style paints with.
TCardColors CardColorsFor(const std::string& style, const QPalette& palette);
TChartColors ChartColorsFor(const std::string& style, const QPalette& palette);

}  // namespace varnelle
