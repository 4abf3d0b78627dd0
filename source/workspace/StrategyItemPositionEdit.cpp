/*
 * Lets the card edit one row of the shown strategy's portfolio. OpenPositionEdit builds an editor
 * from the grid row, that contract's quotes and whether one of its orders is working.
 * ApplyPositionEdit writes the edit back, copies the grid to the strategy, saves it outside a
 * replay and refreshes. Both refuse with a message on the combined portfolio or while the
 * portfolio is packing.
 */
#include "CommonLibUnt.h"
#include "PortfolioCells.h"
#include "StrategyItem.h"

namespace varnelle {

TContractInfo TStrategyItem::ContractQuotes(const std::string& code) const {
  TContractInfo info;
  GetContractInfo(info, *this, code);
  return info;
}

// The order grid shows the shown strategy's orders of the card's instrument.
bool TStrategyItem::HasWorkingOrder(const std::string& code) const {
  return ActiveOrderShown(FGridOrderList, code);
}

TPositionEditOpening TStrategyItem::OpenPositionEdit(int row) {
  if (FActiveTrader <= 0 || !GetActiveTrader())
    return {std::nullopt, "Позицию можно изменить только в стратегии, не в общем портфеле"};
  if (IsPortfelPacking) return {std::nullopt, "Портфель сжимается: позицию нельзя изменить"};
  const std::string code = FGridPortfel.Cell(pcCode, row);
  return TPositionEditModel::FromPortfel({.Portfel = &FGridPortfel,
                                          .Row = row,
                                          .Contract = ContractQuotes(code),
                                          .OrderWorking = HasWorkingOrder(code)});
}

std::string TStrategyItem::ApplyPositionEdit(const TPositionEditModel& editor,
                                             const TTrader* openedOn,
                                             const PositionChanges& changes) {
  TTrader* trader = GetActiveTrader();
  // The editor belongs to openedOn: if the card has switched strategy since, the row would land in
  // another strategy's grid.
  if (trader != openedOn || FActiveTrader <= 0)
    return "Показана другая стратегия: изменения позиции не записаны";
  if (IsPortfelPacking) return "Портфель сжимается: изменения позиции не записаны";
  const std::string refusal =
      editor.WriteBack(FGridPortfel, changes, HasWorkingOrder(editor.Values().Contract));
  // WriteBack returns an empty string when the edit is accepted; otherwise its reason goes back to
  // the caller, and nothing is copied or saved.
  if (!refusal.empty()) return refusal;
  CopyGrid(FGridPortfel, trader->GridPortfel);
  LogMsg(kAnalysis, "Позиция " + editor.Values().Contract + " изменена");
  // A replay never writes over the live files.
  if (!SimulationMode())
    TrySave(StrategyManager->PortfelFileName(trader->FTraderName),
            [&] { StrategyManager->SavePortfelToFile(FGridPortfel, FActiveTrader); });
  RefreshAll(true);
  return "";
}

}  // namespace varnelle
