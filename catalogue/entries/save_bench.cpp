// Saving an entry at the LICENSED level with the three indexes on, in a
// catalogue of 100,000 entries, headless over real files: a new entry
// (chain, three records, the entry count, three keys added) and an edited
// one (three keys removed and three added). Typing the fields is not
// timed; the file system calls of each save are counted. Beside them,
// the floors the saves are held to: their prescribed I/O alone on the same
// files (the count's write is timed alone). The catalogue is locked once, as at start-up; a save does not
// touch the lock. The lock's own cost is measured beside: taking and
// letting go of it (the first start-up pass on a catalogue, or a change of
// catalogue) and the check of each later start-up pass that finds it held
// already.
//
// On the few-keys catalogue (built on first use; a million entries with
// ARMOTHEK_BENCH_ENTRIES=1000000): an edited save of the last entry, whose
// classification key comes after those of nearly a twelfth of the
// catalogue, beside the same save of the one entry whose keys are unique;
// and the index engine alone removing and adding back each of those two
// entries' classification keys. Both edits keep the keys as they were, so
// the catalogue stays the same from one save to the next.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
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

// Counts the file system's calls from now on (a page of an index read
// through its view is no call), and reports them per save as fs_calls.
struct CallCount {
  explicit CallCount(platform::FaultyFileSystem& f) : fs(f) { fs.Arm(INT_MAX, EIO); }
  ~CallCount() { fs.Disarm(); }
  void Report(benchmark::State& state, int untimed) const {
    state.counters["fs_calls"] = benchmark::Counter(fs.calls_seen() - untimed, benchmark::Counter::kAvgIterations);
  }
  platform::FaultyFileSystem& fs;
};

// New entries saved one after another; with `synced` false, the syncs
// (the save journal's one per save) answer at once, so that the save's own
// work is timed apart from the disk's.
void SaveNewEntries(benchmark::State& state, bool synced) {
  BenchCatalogue& b = TheBenchCatalogue();
  Catalogue& cat = b.cat;
  cat.display.form_mode = NewEntry;
  b.faulty.SkipSyncs(!synced);
  const CallCount calls(b.faulty);
  for (auto _ : state) {
    state.PauseTiming();
    Type(cat, static_cast<int>(cat.state.current_entry_no));
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
  calls.Report(state, 0);
  b.faulty.SkipSyncs(false);
}

void BM_SaveNewEntry(benchmark::State& state) { SaveNewEntries(state, true); }
BENCHMARK(BM_SaveNewEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveNewEntryWithoutSyncs(benchmark::State& state) { SaveNewEntries(state, false); }
BENCHMARK(BM_SaveNewEntryWithoutSyncs)->Unit(benchmark::kMicrosecond);

void BM_SaveEditedEntry(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  Catalogue& cat = b.cat;
  cat.display.form_mode = EditEntry;
  const CallCount calls(b.faulty);
  int untimed = 0;
  int n = 1;
  for (auto _ : state) {
    state.PauseTiming();
    n = n % kBenchEntries + 1;
    untimed -= calls.fs.calls_seen();
    const EntryRecord r = ReadEntryRecord(cat.files, static_cast<float>(n));
    untimed += calls.fs.calls_seen();
    cat.indexes.old_fields = KeyFieldsOf(r);
    cat.state.current_entry_no = static_cast<float>(n);
    Type(cat, n + 17);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
  calls.Report(state, untimed);
}
BENCHMARK(BM_SaveEditedEntry)->Unit(benchmark::kMicrosecond);

// The count as a new entry's save writes it: the number field of record 1
// of the control file, written alone. The save leaves the control file on channel 3,
// where the next save's chain step needs it, so this adds no channel
// switch.
void BM_WriteEntryCount(benchmark::State& state) {
  Catalogue& cat = TheBenchCatalogue().cat;
  cat.files.UseControl();
  for (auto _ : state) WriteEntryCount(cat.files, cat.state.entry_total);
}
BENCHMARK(BM_WriteEntryCount)->Unit(benchmark::kMicrosecond);

// One 512-byte page written over and forced to the disk (fdatasync), in
// the benchmark catalogue's folder: the floor of the one sync with which
// each save puts its record in the save journal.
void BM_FdatasyncOnePage(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  const std::string path = b.dir / "SYNC.PAG";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  std::array<std::uint8_t, 512> page{};
  benchmark::DoNotOptimize(::pwrite(fd, page.data(), page.size(), 0));
  benchmark::DoNotOptimize(::fdatasync(fd));
  for (auto _ : state) {
    ++page[0];
    benchmark::DoNotOptimize(::pwrite(fd, page.data(), page.size(), 0));
    benchmark::DoNotOptimize(::fdatasync(fd));
  }
  ::close(fd);
  ::unlink(path.c_str());
}
BENCHMARK(BM_FdatasyncOnePage)->Unit(benchmark::kMicrosecond);

// The three entry files of the benchmark catalogue, opened for the raw
// I/O of the anchors below, with their record lengths.
constexpr std::array<std::pair<const char*, std::size_t>, 3> kEntryFiles = {
    {{"GUNS.DAT", kDataRecordLength}, {"GUNS.DA2", kDetailRecordLength},
     {"GUNS.DA3", kAcquisitionRecordLength}}};

std::array<int, 3> OpenEntryFiles(const BenchCatalogue& b) {
  std::array<int, 3> fd{};
  for (std::size_t i = 0; i < 3; ++i) fd[i] = ::open((b.dir / kEntryFiles[i].first).c_str(), O_RDWR);
  return fd;
}

// The chain's tail read and written back, the chain end written to the
// control file, the three records written, the three keys inserted
// write-through; at entry numbers well past those the saves use.
void BM_NewEntryIoFloor(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  const std::array<int, 3> fd = OpenEntryFiles(b);
  const int control = ::open((b.dir / "GUNS.MDR").c_str(), O_RDWR);
  std::array<std::uint8_t, kDetailRecordLength> record{};
  std::array<std::uint8_t, kControlRecordLength> chain_end{};
  benchmark::DoNotOptimize(::pread(control, chain_end.data(), chain_end.size(), 0));
  const off_t tail = static_cast<off_t>((kBenchEntries - 1) * kDataRecordLength);
  int n = 3 * kBenchEntries;
  for (auto _ : state) {
    ++n;
    benchmark::DoNotOptimize(::pread(fd[0], record.data(), kDataRecordLength, tail));
    benchmark::DoNotOptimize(::pwrite(fd[0], record.data(), kDataRecordLength, tail));
    benchmark::DoNotOptimize(::pwrite(control, chain_end.data(), chain_end.size(), 0));
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t len = kEntryFiles[i].second;
      benchmark::DoNotOptimize(::pwrite(fd[i], record.data(), len, static_cast<off_t>((n - 1) * len)));
    }
    for (std::size_t i = 0; i < kIndexCount; ++i) {
      (void)b.cat.indexes.engine.InsertKey(b.cat.indexes.handles[i], IndexKey(BenchKeyText("V", n)), n);
    }
  }
  for (int f : fd) ::close(f);
  ::close(control);
}
BENCHMARK(BM_NewEntryIoFloor)->Unit(benchmark::kMicrosecond);

// An edited entry's prescribed I/O alone: its DataFile record read, its
// three records written back, and each of its three keys deleted and
// inserted write-through (the same key again, so that the catalogue stays
// as it was).
void BM_EditedEntryIoFloor(benchmark::State& state) {
  BenchCatalogue& b = TheBenchCatalogue();
  const std::array<int, 3> fd = OpenEntryFiles(b);
  std::array<std::uint8_t, kDetailRecordLength> record{};
  int n = 1;
  for (auto _ : state) {
    state.PauseTiming();
    n = n % kBenchEntries + 1;
    const KeyFields keys = KeyFieldsOf(ReadEntryRecord(b.cat.files, static_cast<float>(n)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(::pread(fd[0], record.data(), kDataRecordLength, static_cast<off_t>((n - 1) * kDataRecordLength)));
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t len = kEntryFiles[i].second;
      benchmark::DoNotOptimize(::pwrite(fd[i], record.data(), len, static_cast<off_t>((n - 1) * len)));
    }
    for (std::size_t i = 0; i < kIndexCount; ++i) {
      (void)b.cat.indexes.engine.DeleteKey(b.cat.indexes.handles[i], IndexKey(keys[i]), n);
      (void)b.cat.indexes.engine.InsertKey(b.cat.indexes.handles[i], IndexKey(keys[i]), n);
    }
  }
  for (int f : fd) ::close(f);
}
BENCHMARK(BM_EditedEntryIoFloor)->Unit(benchmark::kMicrosecond);

// Fills the form with the entry's own key fields and typed text in the
// others, as editing an entry without touching its keys would.
void TypeKeepingKeys(Catalogue& cat, int n, const CatalogueEntry& e) {
  Type(cat, n);
  for (int page = 1; page <= 3; ++page) {
    for (const FieldSlot& slot : PageSlots(page)) {
      if (slot.field != EntryField::Classification && slot.field != EntryField::Type &&
          slot.field != EntryField::Manufacturer) {
        continue;
      }
      const std::string& text = e[slot.field];
      for (int col = slot.first; col <= slot.last; ++col) {
        const auto k = static_cast<std::size_t>(col - slot.first);
        cat.form.grid.Put(slot.grid_row, col, static_cast<std::uint8_t>(k < text.size() ? text[k] : ' '));
      }
    }
  }
}

// Saves entry n of the few-keys catalogue again and again, its keys kept;
// the syncs answered at once, so that the disk's time does not hide the
// walk over the equal keys that the two saves compare.
void SaveFewKeysEntry(benchmark::State& state, int n) {
  BenchCatalogue& b = TheFewKeysCatalogue();
  Catalogue& cat = b.cat;
  cat.display.form_mode = EditEntry;
  const CatalogueEntry e = FewKeysEntry(n);
  b.faulty.SkipSyncs(true);
  const CallCount calls(b.faulty);
  for (auto _ : state) {
    state.PauseTiming();
    cat.indexes.old_fields = KeyFieldsOf(ReadEntryRecord(cat.files, static_cast<float>(n)));
    cat.state.current_entry_no = static_cast<float>(n);
    TypeKeepingKeys(cat, n, e);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
  state.counters["equal_keys"] = n == 1 ? 0 : FewKeysRunLength(kBenchEntries);
  b.faulty.SkipSyncs(false);
}

void BM_SaveEditedEntryBehindEqualKeys(benchmark::State& state) {
  SaveFewKeysEntry(state, kBenchEntries);
}
BENCHMARK(BM_SaveEditedEntryBehindEqualKeys)->Unit(benchmark::kMicrosecond);

void BM_SaveEditedEntryUniqueKeys(benchmark::State& state) { SaveFewKeysEntry(state, 1); }
BENCHMARK(BM_SaveEditedEntryUniqueKeys)->Unit(benchmark::kMicrosecond);

// The engine alone: entry n's classification key removed and added back.
void ReplaceClassificationKey(benchmark::State& state, int n) {
  BenchCatalogue& b = TheFewKeysCatalogue();
  const std::string key = IndexKey(FewKeysEntry(n)[EntryField::Classification]);
  index_engine::IndexEngine& engine = b.cat.indexes.engine;
  const index_engine::IndexHandle h = b.cat.indexes.handles[0];
  for (auto _ : state) {
    if (engine.DeleteKey(h, key, n) != index_engine::IndexStatus::kDone ||
        engine.InsertKey(h, key, n) != index_engine::IndexStatus::kDone) {
      state.SkipWithError("key not replaced");
      break;
    }
  }
  state.counters["equal_keys"] = n == 1 ? 0 : FewKeysRunLength(kBenchEntries);
}

void BM_EngineReplaceKeyBehindEqualKeys(benchmark::State& state) {
  ReplaceClassificationKey(state, kBenchEntries);
}
BENCHMARK(BM_EngineReplaceKeyBehindEqualKeys)->Unit(benchmark::kMicrosecond);

void BM_EngineReplaceUniqueKey(benchmark::State& state) { ReplaceClassificationKey(state, 1); }
BENCHMARK(BM_EngineReplaceUniqueKey)->Unit(benchmark::kMicrosecond);

// Edits after a rebuild, whose leaves are full: entries spread over the
// catalogue saved with their three keys changed (to those of the next
// entry), each entry once; the file system's writes counted per save. The
// catalogue is used by nothing else, so the changes do not matter.
void BM_SaveEditedEntryAfterRebuild(benchmark::State& state) {
  BenchCatalogue& b = TheRebuiltCatalogue();
  Catalogue& cat = b.cat;
  cat.display.form_mode = EditEntry;
  b.faulty.Arm(INT_MAX, EIO, platform::FaultyFileSystem::kWrite);
  int edits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int n = static_cast<int>(1 + static_cast<long long>(edits++) * 7919 % (kBenchEntries - 1));
    cat.indexes.old_fields = KeyFieldsOf(ReadEntryRecord(cat.files, static_cast<float>(n)));
    cat.state.current_entry_no = static_cast<float>(n);
    TypeKeepingKeys(cat, n, BenchEntry(n + 1));
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(cat));
  }
  state.counters["writes"] = benchmark::Counter(b.faulty.calls_seen(), benchmark::Counter::kAvgIterations);
  b.faulty.Disarm();
}
// As many edits as a long session makes, so that most meet a leaf the
// rebuild left full.
BENCHMARK(BM_SaveEditedEntryAfterRebuild)->Unit(benchmark::kMicrosecond)->Iterations(2000);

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
