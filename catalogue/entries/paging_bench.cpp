// Paging through the three form pages at the LICENSED level, every field
// filled: PgDn 1 to 2 to 3, then PgUp 3 to 2 to 1, the cost given per page
// change. With display pages in use the drawn pages are only switched to
// and their values painted; in single-page mode, for comparison, every
// change draws the page afresh.

#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/form_test_support.h"

namespace catalogue {
namespace {

void Paging(benchmark::State& state, bool single_page) {
  FormProgram p(LevelLicensed, NewEntry);
  p.cat.display.single_page = single_page;
  for (int page = 1; page <= kFormPages; ++page) {
    for (const FieldSlot& slot : PageSlots(page)) {
      for (int col = slot.first; col <= slot.last; ++col) {
        p.cat.form.grid.Put(slot.grid_row, col, static_cast<std::uint8_t>('A' + col % 26));
      }
    }
  }
  DrawFormPage(p.cat, 1);
  PaintPageValues(p.cat, 1);
  for (auto _ : state) {
    TurnPageDown(p.cat);
    TurnPageDown(p.cat);
    TurnPageUp(p.cat);
    TurnPageUp(p.cat);
  }
  benchmark::DoNotOptimize(p.cat.screen.CellAt(1, 4, 17));
  state.counters["per_page_change"] = benchmark::Counter(
      4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PagingDisplayPages(benchmark::State& state) { Paging(state, false); }
BENCHMARK(BM_PagingDisplayPages);

void BM_PagingSinglePage(benchmark::State& state) { Paging(state, true); }
BENCHMARK(BM_PagingSinglePage);

}  // namespace
}  // namespace catalogue

BENCHMARK_MAIN();
