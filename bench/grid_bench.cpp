/*
 * Times saving a filled 201-row, 18-column StringGrid to a temporary file and loading it back into
 * a second grid.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "CommonLibUnt.h"
#include "NumberFormat.h"

namespace varnelle {
namespace {

// An option board as the terminal fills it: 200 strikes, 18 columns, a title row.
void FillBoard(StringGrid& board) {
  board.SetColCount(18);
  board.SetRowCount(201);
  // Row 0 holds the column titles Колонка 0 to Колонка 17.
  for (int c = 0; c < 18; ++c) board.SetCell(c, 0, "Колонка " + FormatInt(c));
  for (int r = 1; r <= 200; ++r) {
    const double strike = 100000 + 2500.0 * r;
    // Every cell gets strike / (column + 1), grouped, with two decimals. Columns 5 and 13 are then
    // overwritten with a code and a date.
    for (int c = 0; c < 18; ++c) board.SetCell(c, r, FormatGrouped(strike / (c + 1), 2));
    board.SetCell(5, r, "RI" + FormatInt(static_cast<long long>(strike)) + "BC4");
    board.SetCell(13, r, "21.03.2024");
  }
}

void BM_GridFileRoundTrip(benchmark::State& state) {
  const std::string file =
      (std::filesystem::temp_directory_path() / "varnelle-bench-DescArray_1.txt").string();
  // The grid is created with 2 rows, and FillBoard resizes it to 201. The loaded grid is resized
  // by LoadStringGrid.
  StringGrid board(18, 2, 0, 1);
  FillBoard(board);
  StringGrid loaded(18, 2, 0, 1);
  for (auto _ : state) {
    SaveStringGrid(board, file);
    LoadStringGrid(loaded, file);
    benchmark::DoNotOptimize(loaded.Cell(17, 200));
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_GridFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnelle
