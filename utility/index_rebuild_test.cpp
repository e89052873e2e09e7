// Rebuilding the indexes from the data file: the same keys in the same
// order as saving the entries through the catalogue gives, the same bytes
// as building each file whole in memory however the keys are split into
// runs, and the old files kept whole (and no temporary file left) whenever
// the rebuild does not complete.

#include "catalogue/upkeep/index_rebuild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "catalogue/files/entry_store.h"
#include "catalogue/upkeep/index_keys_test_support.h"
#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

using catalogue::ByteVector;
using index_engine::IndexStatus;

const catalogue::IndexNames kNames = *catalogue::DeriveIndexNames("GUNS.DAT");

// Deleted entries, blank and short keys, equal first ten characters, case.
const std::vector<SeedEntry> kEntries = {
    {"RIFLE", "BOLT ACTION", "", "M70", "", "G1"},
    {"PISTOL", "SEMI-AUTO", "COLT", "1911", "", "C2"},
    {"RIFLE", "BOLT ACTION RIFLE", "MAUSER", "98", "", "M3", catalogue::StatusDeleted},
    {"", "", "", "", "A NOTE ONLY", ""},
    {"rifle", "LEVER", "WINCHESTER REPEATING ARMS", "1894", "", "W5"},
    {"SHOTGUN", "PUMP", "WINCHESTER", "12", "", "W6"},
    {"PISTOL", "REVOLVER", "COLT", "SAA", "", "C7"},
};

// The indexes as the catalogue's saves make them: every entry's non-blank
// keys inserted in the order the entries were saved.
void SaveThroughEngine(const platform::DosNames& names, const std::vector<SeedEntry>& entries) {
  index_engine::IndexEngine engine(names);
  for (int i = 0; i < catalogue::kIndexCount; ++i) {
    index_engine::IndexDescription d;
    d.key_expression = catalogue::KeyExpression("GUNS.DAT", catalogue::kIndexKinds[i].kind);
    index_engine::IndexHandle h = 0;
    ASSERT_EQ(engine.OpenIndex(&h, kNames[i], index_engine::kCreateReplace, &d), IndexStatus::kDone);
    for (std::size_t n = 0; n < entries.size(); ++n) {
      const SeedEntry& e = entries[n];
      const std::string& field = i == 0 ? e.classification : i == 1 ? e.type : e.manufacturer;
      const std::string key = catalogue::IndexKey(field);
      if (catalogue::IsBlankKey(key)) continue;
      ASSERT_EQ(engine.InsertKey(h, key, static_cast<double>(n + 1)), IndexStatus::kDone);
    }
    ASSERT_EQ(engine.CloseIndex(&h), IndexStatus::kDone);
  }
}

std::vector<std::pair<std::string, std::uint32_t>> Contents(const std::string& path) {
  const index_engine::IndexFileReport r = index_engine::CheckIndexFile(platform::HostFileSystem(), path);
  EXPECT_TRUE(r.sound()) << path;
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const index_engine::CheckedEntry& e : r.entries) out.emplace_back(e.key, e.record);
  return out;
}

catalogue::GatheredKeys Gather(TestCatalogue& cat, std::size_t run_keys = catalogue::kRunKeys,
                    const catalogue::RebuildProgress& progress = nullptr) {
  cat.files.OpenDataFile();
  catalogue::GatheredKeys keys = catalogue::GatherIndexKeys(cat.dos_names, kNames, cat.files.data(), progress, run_keys);
  cat.files.CloseAll();
  return keys;
}

std::vector<std::uint32_t> Records(const catalogue::GatheredKeys& keys, int index) {
  std::vector<std::uint32_t> records;
  catalogue::KeyRuns::Reader reader = keys.runs.Read(index);
  const std::uint8_t* key = nullptr;
  std::uint32_t record = 0;
  while (reader.Next(&key, &record)) records.push_back(record);
  return records;
}

bool AnyRebuildFileLeft(TestCatalogue& cat) {
  for (const std::string& name : kNames) {
    if (cat.Exists(catalogue::NewIndexName(name)) || cat.Exists(catalogue::SortFileName(name))) return true;
  }
  return false;
}

TEST(IndexRebuild, GivesTheIndexesThatSavingTheEntriesGives) {
  TestCatalogue saved;
  SaveThroughEngine(saved.dos_names, kEntries);
  TestCatalogue rebuilt;
  rebuilt.Seed(kEntries);

  rebuilt.Store(catalogue::SortFileName(kNames[0]), catalogue::Bytes("left by a rebuild that crashed"));
  const catalogue::GatheredKeys keys = Gather(rebuilt);
  EXPECT_FALSE(rebuilt.Exists(catalogue::SortFileName(kNames[0])));
  EXPECT_EQ(keys.records_read, kEntries.size());
  EXPECT_EQ(keys.entries_indexed, kEntries.size());
  ASSERT_EQ(catalogue::InstallIndexes(rebuilt.dos_names, kNames, "GUNS.DAT", keys), catalogue::RebuildResult::kDone);

  for (int i = 0; i < catalogue::kIndexCount; ++i) {
    const std::string file = catalogue::IndexFileName(kNames[i]);
    EXPECT_EQ(Contents(rebuilt.folder / file), Contents(saved.folder / file)) << file;
    EXPECT_FALSE(rebuilt.Exists(catalogue::NewIndexName(kNames[i])));
    const index_engine::IndexFileReport r =
        index_engine::CheckIndexFile(platform::HostFileSystem(), rebuilt.folder / file);
    EXPECT_EQ(r.header.key_expression,
              catalogue::KeyExpression("GUNS.DAT", catalogue::kIndexKinds[i].kind));
    EXPECT_EQ(r.header.key_length, 10);
    EXPECT_TRUE(r.header.layout3);
  }
  EXPECT_EQ(Contents(rebuilt.folder / "GUNSXX02.NDX").front(),
            (std::pair<std::string, std::uint32_t>("BOLT ACTIO", 1)));
}

TEST(IndexRebuild, ReadsTheDataFileToItsEndAndIndexesOnlyEntries) {
  TestCatalogue cat;
  cat.Seed({Keyed("A"), Keyed("B"), Keyed("C", "", "", catalogue::StatusEmpty), Keyed("D")});
  // A stored status the catalogue never writes, a damaged one, and an entry
  // past the entry count (which the control file says is 4).
  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  catalogue::EntryRecord r = catalogue::ReadEntryRecord(cat.files, 2);
  r.status = 5;
  catalogue::WriteEntryRecord(cat.files, 2, r);
  r.status = 77;
  r.classification = "E";
  catalogue::WriteEntryRecord(cat.files, 6, r);
  r.status = catalogue::StatusEntry;
  r.classification = "F";
  catalogue::WriteEntryRecord(cat.files, 7, r);
  cat.files.CloseAll();

  const catalogue::GatheredKeys keys = Gather(cat);
  EXPECT_EQ(keys.records_read, 7u);
  EXPECT_EQ(Records(keys, 0), (std::vector<std::uint32_t>{1, 2, 4, 7}));
}

// Catalogues of sizes around the run size (60 keys; 21 entries give 60):
// the keys come back in order and every file is byte for byte the one
// built whole in memory from the same keys.
class IndexRebuildRuns : public testing::TestWithParam<std::size_t> {};

TEST_P(IndexRebuildRuns, GiveTheFilesBuiltWholeInMemory) {
  TestCatalogue cat;
  std::vector<SeedEntry> entries;
  for (std::size_t n = 0; n < GetParam(); ++n) {
    // Blank makers now and then, and equal keys spread over many runs.
    entries.push_back(Keyed("CLASS " + std::to_string(n * 7 % 5), "TYPE " + std::to_string(n % 13),
                            n % 6 == 5 ? "" : "MAKER " + std::to_string(n * 31 % 97),
                            n % 9 == 0 ? catalogue::StatusDeleted : catalogue::StatusEntry));
  }
  cat.Seed(entries);
  const catalogue::GatheredKeys keys = Gather(cat, 60);
  cat.files.OpenDataFile();
  const catalogue::IndexKeySets whole = catalogue::CollectIndexKeys(cat.files.data(), nullptr);
  cat.files.CloseAll();
  ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, kNames, "GUNS.DAT", keys), catalogue::RebuildResult::kDone);
  for (int i = 0; i < catalogue::kIndexCount; ++i) {
    const std::optional<std::vector<std::uint8_t>> image = index_engine::BuildIndexImage(
        whole.keys[i], catalogue::kIndexKeyLength,
        catalogue::KeyExpression("GUNS.DAT", catalogue::kIndexKinds[i].kind));
    ASSERT_TRUE(image);
    EXPECT_EQ(cat.Load(catalogue::IndexFileName(kNames[i])), *image) << i;
  }
  std::size_t total = 0;
  for (const std::vector<catalogue::IndexedKey>& k : whole.keys) total += k.size();
  EXPECT_EQ(cat.Exists(catalogue::SortFileName(kNames[0])), total >= 60);  // a run was written
}

INSTANTIATE_TEST_SUITE_P(Sizes, IndexRebuildRuns, testing::Values(0, 1, 20, 21, 22, 41, 42, 700));

TEST(IndexRebuild, ACancelStopsTheReadingAndLeavesNoFile) {
  TestCatalogue cat;
  cat.Seed(std::vector<SeedEntry>(1200, Keyed("RIFLE")));
  std::vector<std::uint32_t> seen;
  {
    const catalogue::GatheredKeys keys = Gather(cat, 100, [&](std::uint32_t n) {
      seen.push_back(n);
      return n < 1000;
    });
    EXPECT_TRUE(keys.cancelled);
    EXPECT_TRUE(cat.Exists(catalogue::SortFileName(kNames[0])));  // runs were written
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{500, 1000}));
  EXPECT_FALSE(AnyRebuildFileLeft(cat));
}

// A failure of the disk (a full disk) at each step of writing and installing the new
// files: the error number comes through, no new file is left behind, and
// every index file is either the old one or the complete new one (all old
// while the failure comes before the first replacement).
struct Fault {
  unsigned kind;
  int nth;
  bool before_replacing;
  int number = platform::kErrDiskFull;  // a new file that cannot be read back is a media error
};

class IndexRebuildFaults : public testing::TestWithParam<Fault> {};

TEST_P(IndexRebuildFaults, LeaveTheOldIndexesInPlace) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("OLD", "OLD", "OLD")});
  ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, kNames, "GUNS.DAT", Gather(cat)), catalogue::RebuildResult::kDone);
  std::array<ByteVector, 3> old_files, new_files;
  for (int i = 0; i < 3; ++i) old_files[i] = cat.Load(catalogue::IndexFileName(kNames[i]));

  cat.Seed(std::vector<SeedEntry>(800, Keyed("NEW", "NEW", "NEW")));
  const catalogue::GatheredKeys keys = Gather(cat);
  {
    TestCatalogue complete;
    ASSERT_EQ(catalogue::InstallIndexes(complete.dos_names, kNames, "GUNS.DAT", keys), catalogue::RebuildResult::kDone);
    for (int i = 0; i < 3; ++i) new_files[i] = complete.Load(catalogue::IndexFileName(kNames[i]));
  }

  faulty.Arm(GetParam().nth, ENOSPC, GetParam().kind);
  try {
    (void)catalogue::InstallIndexes(cat.dos_names, kNames, "GUNS.DAT", keys);
    FAIL() << "no failure";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, GetParam().number);
  }
  faulty.Disarm();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cat.Exists(catalogue::NewIndexName(kNames[i])));
    const ByteVector now = cat.Load(catalogue::IndexFileName(kNames[i]));
    if (GetParam().before_replacing) {
      EXPECT_EQ(now, old_files[i]) << i;
    } else {
      EXPECT_TRUE(now == old_files[i] || now == new_files[i]) << i;
    }
  }
}

using FS = platform::FaultyFileSystem;
INSTANTIATE_TEST_SUITE_P(
    EveryStep, IndexRebuildFaults,
    testing::Values(Fault{FS::kOpen, 1, true}, Fault{FS::kOpen, 3, true},
                    Fault{FS::kWrite, 1, true}, Fault{FS::kWrite, 3, true},
                    Fault{FS::kSync, 2, true}, Fault{FS::kRead, 2, true, platform::kErrDiskMedia},
                    Fault{FS::kRename, 1, true}, Fault{FS::kRename, 2, false},
                    Fault{FS::kRename, 3, false}),
    // "rename_2": the second rename fails.
    [](const testing::TestParamInfo<Fault>& p) {
      const char* call = p.param.kind == FS::kOpen    ? "open"
                         : p.param.kind == FS::kWrite ? "write"
                         : p.param.kind == FS::kSync  ? "sync"
                         : p.param.kind == FS::kRead  ? "read"
                                                      : "rename";
      return std::string(call) + "_" + std::to_string(p.param.nth);
    });

// With the keys in runs in the temporary file, each call of each kind that
// gathering, writing, checking and installing make fails in turn: the
// failure comes through as a DosError, no new or temporary file is left,
// and each index is the old file or the complete new one (all old until
// the first replacement).
TEST(IndexRebuildSpilled, EveryFailingCallLeavesTheOldIndexesInPlace) {
  const auto seed = [](TestCatalogue& cat) {
    cat.Seed({Keyed("OLD", "OLD", "OLD")});
    ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, kNames, "GUNS.DAT", Gather(cat)), catalogue::RebuildResult::kDone);
  };
  const std::vector<SeedEntry> fresh(150, Keyed("NEW", "NEW", "NEW"));
  std::array<ByteVector, 3> old_files, new_files;
  {
    TestCatalogue complete;
    seed(complete);
    for (int i = 0; i < 3; ++i) old_files[i] = complete.Load(catalogue::IndexFileName(kNames[i]));
    complete.Seed(fresh);
    ASSERT_EQ(catalogue::InstallIndexes(complete.dos_names, kNames, "GUNS.DAT", Gather(complete)),
              catalogue::RebuildResult::kDone);
    for (int i = 0; i < 3; ++i) new_files[i] = complete.Load(catalogue::IndexFileName(kNames[i]));
  }
  for (const unsigned kind : {FS::kOpen, FS::kWrite, FS::kRead, FS::kSync, FS::kRename}) {
    bool failed = true;
    for (int nth = 1; failed; ++nth) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " call " + std::to_string(nth));
      FS faulty(platform::HostFileSystem());
      TestCatalogue cat(faulty);
      seed(cat);
      cat.Seed(fresh);
      faulty.Arm(nth, EIO, kind);
      try {
        EXPECT_EQ(catalogue::InstallIndexes(cat.dos_names, kNames, "GUNS.DAT", Gather(cat, 100)),
                  catalogue::RebuildResult::kDone);
        failed = false;
      } catch (const platform::DosError& e) {
        EXPECT_GT(e.number, 0);
      }
      faulty.Disarm();
      EXPECT_FALSE(AnyRebuildFileLeft(cat));
      for (int i = 0; i < 3; ++i) {
        const ByteVector now = cat.Load(catalogue::IndexFileName(kNames[i]));
        if (!failed) {
          EXPECT_EQ(now, new_files[i]) << i;
        } else if (kind == FS::kRename) {
          EXPECT_TRUE(now == old_files[i] || now == new_files[i]) << i;
        } else {
          EXPECT_EQ(now, old_files[i]) << i;
        }
      }
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace utility
