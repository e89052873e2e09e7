// Saving an entry at the LICENSED level with the three indexes on, in a
// catalogue of 100,000 entries, headless over real files: a new entry
// (chain, three records, the entry count, three keys added) and an edited
// one (three keys removed and three added). Typing the fields is not
// timed. The catalogue is locked once, as at start-up; a save does not
// touch the lock. The entry count's write is also timed alone, and the
// lock's own cost beside: taking and letting go of it (the first start-up
// pass on a catalogue, or a change of catalogue) and the check of each
// later start-up pass that finds it held already.

#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/entries/bench_catalogue.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/control_file.h"

namespace catalogue {
namespace {

// Fills every field of the three pages, as typing would.
void Type(Catalogue& cat, int n) {
  for (int page = 1; page <= 3; ++page) {
    for (const FieldSlot& slot : PageSlots(page)) {
      const std::string text = BenchKeyText("V", n);
      for (int col = slot.first; col <= slot.last; ++col) {
        const auto k = static_cast<std::size_t>(col - slot.first);
        cat.form.grid.Put(slot.grid_row, col, static_cast<std::uint8_t>(k < text.size() ? text[k] : 'x'));
      }
    }
  }
}

void BM_SaveNewEntry(benchmark::State& state) {
  Catalogue& cat = TheBenchCatalogue().cat;
  cat.display.form_mode = NewEntry;
  for (auto _ : state) {
    state.PauseTiming();
    Type(cat, static_cast<int>(cat.state.current_entry_no));
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
}
BENCHMARK(BM_SaveNewEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveEditedEntry(benchmark::State& state) {
  Catalogue& cat = TheBenchCatalogue().cat;
  cat.display.form_mode = EditEntry;
  int n = 1;
  for (auto _ : state) {
    state.PauseTiming();
    n = n % kBenchEntries + 1;
    const EntryRecord r = ReadEntryRecord(cat.files, static_cast<float>(n));
    cat.indexes.old_fields = KeyFieldsOf(r);
    cat.state.current_entry_no = static_cast<float>(n);
    Type(cat, n + 17);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
}
BENCHMARK(BM_SaveEditedEntry)->Unit(benchmark::kMicrosecond);

// The count as a new entry's save writes it: record 1 of the control file
// read and written back. The save leaves the control file on channel 3,
// where the next save's chain step needs it, so this adds no channel
// switch.
void BM_WriteEntryCount(benchmark::State& state) {
  Catalogue& cat = TheBenchCatalogue().cat;
  cat.files.UseControl();
  for (auto _ : state) WriteEntryCount(cat.files, cat.state.entry_total);
}
BENCHMARK(BM_WriteEntryCount)->Unit(benchmark::kMicrosecond);

void BM_TakeAndReleaseLock(benchmark::State& state) {
  BenchCatalogue& bench = TheBenchCatalogue();
  CatalogueLock other;
  for (auto _ : state) {
    platform::FileLock previous;
    benchmark::DoNotOptimize(other.Take(bench.names, "ARMS.DAT", &previous));
    other.Release();
  }
}
BENCHMARK(BM_TakeAndReleaseLock)->Unit(benchmark::kMicrosecond);

void BM_LockAlreadyHeld(benchmark::State& state) {
  BenchCatalogue& bench = TheBenchCatalogue();
  for (auto _ : state) {
    platform::FileLock previous;
    benchmark::DoNotOptimize(bench.cat.lock.Take(bench.names, "GUNS.DAT", &previous));
  }
}
BENCHMARK(BM_LockAlreadyHeld)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace catalogue

BENCHMARK_MAIN();
