#pragma once
// A LICENSED catalogue of 100,000 entries (or as many as
// ARMOTHEK_BENCH_ENTRIES says) over real files in a temporary folder, for
// the benchmarks of saving and searching: every entry has its
// three records and its three index keys, the entries are chained in
// order, and the catalogue is locked and the indexes are open as the
// start-up pass leaves them. Its keys take 5,000 values per index, or, in
// the few-keys catalogue, as few as a real collection has (12
// classifications, 100 types, 3,000 manufacturers), with index files made
// by the rebuild, as UTILITY makes them.

#include <stdexcept>
#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/testing/catalogue_fixture.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/bench_size.h"

namespace catalogue {

inline const int kBenchEntries = platform::BenchEntries(100000);

// Key texts with many duplicates: 5,000 distinct values per stem.
inline std::string BenchKeyText(const char* stem, int n) {
  return stem + std::to_string(static_cast<long long>(n) * 7919 % 5000);
}

// Entry n of the benchmark catalogue: its key fields, a caliber and a
// purchase price.
inline CatalogueEntry BenchEntry(int n) {
  CatalogueEntry e;
  e.number = static_cast<float>(n);
  e.status = StatusEntry;
  e[EntryField::Classification] = BenchKeyText("CLASS", n);
  e[EntryField::Type] = BenchKeyText("TYPE", n);
  e[EntryField::Manufacturer] = BenchKeyText("MAKER", n);
  e[EntryField::CaliberGauge] = "CAL " + std::to_string(n);
  e[EntryField::Misc] = "MISC " + std::to_string(n);
  e[EntryField::PurchPrice] = "100";
  return e;
}

// Entry n of the few-keys catalogue: entry 1 alone has keys no other entry
// has; entry n > 1 has classification n mod 12, type n mod 100 and
// manufacturer n mod 3,000, so that the last entry comes after nearly all
// the others of its classification in the index.
inline CatalogueEntry FewKeysEntry(int n) {
  CatalogueEntry e = BenchEntry(n);
  const auto key = [n](const char* stem, int values) {
    return n == 1 ? std::string("ONLY ") + stem : stem + std::to_string(n % values);
  };
  e[EntryField::Classification] = key("CLASS", 12);
  e[EntryField::Type] = key("TYPE", 100);
  e[EntryField::Manufacturer] = key("MAKER", 3000);
  return e;
}

// How many entries of a catalogue of `entries` share the classification
// of its last entry, that one included.
inline int FewKeysRunLength(int entries) {
  int run = 0;
  for (int n = 2; n <= entries; ++n) run += n % 12 == entries % 12 ? 1 : 0;
  return run;
}

// kRebuilt: the keys of kMany, with index files made by the rebuild.
enum class BenchKeys { kNone, kMany, kFew, kRebuilt };

struct BenchCatalogue : CatalogueFixture {
  explicit BenchCatalogue(bool with_indexes = true)
      : BenchCatalogue(with_indexes ? BenchKeys::kMany : BenchKeys::kNone) {}
  explicit BenchCatalogue(BenchKeys keys) : CatalogueFixture(Options(keys)) {
    const bool with_indexes = keys != BenchKeys::kNone;
    if (keys == BenchKeys::kFew || keys == BenchKeys::kRebuilt) {
      // A million keys inserted one at a time would need more pages than
      // an index file can number: the rebuild writes them.
      if (RebuildIndexFiles(cat.files, nullptr).result != RebuildOutcome::kDone) {
        throw std::runtime_error("indexes not rebuilt");
      }
      cat.files.CloseAll();
      WriteSettings("GUNS.DAT", true);
    }
    cat.screen.LoadColorPair(7, 0);
    // The program's file system gives the index engine views of its files;
    // the fixture's refuses them unless told, which would make every page
    // the pool misses a read call that the program never makes.
    faulty.AllowViews(true);
    platform::FileLock none;
    if (cat.lock.Take(names, cat.files.names.data, &none).outcome != platform::LockOutcome::kTaken) {
      throw std::runtime_error("catalogue not locked");
    }
    cat.files.OpenFilesForLevel(LevelLicensed);
    const auto entries = static_cast<float>(kBenchEntries);  // exact up to 2^24
    cat.state.chain_tail = entries;
    cat.state.entry_total = entries;
    cat.state.current_entry_no = entries + 1;
    cat.state.index_use = with_indexes;
    if (with_indexes && ReopenIndexes(cat)) throw std::runtime_error("indexes did not open");
  }

 private:
  static FixtureOptions Options(BenchKeys keys) {
    FixtureOptions options = FixtureOptions().IdlePollLimit(1L << 40).Level(LevelLicensed).Entries(
        kBenchEntries, keys == BenchKeys::kFew ? FewKeysEntry : BenchEntry);
    options.indexes = keys == BenchKeys::kMany;
    return options;
  }
};

// The one catalogue of a benchmark run, made on first use.
inline BenchCatalogue& TheBenchCatalogue() {
  static BenchCatalogue big;
  return big;
}

// The few-keys catalogue of a benchmark run, made on first use.
inline BenchCatalogue& TheFewKeysCatalogue() {
  static BenchCatalogue few(BenchKeys::kFew);
  return few;
}

// The catalogue with 5,000 values per key and rebuilt index files, made
// on first use.
inline BenchCatalogue& TheRebuiltCatalogue() {
  static BenchCatalogue rebuilt(BenchKeys::kRebuilt);
  return rebuilt;
}

// The catalogue of the sequential passes, which need no index files.
// Without them it can hold a million entries: inserted one at a time, that
// many keys need more pages than an index file can number.
inline BenchCatalogue& TheScanCatalogue() {
  static BenchCatalogue big(false);
  return big;
}

}  // namespace catalogue
