#pragma once

#include <QColor>
#include <optional>

namespace varnelle {

// What a chart takes from the style in force. The defaults are the light styles' colours.
struct TChartColors {
  QColor Background = QColor(240, 240, 240);
  QColor ZoomPen = Qt::black;
  QColor AxisLabelFont = Qt::black;  // bottom, left and right axes
  std::optional<QColor> AxisLine;    // none: the chart keeps its own
};

// What a strategy card takes: the colours of its grids and of its charts. The shell's style
// rules fill it (TThemeManager::GetCardColors); the defaults are the light styles' colours.
struct TCardColors {
  QColor RedColor = QColor(255, 0, 0);  // rows that need the trader's attention
  QColor SelectedRedColor = QColor(255, 0, 0);
  QColor BlueColor = QColor(0, 0, 255);  // executed orders
  bool GridSelectorChange = true;        // selected rows take the two selector colours
  QColor GridSelectorBrushColor = QColor(166, 202, 240);
  QColor GridSelectorFontColor = Qt::black;
  QColor ExpirationLine = QColor(0, 0, 128);
  QColor ZeroLine = Qt::black;
  // The what-if and today profiles and the price marker.
  QColor WhatIfLine = QColor(0, 0, 255);
  QColor TodayLine = QColor(255, 0, 0);
  QColor PriceMarker = Qt::black;
  // Hour bars of the market charts: a close above the open, and one at or below it.
  QColor RisingBar = QColor(0, 128, 0);
  QColor FallingBar = QColor(255, 0, 0);
  TChartColors Chart;
};

}  // namespace varnelle
