// libFuzzer target: any bytes as a table block, and as an item name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "XlTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first two bytes, when there are more, choose how much of the block may be kept.
  varnelle::TCellLimit limit;
  if (size > 10) limit = {data[0] % 8, data[1] % 8};
  const varnelle::XlDecodeResult result =
      varnelle::DecodeXlTable(bytes.substr(size > 10 ? 2 : 0), limit);
  const auto& table = result.table;
  if (table.Cells.size() > static_cast<std::size_t>(table.RowCount) * table.ColCount) std::abort();
  if (table.RowCount > limit.Rows || table.ColCount > limit.Cols) std::abort();
  if ((result.problemCount == 0) != result.firstProblem.empty()) std::abort();
  for (int r = -1; r <= table.RowCount; ++r) (void)table.Cell(r, table.ColCount);
  (void)varnelle::ParseItemRect(bytes.substr(0, 64));
  return 0;
}
