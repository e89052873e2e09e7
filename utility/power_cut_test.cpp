// A power cut at any moment of UTILITY's operations over several files or
// records: import, restore, backup, rebuild, repair and the labels. Each operation is recorded
// once; then every state a cut at each of its moments can leave is laid
// out (all of them where there are few, else a seeded sample), both
// programs start on it as a user would start them when the power is back,
// and UTILITY's check must find nothing, or only what its repair mends.
// Then what the catalogue holds is judged: the old catalogue or the new
// one, never a mix, and the new one whole once the operation has returned.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/power_cut_file_system.h"
#include "utility/backup.h"
#include "utility/backup_manifest.h"
#include "utility/entry_import.h"
#include "utility/index_switch.h"
#include "utility/label_records.h"
#include "utility/power_cut_test_support.h"
#include "utility/rebuild_indexes.h"
#include "utility/restore.h"

namespace utility {
namespace {

namespace fs = std::filesystem;
using Files = PowerCutFiles;

// What is left once both programs have started on the folder after a cut.
struct AfterCut {
  Files files;                   // the catalogue's files after the start-ups, before any repair
  std::set<std::string> mended;  // the groups of the problems the check found
};

// A catalogue in a folder of its own, and an operation of UTILITY on it
// recorded by the power-cut file system from the load on.
struct Recorded {
  using Judge = std::function<void(const AfterCut&, const fs::path& folder, const std::string& state)>;

  explicit Recorded(const std::function<void(TestCatalogue&)>& make) {
    make(source);
    source.files.CloseAll();
    before = CatalogueFilesIn(source.folder.path());
  }

  void Run(const std::function<void(Session&)>& operation) {
    cuts.emplace(platform::HostFileSystem(), source.folder.path());
    const platform::DosNames names(*cuts, source.folder.path(), [](char) { return std::string(); });
    TestRun run(names);
    LoadCatalogue(run.u);
    operation(run.u);
    returned_at = cuts->moments();
    run.u.files.CloseAll();
    run.u.lock.Release();
    after = CatalogueFilesIn(source.folder.path());
  }

  // Every cut after the first moment, up to `all_up_to` states each laid
  // out in full, else `samples` of them.
  void JudgeEveryCut(std::uint64_t all_up_to, int samples, const Judge& judge) {
    std::mt19937_64 rng(platform::PowerCutSeed());
    std::size_t states = 0;
    for (std::size_t m = 1; m <= cuts->moments(); ++m) {
      const platform::PowerCut cut = cuts->CutAt(m);
      platform::VisitStates(cut, all_up_to, samples, rng, [&](const platform::CutState& s) {
        catalogue::TestProgram p;
        cut.LayOut(s, p.dir.path());
        const std::string state = cut.Describe(s);
        AfterCut result;
        // The two programs take turns at starting first, since either
        // finishes what was cut short.
        if (++states % 2 == 0) {
          StartCatalogueProgram(p, state);
          result.mended = StartUtilityAndCheck(p.dir.path(), state);
          result.files = CatalogueFilesIn(p.dir.path());
        } else {
          const platform::DosNames names(platform::HostFileSystem(), p.dir.path(),
                                         [](char) { return std::string(); });
          {
            TestRun run(names);
            LoadCatalogue(run.u);
            run.u.files.CloseAll();
            run.u.lock.Release();
          }
          result.files = CatalogueFilesIn(p.dir.path());
          StartCatalogueProgram(p, state);
          result.mended = StartUtilityAndCheck(p.dir.path(), state);
        }
        // What an operation that returned had written is on the disk.
        if (m >= returned_at) {
          EXPECT_TRUE(result.files == after) << Differing(result.files, after) << "\n" << state;
          EXPECT_EQ(result.mended, std::set<std::string>{}) << state;
        }
        judge(result, p.dir.path(), state);
      });
    }
    std::printf("%zu moments, %zu states\n", cuts->moments(), states);
  }

  TestCatalogue source;
  std::optional<platform::PowerCutFileSystem> cuts;
  Files before, after;
  std::size_t returned_at = 0;  // the moment the operation returned
};

void SeedIndexedCatalogue(TestCatalogue& cat) {
  cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "REVOLVER", "COLT")});
  cat.BuildIndexes();
  Session s(cat.dos_names);
  LoadCatalogue(s);
  WriteIndexSwitch(s, true);
  s.files.CloseAll();
}

// A backup dated as the recorded operations' clock dates them.
void BackUpNow(TestCatalogue& cat) {
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  EXPECT_EQ(BackUpCatalogue(run.u, "").folder, "19991231.001");
  run.u.files.CloseAll();
  run.u.lock.Release();
}

// Files that journals and cut-short work leave are gone once both
// programs have started.
void ExpectNoJournal(const fs::path& folder, const std::string& state) {
  for (const char* name : {"GUNS.IMP", "RESTORE.JNL"}) {
    EXPECT_FALSE(fs::exists(folder / name)) << name << "\n" << state;
  }
}

TEST(PowerCut, AnImportIsThereWholeOrNotAtAll) {
  Recorded r(SeedIndexedCatalogue);
  const ImportPlan plan = PlanCsvImport(
      "CLASS,TYPE,MAKER,CALIBER,PRICE\r\nSHOTGUN,PUMP,REMINGTON,12,100\r\nRIFLE,LEVER,WINCHESTER,.30-30,200\r\n",
      catalogue::DefaultFieldLabels(), {}, nullptr);
  ASSERT_TRUE(plan.problems.empty());
  r.Run([&](Session& s) { AddPlannedEntries(s, plan, nullptr); });
  ASSERT_NE(r.after, r.before);
  r.JudgeEveryCut(48, 12, [&](const AfterCut& a, const fs::path& folder, const std::string& state) {
    EXPECT_TRUE(a.files == r.before || a.files == r.after)
        << "from the old " << Differing(a.files, r.before) << "; from the new " << Differing(a.files, r.after)
        << "\n" << state;
    EXPECT_EQ(a.mended, std::set<std::string>{}) << state;
    ExpectNoJournal(folder, state);
  });
}

// A restore over a catalogue changed since its backup: more entries, new
// indexes and a DA3 file the backup lacks.
TEST(PowerCut, ARestoreLeavesTheOldCatalogueOrTheRestoredOne) {
  Files backup;
  Recorded r([&](TestCatalogue& cat) {
    SeedIndexedCatalogue(cat);
    BackUpNow(cat);
    backup = CatalogueFilesIn(cat.folder / "19991231.001");
    cat.Seed({Keyed("SHOTGUN", "PUMP", "REMINGTON")});
    cat.BuildIndexes();
    cat.Store("GUNS.DA3", catalogue::ByteVector(catalogue::kAcquisitionRecordLength, ' '));
  });
  r.Run([&](Session& s) { ASSERT_EQ(RestoreBackup(s, "19991231.001").refused, ""); });
  ASSERT_TRUE(r.after == backup) << Differing(r.after, backup);
  r.JudgeEveryCut(48, 12, [&](const AfterCut& a, const fs::path& folder, const std::string& state) {
    EXPECT_TRUE(a.files == r.before || a.files == backup)
        << "from the old " << Differing(a.files, r.before) << "; from the backup " << Differing(a.files, backup)
        << "\n" << state;
    EXPECT_EQ(a.mended, std::set<std::string>{}) << state;
    ExpectNoJournal(folder, state);
    // The backup the restore made first is whole whenever it has its date.
    if (fs::exists(folder / "19991231.002")) {
      const Files saved = CatalogueFilesIn(folder / "19991231.002");
      EXPECT_TRUE(saved == r.before) << Differing(saved, r.before) << "\n" << state;
    }
  });
}

// A backup next to an earlier one and the folder a cut-short backup left.
TEST(PowerCut, ADatedBackupFolderIsAlwaysWhole) {
  Files earlier;
  Recorded r([&](TestCatalogue& cat) {
    SeedIndexedCatalogue(cat);
    BackUpNow(cat);
    earlier = CatalogueFilesIn(cat.folder / "19991231.001");
    fs::create_directory(cat.folder / "19991231.NEW");
    cat.Store("19991231.NEW/GUNS.DAT", catalogue::ByteVector(10, 'x'));
  });
  r.Run([&](Session& s) { ASSERT_EQ(BackUpCatalogue(s, "").folder, "19991231.002"); });
  ASSERT_TRUE(CatalogueFilesIn(r.source.folder / "19991231.002") == r.before);
  r.JudgeEveryCut(48, 12, [&](const AfterCut& a, const fs::path& folder, const std::string& state) {
    EXPECT_TRUE(a.files == r.before) << Differing(a.files, r.before) << "\n" << state;
    EXPECT_EQ(a.mended, std::set<std::string>{}) << state;
    const Files first = CatalogueFilesIn(folder / "19991231.001");
    EXPECT_TRUE(first == earlier) << Differing(first, earlier) << "\n" << state;
    if (fs::exists(folder / "19991231.002")) {
      const Files made = CatalogueFilesIn(folder / "19991231.002");
      EXPECT_TRUE(made == r.before) << Differing(made, r.before) << "\n" << state;
      std::ifstream in(folder / "19991231.002" / kManifestName, std::ios::binary);
      const std::string manifest(std::istreambuf_iterator<char>(in), {});
      EXPECT_TRUE(ReadManifest(std::span(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size())))
          << state;
    }
  });
}

// Stale keys in one index and another index missing: the rebuild's cut
// leaves each index old or new, and the old ones are what the repair
// mends.
void DamageIndexes(TestCatalogue& cat) {
  SeedIndexedCatalogue(cat);
  cat.ChangeRecord(1, [](auto& rec) { rec.type = "LEVER"; });
  fs::remove(cat.folder / "GUNSXX03.NDX");
}

TEST(PowerCut, ARebuildCutShortLeavesWhatTheRepairMends) {
  Recorded r(DamageIndexes);
  r.Run([](Session& s) { ASSERT_EQ(RebuildIndexes(s, nullptr).result, catalogue::RebuildOutcome::kDone); });
  r.JudgeEveryCut(48, 12, [&](const AfterCut& a, const fs::path&, const std::string& state) {
    for (const char* data : {"GUNS.DAT", "GUNS.DA2", "GUNS.MDR"}) {
      EXPECT_TRUE(a.files.at(data) == r.before.at(data)) << data << "\n" << state;
    }
    for (const std::string& group : a.mended) EXPECT_TRUE(group.starts_with("GUNSXX")) << group << "\n" << state;
  });
}

TEST(PowerCut, ARepairCutShortLeavesWhatTheRepairMends) {
  Recorded r([](TestCatalogue& cat) {
    DamageIndexes(cat);
    cat.ChangeRecord(2, [](auto& rec) { rec.status = 3; });
    cat.ChangeRecord(1, [](auto& rec) { rec.next_link = 9; });
  });
  r.Run([](Session& s) {
    const CheckReport report = CheckSessionCatalogue(s, nullptr);
    ASSERT_GT(report.found, 0u);
    RepairCatalogue(s, PlanRepair(report));
  });
  // Whatever the cut kept, the start-ups and one repair leave a sound
  // catalogue (StartUtilityAndCheck checks it).
  r.JudgeEveryCut(48, 12, [](const AfterCut&, const fs::path&, const std::string&) {});
}

// New labels for every field: the control file holds all of them or none.
TEST(PowerCut, LabelsChangeAllTogether) {
  Recorded r(SeedIndexedCatalogue);
  r.Run([](Session& s) {
    catalogue::FieldLabels labels;
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = "NEW" + std::to_string(i);
    WriteFieldLabels(s.files, labels);
  });
  ASSERT_NE(r.after.at("GUNS.MDR"), r.before.at("GUNS.MDR"));
  r.JudgeEveryCut(48, 12, [&](const AfterCut& a, const fs::path&, const std::string& state) {
    EXPECT_TRUE(a.files == r.before || a.files == r.after) << Differing(a.files, r.before) << "\n" << state;
  });
}

}  // namespace
}  // namespace utility
