#include "CommonLibUnt.h"
#include "StrategyItem.h"

namespace varnelle {

// The portfolio grid's widths follow its view (PortfelColumnWidths); the other three are
// the trader's own and survive a restart through the settings file.
void TStrategyItem::LoadGridsColWidth(bool UseScaleFactor) {
  for (StringGrid* grid : {&FGridPivotPosition, &FGridOrderList, &FGridStatusTable})
    grid->SetScaleFactor(FCardState.ScaleFactor);
  LoadGridColumnsWidth(FGridPivotPosition, 0, FCardState.SgColWidth, UseScaleFactor);
  LoadGridColumnsWidth(FGridOrderList, 0, FCardState.OrderListColWidth, UseScaleFactor);
  LoadGridColumnsWidth(FGridStatusTable, 0, FCardState.StatusTableColWidth, UseScaleFactor);
  if (FGridPortfel.RowCount() < 2) FGridPortfel.SetRowCount(2);
  if (FGridPortfel.FixedRows() < 1) FGridPortfel.SetFixedRows(1);
}

// A client position table that did not load (damaged, or none yet) is not the trader's
// table: its stored widths stay as they were rather than become that grid's.
void TStrategyItem::SaveGridsColWidth() {
  SaveGridColumnsWidth(FGridPivotPosition, 0, FCardState.SgColWidth);
  SaveGridColumnsWidth(FGridOrderList, 0, FCardState.OrderListColWidth);
  if (FGridStatusTable.ColCount() > 1 && !FPositionFileDamaged)
    SaveGridColumnsWidth(FGridStatusTable, 0, FCardState.StatusTableColWidth);
}

}  // namespace varnelle
