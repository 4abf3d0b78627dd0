#pragma once

#include <string>

namespace varnelle {

// Controls of the strategy card whose values live in the card's settings file, with the
// values the card has before a file is read. The card's view binds its controls to them.
struct CardState {
  bool ShowExpGtaph = true;  // chkShowExpGtaph: the expiration profile is drawn
  double BaseValue = 0;      // the card's BaseValue edit: price of the underlying
  double BaseDeviation = 1;  // txtBaseDeviation and the two below: chart filter deviations
  double HistoryVolDeviation = 5;
  double OptionVolDeviation = 5;
  double VolatyOffset = 0;  // what-if volatility shift; stored as a whole number
  // Hidden column-width texts of the card's grids.
  std::string SgColWidth;
  std::string SgPortfelColWidth;
  std::string OrderListColWidth;
  std::string StatusTableColWidth;
  // Sizes of the card's panes in pixels. Saving divides them by the card's ScaleFactor;
  // loading applies the stored number as it is, as the Windows program does.
  int PcHeight = 850;
  int PcTerminalHeight = 100;
  int StrategyTreeWidth = 200;
  double ScaleFactor = 1;
  // Rubles per price point; taken from "Стоимость шага цены" when the settings window closes.
  double RubKoef = 1;
};

}  // namespace varnelle
