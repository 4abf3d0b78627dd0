/*
 * Builds the tables that tests feed to the manager's list-update calls. OrderRow and TradeRow hold
 * one row each, with defaults that belong together: trade 5001 fills order 1001 under comment
 * "Book1_0". Block lays rows out one after another into a TVariantTable. WholeRows returns the
 * rectangle those rows cover when placed at a given top row.
 */
#pragma once

#include <string>
#include <vector>

#include "XlTable.h"

namespace varnelle::test_support {

// One order row as the terminal's order table exports it, column 0 included.
struct OrderRow {
  std::string title = "RIZ5";
  std::string secCode = "RIZ5";
  std::string account = "SPBFUT00abc";
  Variant number = 1001.0;
  std::string operation = "Купля";
  double price = 100;
  Variant qtty = 10.0;
  Variant rest = 10.0;
  std::string comment = "Book1_0";
  std::string status = "Активна";
  double transId = 50000001;
  std::vector<Variant> Cells() const {
    return {title,
            secCode,
            std::string(secCode.size() > 4 ? "SPBOPT" : "SPBFUT"),
            account,
            number,
            std::string("05.03.2024"),
            std::string("10:00:00"),
            std::string(),
            operation,
            price,
            qtty,
            rest,
            1000.0,
            comment,
            status,
            transId};
  }
};

struct TradeRow {
  std::string title = "RIZ5";
  std::string secCode = "RIZ5";
  std::string account = "SPBFUT00abc";
  Variant number = 5001.0;
  // This is the order number that the trade belongs to, and it matches OrderRow's default number
  // 1001.
  double order = 1001;
  double price = 100;
  double qtty = 1;
  std::string comment = "Book1_0";
  std::vector<Variant> Cells() const {
    // The volume cell is computed as price times quantity; for example 150000 x 2 gives 300000.
    return {title,
            secCode,
            std::string("SPBFUT"),
            account,
            number,
            order,
            std::string("05.03.2024"),
            std::string("10:00:01"),
            std::string("Купля"),
            price,
            qtty,
            price * qtty,
            comment};
  }
};

inline TVariantTable Block(const std::vector<std::vector<Variant>>& rows) {
  TVariantTable table;
  table.RowCount = static_cast<int>(rows.size());
  // The width is taken from the first row, so every row must have as many cells as that one. With
  // no rows the table is 0 by 0.
  table.ColCount = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const auto& row : rows) table.Cells.insert(table.Cells.end(), row.begin(), row.end());
  return table;
}

inline TRect WholeRows(const TVariantTable& table, int top = 1) {
  // The corners are inclusive: two rows of 16 cells placed at top 1 give {0, 1, 15, 2}. The
  // default top of 1 leaves row 0 above the data.
  return {0, top, table.ColCount - 1, top + table.RowCount - 1};
}

// Gives 16 titles, which is as many as the cells that OrderRow::Cells returns.
inline std::vector<Variant> OrderTitles() {
  std::vector<Variant> titles;
  for (const char* title :
       {"Код бумаги", "Код класса", "Счет", "Номер", "Дата", "Выставлена", "Снята", "Операция",
        "Цена", "Кол-во", "Остаток", "Объем", "Комментарий", "Состояние", "ИД транзанкции", "x"})
    titles.push_back(std::string(title));
  return titles;
}

}  // namespace varnelle::test_support
