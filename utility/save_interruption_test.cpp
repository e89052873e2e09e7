// A save at the LICENSED level with the indexes on, failed at each of its
// writes and reservations in turn, once (a write error), or with the disk
// full from the n-th call that needs new space on and staying full while
// the program starts again and ends. Afterwards the catalogue starts and
// searches, every record file holds whole records, every index file is
// sound to the file checker, and every problem that UTILITY's check finds
// beyond those of the seeded catalogue names the entry that was being
// saved: the failure may leave that entry half saved or its keys out of
// step, and never touches another entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "catalogue/files/index_names.h"
#include "catalogue/search/search_test_support.h"
#include "index_engine/index_file.h"
#include "platform/small_disk.h"
#include "utility/catalogue_check.h"

namespace catalogue {
namespace {

struct Save {
  const char* what;
  int entry;  // the saved entry's number; 0 for the one after the last
  std::vector<std::string_view> keys;  // from the main menu, ending in F5
};

const Save kSaves[] = {
    {"new entry", 0, {"1", "NEWCLASS", "Enter", "NEWTYPE", "Enter", "NEWMAKER", "PgDn", "9MM", "PgDn",
                   "DEALER", "F5"}},
    {"edited entry", 5, {"2", "5", "Enter", "EDITED", "Enter", "LEVER", "Enter", "BROWNING", "F5"}},
    // The first match of an indexed search by type, saved as shown, and
    // the first entry of the listing by type from PUMP, its type changed.
    {"indexed match", 1, {"3", "Down", "LEVER", "F6", "Down", "F5"}},
    {"listed entry", 3, {"3", "Down", "PUMP", "F4", "F2", "Down", "ZZZ", "F5"}},
};

// UTILITY's check of the catalogue in the folder, through its own files.
std::vector<std::string> CheckProblems(SearchProgram& p) {
  CatalogueFiles files(p.names);
  files.names = DeriveFileNames("GUNS.DAT");
  const ControlData control = ReadControl(files);
  files.OpenDataFile();
  const utility::CheckReport r = utility::CheckCatalogue(
      p.names, utility::CheckedCatalogue{&files.data(), "GUNS.DAT", control.entry_count,
                                         control.chain_tail, DeriveIndexNames("GUNS.DAT")});
  files.CloseAll();
  return r.Texts();
}

// Every index file of the catalogue sound to the file checker.
void ExpectSoundIndexes(SearchProgram& p) {
  const IndexNames files = *DeriveIndexNames("GUNS.DAT");
  for (const std::string& f : files) {
    const index_engine::IndexFileReport r =
        index_engine::CheckIndexFile(platform::HostFileSystem(), p.dir / (f + ".NDX"));
    EXPECT_TRUE(r.sound()) << f << ": " << (r.problems.empty() ? "unreadable" : r.problems[0]);
  }
}

// Every record file of the catalogue a whole number of records long.
void ExpectWholeRecords(SearchProgram& p) {
  EXPECT_EQ(p.FileBytes("GUNS.DAT").size() % kDataRecordLength, 0u);
  EXPECT_EQ(p.FileBytes("GUNS.DA2").size() % kDetailRecordLength, 0u);
  EXPECT_EQ(p.FileBytes("GUNS.DA3").size() % kAcquisitionRecordLength, 0u);
}

TEST(SaveInterruption, EveryWriteOfASaveMayFail) {
  using platform::FaultyFileSystem;
  struct Failure {
    const char* what;
    void (*arm)(FaultyFileSystem&, int n);
    int (*seen)(const FaultyFileSystem&);
  };
  const Failure failures[] = {
      {"write or reservation",
       [](FaultyFileSystem& f, int n) { f.Arm(n, ENOSPC, FaultyFileSystem::kWrite | FaultyFileSystem::kReserve); },
       [](const FaultyFileSystem& f) { return f.calls_seen(); }},
      {"full disk at growth", [](FaultyFileSystem& f, int n) { f.FillDiskAt(n); },
       [](const FaultyFileSystem& f) { return f.growths_seen(); }},
  };
  // 25 keys fill the first leaf: the 26th splits it.
  for (const int entries : {24, 25}) {
    for (const Save& save : kSaves) {
      for (const Failure& failure : failures) {
        for (int n = 1;; ++n) {
          SCOPED_TRACE(std::string(save.what) + ", " + std::to_string(entries) + " entries, " +
                       failure.what + " " + std::to_string(n));
          SearchProgram p(LevelLicensed, entries);
          p.MakeIndexes();
          const std::vector<std::string> before = CheckProblems(p);
          p.StartToMenu();
          ASSERT_TRUE(p.cat.state.index_use);
          failure.arm(p.faulty, n);
          for (std::string_view k : save.keys) p.keys.Type({k});
          ASSERT_EQ(p.RunWith({}), std::nullopt);
          const bool fired = failure.seen(p.faulty) >= n;
          p.faulty.Disarm();

          // Start again (as the error handler does), leave, and look.
          ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
          ASSERT_EQ(p.RunWith({"Esc"}), Next::End());
          p.faulty.FillDiskAt(0);
          ExpectWholeRecords(p);
          ExpectSoundIndexes(p);
          const std::string saved = " " + std::to_string(save.entry ? save.entry : entries + 1) + " ";
          for (const std::string& problem : CheckProblems(p)) {
            const bool old = std::find(before.begin(), before.end(), problem) != before.end();
            EXPECT_TRUE(old || problem.find(saved) != std::string::npos) << problem;
          }
          // The catalogue still searches to its end.
          ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
          ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "Down", "Down", "M-", "F6", "Enter"}), std::nullopt);
          EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
          if (testing::Test::HasFailure() || !fired) break;
        }
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

// A catalogue of 300 entries with the indexes on, on a real disk that is
// filled until only `spare` bytes are free; new entries with keys all over
// the key order are saved until three saves have failed, and the program
// is left with the disk still full. The failed saves touched nothing but
// their own entry: every record file holds whole records, the seeded
// entries are as they were, the index files are sound, and every problem
// UTILITY's check finds beyond the seeded ones names an entry whose save
// failed.
TEST(SaveInterruption, ARealFullDiskBreaksNoOtherEntry) {
  constexpr int kSeeded = 300;
  for (const int level : {LevelCollector, LevelLicensed}) {
    for (const std::uint64_t spare : {0u, 4096u, 16384u}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + std::to_string(spare) + " bytes free");
      SearchProgram p(level, kSeeded);
      p.MakeIndexes();
      const std::vector<std::string> before = CheckProblems(p);
      const auto seeded = [&](const char* name, std::size_t records) {
        std::vector<std::uint8_t> b = p.FileBytes(name);
        b.resize(std::min(b.size(), records));
        return b;
      };
      const auto seeded_data = seeded("GUNS.DAT", (kSeeded - 1) * kDataRecordLength);
      const auto seeded_detail = seeded("GUNS.DA2", kSeeded * kDetailRecordLength);
      const auto seeded_purchase = seeded("GUNS.DA3", kSeeded * kAcquisitionRecordLength);
      platform::SmallDisk disk(p.dir.path(), 1 << 20);
      if (!disk.ok()) GTEST_SKIP() << "no small disk to fill here (" << disk.refusal() << ")";

      p.StartToMenu();
      ASSERT_TRUE(p.cat.state.index_use);
      disk.Fill(spare);
      std::set<int> failed;  // the entries whose save failed
      int failures = 0;
      for (int i = 0; i < 200 && failures < 3; ++i) {
        // Keys spread over the key order, so that splits happen anywhere.
        const std::string key = std::to_string((i * 7919) % 1000);
        ASSERT_EQ(p.RunWith({"1", "C" + key, "Enter", "T" + key, "Enter", "M" + key, "F5"}), std::nullopt);
        const std::string page = p.Page();
        const int next = static_cast<int>(p.cat.state.current_entry_no);
        if (page.find("Your disk is full.") != std::string::npos) {
          failed.insert(next);  // refused before the entry's first record
          ++failures;
          ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
        } else if (page.find("7470 - INDEXING PROBLEM") != std::string::npos) {
          failed.insert(next - 1);  // saved, but not in every index
          ++failures;
        } else {
          ASSERT_NE(page.find("INFORMATION ENTRY SCREEN"), std::string::npos) << page;
          ASSERT_EQ(p.RunWith({"F10"}, Next::Screen(Step::kNewEntryCycle)), std::nullopt);
        }
      }
      ASSERT_EQ(failures, 3) << "the disk never filled";
      ASSERT_EQ(p.RunWith({"Esc"}), Next::End());

      ExpectWholeRecords(p);
      EXPECT_TRUE(seeded("GUNS.DAT", seeded_data.size()) == seeded_data);
      EXPECT_TRUE(seeded("GUNS.DA2", seeded_detail.size()) == seeded_detail);
      EXPECT_TRUE(seeded("GUNS.DA3", seeded_purchase.size()) == seeded_purchase);
      ExpectSoundIndexes(p);
      for (const std::string& problem : CheckProblems(p)) {
        if (std::find(before.begin(), before.end(), problem) != before.end()) continue;
        const bool names_a_failed_save = std::any_of(failed.begin(), failed.end(), [&](int n) {
          return problem.find(" " + std::to_string(n) + " ") != std::string::npos;
        });
        EXPECT_TRUE(names_a_failed_save) << problem;
      }
      // The program starts again on the full disk.
      ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
      EXPECT_NE(p.Page().find("<5> File Name [ GUNS       ]"), std::string::npos) << p.Page();
      if (testing::Test::HasFailure()) return;
    }
  }
}

// A real disk with 70 to 220 KB free, room for a few hundred entries:
// new entries are saved until the disk refuses three. The space of every
// save is taken before its first write, so that each refused save wrote
// nothing (not one record, not half its keys) and the catalogue stays
// whole: UTILITY's check finds no problem the seeded catalogue did not
// have.
TEST(SaveInterruption, ANearlyFullDiskRefusesWholeSavesOnly) {
  constexpr int kSeeded = 300;
  for (const std::uint64_t spare : {70u << 10, 140u << 10, 220u << 10}) {
    SCOPED_TRACE(std::to_string(spare) + " bytes free");
    SearchProgram p(LevelLicensed, kSeeded);
    p.MakeIndexes();
    const std::vector<std::string> before = CheckProblems(p);
    platform::SmallDisk disk(p.dir.path(), 2 << 20);
    if (!disk.ok()) GTEST_SKIP() << "no small disk to fill here (" << disk.refusal() << ")";
    p.StartToMenu();
    ASSERT_TRUE(p.cat.state.index_use);
    disk.Fill(spare);
    int saved = 0, refused = 0;
    for (int i = 0; i < 3000 && refused < 3; ++i) {
      const std::string key = std::to_string((i * 7919) % 1000);
      const float next = p.cat.state.current_entry_no;
      ASSERT_EQ(p.RunWith({"1", "C" + key, "Enter", "T" + key, "Enter", "M" + key, "F5"}), std::nullopt);
      const std::string page = p.Page();
      ASSERT_EQ(page.find("7470 - INDEXING PROBLEM"), std::string::npos) << "save " << i << "\n" << page;
      if (page.find("Your disk is full.") != std::string::npos) {
        ++refused;
        ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
        EXPECT_EQ(p.cat.state.current_entry_no, next);
      } else {
        ++saved;
        ASSERT_NE(page.find("INFORMATION ENTRY SCREEN"), std::string::npos) << page;
        ASSERT_EQ(p.RunWith({"F10"}, Next::Screen(Step::kNewEntryCycle)), std::nullopt);
      }
    }
    ASSERT_EQ(refused, 3) << "the disk never filled";
    EXPECT_GT(saved, 50);
    ASSERT_EQ(p.RunWith({"Esc"}), Next::End());
    ExpectWholeRecords(p);
    ExpectSoundIndexes(p);
    EXPECT_EQ(CheckProblems(p), before);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace catalogue
