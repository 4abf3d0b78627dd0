#pragma once

#include <string>

#include "NumberFormat.h"
#include "XlTable.h"

namespace varnelle::bench {

// A block of the terminal's option board: `rows` lines of 18 columns starting at terminal
// row `firstRow` (row 0 holds the titles), strikes 2500 apart, prices moved by `tick`.
inline std::string BoardBlock(int rows, int firstRow = 1, double tick = 0) {
  XlTableWriter block(rows, 18);
  for (int r = 0; r < rows; ++r) {
    const int line = firstRow + r;
    if (line == 0) {
      block.Strings({"Покупка", "Продажа", "Теор. цена", "Посл.", "Откр. поз.", "Сделок", "Страйк",
                     "Покупка", "Продажа", "Теор. цена", "Посл.", "Откр. поз.", "Сделок",
                     "Дата исп.", "Волатильность", "Дней", "Код колл", "Код пут"});
      continue;
    }
    const double strike = 100000 + 2500.0 * line;
    const double call = 5000.0 / line + tick;
    const double put = 40.0 * line + tick;
    block.Floats({call - 10, call + 10, call, call + 5, 1000.0 + line, 12, strike, put - 10,
                  put + 10, put, put - 5, 800.0 + line, 7});
    block.String("20.06.2024");
    block.Floats({27.5 + line / 100.0, 35});
    const std::string strikeText = FormatInt(static_cast<long long>(strike));
    block.Strings({"RI" + strikeText + "BF4", "RI" + strikeText + "BR4"});
  }
  return block.Bytes();
}

}  // namespace varnelle::bench
