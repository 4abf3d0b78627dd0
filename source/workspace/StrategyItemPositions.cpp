#include "CommonLibUnt.h"
#include "NumberFormat.h"
#include "StrategyItem.h"

// The card's client positions: the terminal's position table against what the card's
// strategies hold, the margin line, and the portfolio's balance by contract.
namespace varnelle {

namespace {

constexpr const char* kPositionTopic = "FortsPosition";

std::string MarginLine(const TPostionTableRec& rec) {
  return "Вар. маржа: " + FormatGrouped(rec.VarMarzha, 2) +
         "   Накоп. доход: " + FormatGrouped(rec.NakopDohod, 2) +
         "   Сумма: " + FormatGrouped(rec.Summa, 2);
}

}  // namespace

// The table's name is the settings' "OptPos"; a settings file without it keeps the
// terminal's usual name rather than subscribe to the bare workbook.
void TStrategyItem::StartPositionTable(const std::string& prefix) {
  if (FPositionBalance) return;
  const std::string& table = StrategySetting->Values().OptPos;
  FPositionBalance = std::make_unique<TPositionBalance>(
      FGridStatusTable, prefix + (table.empty() ? kPositionTopic : table));
  FPositionBalance->Init(this, FBaName);
  TPositionBalance* positions = FPositionBalance.get();
  Subscribe(positions->GetTableName(),
            [positions](const std::string& topic, const TVariantTable& cells, const TRect& addr) {
              positions->OnUpdate(topic, cells, addr);
            });
}

void TStrategyItem::PositionTableChanged() {
  FDtPositionDde = GetClock().Now();
  if (FView.MainPage == kClientPositionPage) UpdatePostionTable();
}

void TStrategyItem::UpdatePostionTable() {
  if (TTrader* t = GetActiveTrader()) CopyGrid(FGridPortfel, t->GridPortfel);
  if (!FPositionBalance || !StrategyManager) return;
  StringGrid combined(kPortfelColumns, 2, 0, 1);
  SetGridColTitles(combined);
  StrategyManager->CombineStrategyList(combined);
  UpdateStatusBar(MarginLine(FPositionBalance->ProcessPostionTable(combined)), 2);
}

void TStrategyItem::RegisterClientPosition(const std::string& code, const std::string& expDate) {
  if (!FPositionBalance || SimulationMode()) return;
  FPositionBalance->AddSecurity(code, expDate);
  if (FView.MainPage == kClientPositionPage) UpdatePostionTable();
}

void TStrategyItem::RefreshPositionBalanceView() {
  const std::string problem = TPositionBalanceTable(FGridPortfel, FGridPositionBalance).Refresh();
  if (!problem.empty()) LogMsg(kAnalysis, "Баланс позиций: " + problem);
}

// The lines are the terminal's: a line deleted here comes back with the next refresh while
// the terminal still lists it. A line that moved under the open menu is not deleted.
void TStrategyItem::DeleteClientPosition(int row, const std::string& code) {
  if (FGridStatusTable.Cell(0, row) != code) return;
  DeletePositionDisplayRow(FGridStatusTable, row);
}

void TStrategyItem::ClearClientPositions() {
  if (FPositionBalance) {
    FPositionBalance->Clear();
  } else {
    ClearPositionDisplay(FGridStatusTable);
  }
}

}  // namespace varnelle
