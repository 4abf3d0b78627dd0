#include "StrategyItem.h"

namespace varnelle {

TRiskLimits TStrategyItem::RiskLimits() const {
  return StrategySetting ? StrategySetting->Values().Risk : TRiskLimits{};
}

// Positions are the portfolios' executed quantities: they hold what every earlier day
// left, they are what the robots and the trader book fills into, and a replay keeps them
// as live trading does. The day's P/L values them at the market's prices: a futures at the
// underlying's last price, an option at the board's theoretical price, in rubles.
TRiskBook TStrategyItem::RiskBook(int StrategyId, std::string_view SecCode) {
  TRiskBook book;
  if (!StrategyManager) return book;
  const bool lossLimit = RiskLimits().MaxDailyLoss > 0;
  const auto mark = [this](const std::string& code) {
    if (code.size() <= 4) return GetLastBasePrice(code.starts_with("RM"));
    return ContractInfo(code).TeorPrice;
  };
  double profit = 0;
  for (int id = 1; id < StrategyManager->GetTradersCount(); ++id) {
    const StringGrid* grid = RobotPortfel(id);
    if (!grid) continue;
    const int position = ExecutedPosition(*grid, SecCode);
    book.ContractPosition += position;
    if (id == StrategyId) book.StrategyPosition = position;
    if (lossLimit) profit += ExecutedProfitPoints(*grid, mark);
  }
  if (lossLimit) book.DayPnl = FDayPnl.Since(GetCurrentDate(), profit * RubKoef());
  return book;
}

}  // namespace varnelle
