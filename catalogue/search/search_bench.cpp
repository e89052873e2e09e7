// The searches over a LICENSED catalogue of 100,000 entries (another count
// with ARMOTHEK_BENCH_ENTRIES), headless over real files:
// - a sequential search that matches nothing, yet passes the general and
//   detail criteria of every entry, so that all three records of each entry
//   are read; next to it, in the same run, the three files read one record
//   at a time with pread, each read whole with one read, and searched by
//   `grep -c` for a text they do not hold: the floors any scan is held to
//   (on a catalogue without index files, which these passes do not use);
// - an indexed search up to its first match.
// Both report the time per entry scanned (per search for the indexed one).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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
  BenchCatalogue& b = TheScanCatalogue();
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

// The three record files of the bench catalogue and their record lengths.
constexpr std::array<std::pair<const char*, std::size_t>, 3> kRecordFiles = {
    {{"GUNS.DAT", kDataRecordLength}, {"GUNS.DA2", kDetailRecordLength},
     {"GUNS.DA3", kAcquisitionRecordLength}}};

void BM_PreadThreeFiles(benchmark::State& state) {
  BenchCatalogue& b = TheScanCatalogue();
  const auto& files = kRecordFiles;
  std::array<int, 3> fd{};
  for (std::size_t i = 0; i < 3; ++i) fd[i] = ::open((b.dir / files[i].first).c_str(), O_RDONLY);
  std::array<std::uint8_t, kDetailRecordLength> buffer{};
  for (auto _ : state) {
    for (int n = 1; n <= kBenchEntries; ++n) {
      for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t len = files[i].second;
        benchmark::DoNotOptimize(
            ::pread(fd[i], buffer.data(), len, static_cast<off_t>(static_cast<std::size_t>(n - 1) * len)));
      }
      benchmark::ClobberMemory();
    }
  }
  for (int f : fd) ::close(f);
  PerEntry(state);
}
BENCHMARK(BM_PreadThreeFiles)->Unit(benchmark::kMillisecond);

void BM_ReadThreeFilesWhole(benchmark::State& state) {
  BenchCatalogue& b = TheScanCatalogue();
  const auto entries = static_cast<std::size_t>(kBenchEntries);
  std::vector<std::uint8_t> buffer(entries * kDetailRecordLength);
  for (auto _ : state) {
    for (const auto& [name, length] : kRecordFiles) {
      const int fd = ::open((b.dir / name).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(::read(fd, buffer.data(), entries * length));
      ::close(fd);
    }
    benchmark::ClobberMemory();
  }
  PerEntry(state);
}
BENCHMARK(BM_ReadThreeFilesWhole)->Unit(benchmark::kMillisecond);

void BM_GrepThreeFiles(benchmark::State& state) {
  BenchCatalogue& b = TheScanCatalogue();
  std::string command = "grep -c 'NO SUCH TEXT'";
  for (const auto& file : kRecordFiles) command += " '" + (b.dir / file.first) + "'";
  command += " >/dev/null";
  for (auto _ : state) {
    // grep's status is 1 when nothing matches, as here.
    if (std::system(command.c_str()) == -1) state.SkipWithError("grep could not be run");
  }
  PerEntry(state);
}
BENCHMARK(BM_GrepThreeFiles)->Unit(benchmark::kMillisecond)->UseRealTime();  // grep runs in a child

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
