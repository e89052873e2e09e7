// The searches over a LICENSED catalogue of 100,000 entries, headless over
// real files:
// - a sequential search that matches nothing, yet passes the general and
//   detail criteria of every entry, so that all three records of each entry
//   are read; next to it, in the same run, the three files read one record
//   at a time with pread, the least any scan can cost;
// - an indexed search up to its first match.
// Both report the time per entry scanned (per search for the indexed one).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "catalogue/entries/bench_catalogue.h"
#include "catalogue/search/indexed_search.h"
#include "catalogue/search/search_run.h"

namespace catalogue {
namespace {

void SetCriterion(Catalogue& cat, EntryField f, std::string text) {
  cat.search.criteria[static_cast<std::size_t>(f)] = {std::move(text), true};
}

void PerEntry(benchmark::State& state) {
  state.counters["per_entry"] =
      benchmark::Counter(kBenchEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SequentialSearchNoMatch(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  b.cat.search.criteria = {};
  SetCriterion(b.cat, EntryField::Classification, "CLASS");
  SetCriterion(b.cat, EntryField::CaliberGauge, "CAL ");
  SetCriterion(b.cat, EntryField::Misc, "NO SUCH TEXT");
  b.cat.search.output_mode = 1;
  b.cat.display.form_mode = SearchMatch;
  for (auto _ : state) {
    try {
      // The scan ends in FinishSearch, which waits for a key the script
      // does not have.
      benchmark::DoNotOptimize(SequentialScan(b.cat));
    } catch (const platform::ScriptExhausted&) {
    }
  }
  PerEntry(state);
}
BENCHMARK(BM_SequentialSearchNoMatch)->Unit(benchmark::kMillisecond);

void BM_PreadThreeFiles(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  const std::array<std::pair<const char*, std::size_t>, 3> files = {
      {{"GUNS.DAT", kDataRecordLength}, {"GUNS.DA2", kDetailRecordLength},
       {"GUNS.DA3", kAcquisitionRecordLength}}};
  std::array<int, 3> fd{};
  for (std::size_t i = 0; i < 3; ++i) fd[i] = ::open((b.dir / files[i].first).c_str(), O_RDONLY);
  std::array<std::uint8_t, kDetailRecordLength> buffer{};
  for (auto _ : state) {
    for (int n = 1; n <= kBenchEntries; ++n) {
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t len = files[i].second;
        benchmark::DoNotOptimize(
            ::pread(fd[i], buffer.data(), len, static_cast<off_t>((n - 1) * len)));
      }
      benchmark::ClobberMemory();
    }
  }
  for (int f : fd) ::close(f);
  PerEntry(state);
}
BENCHMARK(BM_PreadThreeFiles)->Unit(benchmark::kMillisecond);

void BM_IndexedSearchFirstMatch(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  b.cat.search.criteria = {};
  b.cat.search.output_mode = 1;
  b.cat.state.index_use = true;
  int i = 0;
  for (auto _ : state) {
    SetCriterion(b.cat, EntryField::Type, BenchKeyText("TYPE", ++i % kBenchEntries + 1));
    b.cat.display.form_mode = SearchMatch;
    // Monitor: the first match hands over to the display of the match.
    const Next n = IndexedSearch(b.cat);
    if (n.step != Step::kShowMatch) state.SkipWithError("no match shown");
  }
}
BENCHMARK(BM_IndexedSearchFirstMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace catalogue

BENCHMARK_MAIN();
