/*
 * Times DecodeXlTable on a 60-row option-board block built once by BoardBlock, reporting
 * throughput as block bytes times iterations.
 */
#include <benchmark/benchmark.h>

#include "BoardBlock.h"
#include "XlTable.h"

namespace varnelle {
namespace {

void BM_DecodeBoardBlock(benchmark::State& state) {
  const std::string block = bench::BoardBlock(60);
  for (auto _ : state) {
    XlDecodeResult decoded = DecodeXlTable(block);
    benchmark::DoNotOptimize(decoded.table.Cells.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}
BENCHMARK(BM_DecodeBoardBlock);

}  // namespace
}  // namespace varnelle
