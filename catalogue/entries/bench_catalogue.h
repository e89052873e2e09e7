#pragma once
// A LICENSED catalogue of 100,000 entries over real files in a temporary
// folder, for the benchmarks of saving and searching: every entry has its
// three records and its three index keys, the entries are chained in
// order, and the indexes are open as the start-up pass leaves them.

#include <array>
#include <stdexcept>
#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/state/catalogue.h"
#include "platform/fake_terminal.h"
#include "platform/test_folder.h"

namespace catalogue {

inline constexpr int kBenchEntries = 100000;

// Key texts with many duplicates: 5,000 distinct values per stem.
inline std::string BenchKeyText(const char* stem, int n) {
  return stem + std::to_string((n * 7919) % 5000);
}

struct BenchCatalogue {
  BenchCatalogue() : names(platform::HostFileSystem(), dir.path()), console(term), cat(console, names) {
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
    for (int n = 1; n <= kBenchEntries; ++n) {
      const float no = static_cast<float>(n);
      EntryRecord r;
      r.classification = BenchKeyText("CLASS", n);
      r.type = BenchKeyText("TYPE", n);
      r.manufacturer = BenchKeyText("MAKER", n);
      r.status = StatusEntry;
      r.prev_link = static_cast<float>(n > 1 ? n - 1 : 1);
      r.next_link = static_cast<float>(n < kBenchEntries ? n + 1 : n);
      WriteEntryRecord(cat.files, no, r);
      DetailRecord d;
      d.caliber_gauge = "CAL " + std::to_string(n);
      WriteDetailRecord(cat.files, no, d);
      AcquisitionRecord a;
      a.misc = "MISC " + std::to_string(n);
      a.purch_price = "100";
      WriteAcquisitionRecord(cat.files, no, a);
      const KeyFields keys = KeyFieldsOf(r);
      for (std::size_t i = 0; i < kIndexCount; ++i) (void)maker.InsertKey(h[i], IndexKey(keys[i]), n);
    }
    for (auto& handle : h) (void)maker.CloseIndex(&handle);
    cat.state.chain_tail = kBenchEntries;
    cat.state.entry_total = kBenchEntries;
    cat.state.current_entry_no = kBenchEntries + 1;
    cat.state.index_use = true;
    if (ReopenIndexes(cat)) throw std::runtime_error("indexes did not open");
  }

  platform::TestFolder dir;
  platform::DosNames names;
  platform::FakeTerminal term;
  console::Console console;
  Catalogue cat;
};

// The one catalogue of a benchmark run, made on first use.
inline BenchCatalogue& TheBenchCatalogue() {
  static BenchCatalogue big;
  return big;
}

}  // namespace catalogue
