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
#include <stdexcept>
#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/file_names.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/indexes/index_names.h"
#include "catalogue/search/indexed_search.h"
#include "catalogue/search/search_run.h"
#include "platform/fake_terminal.h"
#include "platform/test_folder.h"

namespace catalogue {
namespace {

constexpr int kEntries = 100000;

std::string KeyText(const char* stem, int n) { return stem + std::to_string((n * 7919) % 5000); }

struct BigCatalogue {
  BigCatalogue() : names(platform::HostFileSystem(), dir.path()), console(term), cat(console, names) {
    term.SetIdlePollLimit(1L << 40);
    cat.screen.LoadColorPair(7, 0);
    cat.files.names = DeriveFileNames("GUNS.DAT");
    cat.files.OpenControl();
    WriteLevelCode(cat.files, LevelLicensed);
    cat.state.level_code = LevelLicensed;
    cat.files.OpenFilesForLevel(LevelLicensed);

    index_engine::IndexEngine maker(names);
    const IndexNames files = *DeriveIndexNames("GUNS.DAT");
    std::array<index_engine::IndexHandle, kIndexCount> h{};
    for (std::size_t i = 0; i < kIndexCount; ++i) {
      index_engine::IndexDescription d;
      d.key_expression = KeyExpression("GUNS.DAT", kIndexKinds[i].kind);
      (void)maker.OpenIndex(&h[i], files[i], index_engine::kCreateNew, &d);
    }
    for (int n = 1; n <= kEntries; ++n) {
      const float no = static_cast<float>(n);
      EntryRecord r;
      r.classification = KeyText("CLASS", n);
      r.type = KeyText("TYPE", n);
      r.manufacturer = KeyText("MAKER", n);
      r.status = StatusEntry;
      WriteEntryRecord(cat.files, no, r);
      DetailRecord d;
      d.caliber_gauge = "CAL " + std::to_string(n);
      WriteDetailRecord(cat.files, no, d);
      AcquisitionRecord a;
      a.misc = "MISC " + std::to_string(n);
      a.purch_price = "100";
      WriteAcquisitionRecord(cat.files, no, a);
      const KeyFields keys = KeyFieldsOf(r);
      for (std::size_t i = 0; i < kIndexCount; ++i) {
        (void)maker.InsertKey(h[i], IndexKey(keys[i]), n);
      }
    }
    for (auto& handle : h) (void)maker.CloseIndex(&handle);
    cat.state.entry_total = kEntries;
    cat.state.index_use = true;
    if (ReopenIndexes(cat)) throw std::runtime_error("indexes did not open");
  }

  void SetCriterion(EntryField f, std::string text) {
    cat.search.criteria[static_cast<std::size_t>(f)] = {std::move(text), true};
  }

  platform::TestFolder dir;
  platform::DosNames names;
  platform::FakeTerminal term;
  console::Console console;
  Catalogue cat;
};

BigCatalogue& Big() {
  static BigCatalogue big;
  return big;
}

void PerEntry(benchmark::State& state) {
  state.counters["per_entry"] =
      benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SequentialSearchNoMatch(benchmark::State& state) {
  BigCatalogue& b = Big();
  b.cat.search.criteria = {};
  b.SetCriterion(EntryField::Classification, "CLASS");
  b.SetCriterion(EntryField::CaliberGauge, "CAL ");
  b.SetCriterion(EntryField::Misc, "NO SUCH TEXT");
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
  BigCatalogue& b = Big();
  const std::array<std::pair<const char*, std::size_t>, 3> files = {
      {{"GUNS.DAT", kDataRecordLength}, {"GUNS.DA2", kDetailRecordLength},
       {"GUNS.DA3", kAcquisitionRecordLength}}};
  std::array<int, 3> fd{};
  for (std::size_t i = 0; i < 3; ++i) fd[i] = ::open((b.dir / files[i].first).c_str(), O_RDONLY);
  std::array<std::uint8_t, kDetailRecordLength> buffer{};
  for (auto _ : state) {
    for (int n = 1; n <= kEntries; ++n) {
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
  BigCatalogue& b = Big();
  b.cat.search.criteria = {};
  b.cat.search.output_mode = 1;
  b.cat.state.index_use = true;
  int i = 0;
  for (auto _ : state) {
    b.SetCriterion(EntryField::Type, KeyText("TYPE", ++i % kEntries + 1));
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
