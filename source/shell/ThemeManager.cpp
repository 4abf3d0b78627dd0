#include "ThemeManager.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace varnelle {

namespace {

constexpr char kPlain[] = "Windows";
constexpr char kFusionLight[] = "Fusion Light";
constexpr char kFusionDark[] = "Fusion Dark";
constexpr char kActiveStyleProperty[] = "varnelleActiveStyle";

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);

// The styles the colour rules single out.
bool IsDark(const std::string& style) {
  return style == kFusionDark;
}

bool IsLight(const std::string& style) {
  return style == kPlain || style == kFusionLight;
}

// The look in force before our first change: "Windows" returns to it.
struct StartLook {
  QString styleName;
  QPalette palette;
};

const StartLook& TheStartLook() {
  static const StartLook look{QApplication::style()->name(), QApplication::palette()};
  return look;
}

QPalette DarkPalette() {
  const QColor window(53, 53, 53);
  const QColor base(35, 35, 35);
  const QColor text(230, 230, 230);
  const QColor disabledText(127, 127, 127);
  const QColor highlight(42, 130, 218);
  QPalette palette(window, window);
  for (const auto role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
    palette.setColor(QPalette::All, role, text);
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::All, QPalette::Base, base);
  palette.setColor(QPalette::All, QPalette::AlternateBase, window);
  palette.setColor(QPalette::All, QPalette::ToolTipBase, base);
  palette.setColor(QPalette::All, QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::All, QPalette::BrightText, kRed);
  palette.setColor(QPalette::All, QPalette::Link, highlight);
  palette.setColor(QPalette::All, QPalette::Highlight, highlight);
  palette.setColor(QPalette::All, QPalette::HighlightedText, kBlack);
  return palette;
}

void ApplyLook(const std::string& style) {
  const StartLook& start = TheStartLook();
  if (style == kPlain) {
    QApplication::setStyle(start.styleName);
    QApplication::setPalette(start.palette);
    return;
  }
  QStyle* fusion = QApplication::setStyle("Fusion");
  QApplication::setPalette(style == kFusionDark ? DarkPalette() : fusion->standardPalette());
}

}  // namespace

const std::vector<std::string>& TThemeManager::StyleNames() {
  static const std::vector<std::string> names = {kPlain, kFusionLight, kFusionDark};
  return names;
}

bool TThemeManager::SetActiveStyle(const std::string& style) {
  const auto& names = StyleNames();
  if (std::find(names.begin(), names.end(), style) == names.end()) return false;
  if (style == GetActiveStyle()) return true;
  // Named first: windows that colour themselves as the look changes ask for the new name.
  qApp->setProperty(kActiveStyleProperty, QString::fromStdString(style));
  ApplyLook(style);
  return true;
}

std::string TThemeManager::GetActiveStyle() {
  const QVariant active = qApp->property(kActiveStyleProperty);
  return active.isValid() ? active.toString().toStdString() : kPlain;
}

TCardColors TThemeManager::GetCardColors() {
  return CardColorsFor(GetActiveStyle(), QApplication::palette());
}

TChartColors TThemeManager::GetChartColors() {
  return ChartColorsFor(GetActiveStyle(), QApplication::palette());
}

TChartColors ChartColorsFor(const std::string& style, const QPalette& palette) {
  TChartColors colors;
  colors.Background = palette.color(QPalette::Button);
  // Light charts print black on the face, whatever text colour the style gives.
  colors.ZoomPen = IsLight(style) ? kBlack : palette.color(QPalette::WindowText);
  colors.AxisLabelFont = colors.ZoomPen;
  if (IsDark(style)) colors.AxisLine = kBlack;
  return colors;
}

TCardColors CardColorsFor(const std::string& style, const QPalette& palette) {
  TCardColors colors;
  colors.RedColor = kRed;
  colors.SelectedRedColor = kRed;
  colors.BlueColor = kBlue;
  colors.GridSelectorChange = false;
  colors.ExpirationLine = palette.color(QPalette::WindowText);
  colors.ZeroLine = colors.ExpirationLine;
  colors.PriceMarker = colors.ExpirationLine;
  colors.Chart = ChartColorsFor(style, palette);
  if (IsDark(style)) {
    // Pure red and blue glare on a dark face, and the Windows program's dark red (148, 39, 48)
    // and blue (51, 102, 153) hardly read on Fusion's near-black cells (under 2:1): the
    // cells' texts take a light red and blue. A selected row keeps the maroon, which reads
    // on the blue of the selection.
    colors.RedColor = QColor(255, 105, 97);
    colors.BlueColor = QColor(110, 170, 255);
    colors.SelectedRedColor = kMaroon;
    // The profiles' own curves, lightened so that they read on the dark face.
    colors.WhatIfLine = QColor(110, 170, 255);
    colors.TodayLine = QColor(255, 110, 110);
    colors.RisingBar = QColor(110, 200, 110);
    colors.FallingBar = colors.RedColor;
  }
  if (IsLight(style)) {
    colors.GridSelectorChange = true;
    colors.GridSelectorBrushColor = QColor(166, 202, 240);
    colors.GridSelectorFontColor = palette.color(QPalette::WindowText);
    colors.ZeroLine = kBlack;
    colors.ExpirationLine = kNavy;
    colors.PriceMarker = kBlack;
  }
  return colors;
}

}  // namespace varnelle
