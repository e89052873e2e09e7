// Saving an entry at the LICENSED level with the three indexes on, in a
// catalogue of 100,000 entries, headless over real files: a new entry
// (chain, three records, three keys added) and an edited one (three keys
// removed and three added). Typing the fields is not timed.

#include <benchmark/benchmark.h>

#include <string>

#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/file_names.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/indexes/index_names.h"
#include "platform/fake_terminal.h"
#include "platform/test_folder.h"

namespace catalogue {
namespace {

constexpr int kEntries = 100000;

std::string KeyText(const char* stem, int n) {
  return stem + std::to_string((n * 7919) % 5000);
}

// A LICENSED catalogue of kEntries entries with its three indexes filled.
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
    for (int i = 0; i < kIndexCount; ++i) {
      index_engine::IndexDescription d;
      d.key_expression = KeyExpression("GUNS.DAT", kIndexKinds[i].kind);
      (void)maker.OpenIndex(&h[i], files[i], index_engine::kCreateNew, &d);
    }
    for (int n = 1; n <= kEntries; ++n) {
      EntryRecord r;
      r.classification = KeyText("CLASS", n);
      r.type = KeyText("TYPE", n);
      r.manufacturer = KeyText("MAKER", n);
      r.status = StatusEntry;
      r.prev_link = static_cast<float>(n > 1 ? n - 1 : 1);
      r.next_link = static_cast<float>(n < kEntries ? n + 1 : n);
      WriteEntryRecord(cat.files, static_cast<float>(n), r);
      const KeyFields keys = KeyFieldsOf(r);
      for (int i = 0; i < kIndexCount; ++i) (void)maker.InsertKey(h[i], IndexKey(keys[i]), n);
    }
    for (auto& handle : h) (void)maker.CloseIndex(&handle);
    cat.state.chain_tail = kEntries;
    cat.state.entry_total = kEntries;
    cat.state.current_entry_no = kEntries + 1;
    cat.state.index_use = true;
    if (ReopenIndexes(cat)) throw std::runtime_error("indexes did not open");
  }

  // Fills every field of the three pages, as typing would.
  void Type(int n) {
    for (int page = 1; page <= 3; ++page) {
      for (const FieldSlot& slot : PageSlots(page)) {
        const std::string text = KeyText("V", n);
        for (int col = slot.first; col <= slot.last; ++col) {
          const auto k = static_cast<std::size_t>(col - slot.first);
          cat.form.grid.Put(slot.grid_row, col, static_cast<std::uint8_t>(k < text.size() ? text[k] : 'x'));
        }
      }
    }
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

void BM_SaveNewEntry(benchmark::State& state) {
  BigCatalogue& b = Big();
  b.cat.display.form_mode = NewEntry;
  for (auto _ : state) {
    state.PauseTiming();
    b.Type(static_cast<int>(b.cat.state.current_entry_no));
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(b.cat));
  }
}
BENCHMARK(BM_SaveNewEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveEditedEntry(benchmark::State& state) {
  BigCatalogue& b = Big();
  b.cat.display.form_mode = EditEntry;
  int n = 1;
  for (auto _ : state) {
    state.PauseTiming();
    n = n % kEntries + 1;
    const EntryRecord r = ReadEntryRecord(b.cat.files, static_cast<float>(n));
    b.cat.indexes.old_fields = KeyFieldsOf(r);
    b.cat.state.current_entry_no = static_cast<float>(n);
    b.Type(n + 17);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveEntry(b.cat));
  }
}
BENCHMARK(BM_SaveEditedEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace catalogue

BENCHMARK_MAIN();
