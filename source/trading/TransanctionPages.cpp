/*
 * Fills the pages that list orders and trades. Records are filtered by the card's instrument
 * (orders by strategy too), turned into rows of text newest first, and written under the title row
 * by WriteRows. The order page keeps the selected order by its number across refreshes.
 */
#include "TransanctionPages.h"

#include <QString>
#include <iterator>

#include "CommonLibUnt.h"
#include "NumberFormat.h"

namespace varnelle {

namespace {

QString Upper(std::string_view text) {
  // Converted through QString, so case is raised for any letter in the UTF-8 text, not only ASCII
  // ones.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
}

// Cuts the grid back to its titles and one empty row, then writes the rows given, the
// first into that empty row.
void WriteRows(StringGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.BeginUpdate();
  // The grid keeps at least two rows, so with no rows a blank row stays under the titles. Three
  // rows make the count 4.
  grid.SetRowCount(2);
  grid.SetRowCells(1, std::vector<std::string>(grid.ColCount()));
  if (rows.size() > 1) grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) grid.SetRowCells(static_cast<int>(i) + 1, rows[i]);
  grid.EndUpdate();
}

}  // namespace

bool ShowsInstrument(std::string_view secCode, std::string_view optPrefix) {
  // Only the first two letters are compared with the whole prefix, so a prefix of any other length
  // never matches.
  const QString code = Upper(secCode).left(2);
  const QString prefix = Upper(optPrefix);
  return code == prefix || (prefix == "RI" && code == "RM");
}

void FillOrderListGrid(StringGrid& grid, const std::vector<TOrderListDdeItem>& orders,
                       std::string_view optPrefix, int strategyId) {
  FormatOrderListTable(grid);
  // Read before the grid is rewritten: the order number in column 3 of the current row.
  const std::string selected = grid.Cell(3, grid.Row());
  std::vector<std::vector<std::string>> rows;
  for (auto it = orders.rbegin(); it != orders.rend(); ++it) {
    if (!ShowsInstrument(it->SecCode, optPrefix)) continue;
    if (strategyId != 0 && it->StrategyId != strategyId) continue;
    rows.push_back({it->SecCode, it->ClassCode, it->Account, std::to_string(it->OrderNumber),
                    it->DateString, it->TimeOnString, it->TimeOffString, it->Operation,
                    FormatGeneral(it->Price), std::to_string(it->Qtty),
                    std::to_string(it->RestQtty), FormatGrouped(it->Volume, 2), it->Comment,
                    it->Status, std::to_string(it->TransId)});
  }
  WriteRows(grid, rows);
  // Kept by number, not by place: "Снять заявку" must remove the order the trader chose.
  int row = 1;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!selected.empty() && rows[i][3] == selected) row = static_cast<int>(i) + 1;
  grid.SetRow(row);
}

bool HasActiveOrder(const std::vector<TOrderListDdeItem>& orders, int strategyId,
                    std::string_view secCode) {
  for (const TOrderListDdeItem& order : orders)
    if (order.StrategyId == strategyId && order.SecCode == secCode && order.Status == kOrderActive)
      return true;
  return false;
}

void FormatTransanctionListTable(StringGrid& grid) {
  static const char* const kTitles[] = {"Код бумаги", "Код класса",  "Счет",  "Номер",
                                        "Заявка",     "Дата сделки", "Время", "Операция",
                                        "Цена",       "Кол-во",      "Объем", "Комментарий"};
  constexpr int kCount = static_cast<int>(std::size(kTitles));
  // Widens the grid to 12 columns when it is narrower, and never narrows it.
  if (grid.ColCount() < kCount) grid.SetColCount(kCount);
  for (int c = 0; c < kCount; ++c) grid.SetCell(c, 0, kTitles[c]);
}

void FillTransanctionListGrid(StringGrid& grid, const std::vector<TTransanctionListDdeItem>& trades,
                              std::string_view optPrefix) {
  FormatTransanctionListTable(grid);
  std::vector<std::vector<std::string>> rows;
  // Trades are filtered by instrument only, not by strategy.
  for (auto it = trades.rbegin(); it != trades.rend(); ++it) {
    if (!ShowsInstrument(it->SecCode, optPrefix)) continue;
    rows.push_back({it->SecCode, it->ClassCode, it->Account, std::to_string(it->TransanctionNumber),
                    std::to_string(it->OrderNumber), it->DateString, it->TimeString, it->Operation,
                    FormatGeneral(it->Price), std::to_string(it->Qtty),
                    FormatGrouped(it->Volume, 2), it->Comment});
  }
  WriteRows(grid, rows);
}

}  // namespace varnelle
