// A save at the LICENSED level with the indexes on, failed at each of its
// writes in turn (the disk full part-way). Afterwards the catalogue starts
// and searches, every index file is sound to the file checker, and every
// problem that UTILITY's check finds beyond those of the seeded catalogue
// names the entry that was being saved: the failure may leave that entry
// half saved or its keys out of step, and never touches another entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/files/index_names.h"
#include "catalogue/search/search_test_support.h"
#include "index_engine/tree_check.h"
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

TEST(SaveInterruption, EveryWriteOfASaveMayFail) {
  // 25 keys fill the first leaf: the 26th splits it.
  for (const int entries : {24, 25}) {
    for (const Save& save : kSaves) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(save.what) + ", " + std::to_string(entries) + " entries, write " +
                     std::to_string(n));
        SearchProgram p(LevelLicensed, entries);
        p.MakeIndexes();
        const std::vector<std::string> before = CheckProblems(p);
        p.StartToMenu();
        ASSERT_TRUE(p.cat.state.index_use);
        p.faulty.Arm(n, ENOSPC, platform::FaultyFileSystem::kWrite);
        for (std::string_view k : save.keys) p.keys.Type({k});
        ASSERT_EQ(p.RunWith({}), std::nullopt);
        const bool fired = p.faulty.calls_seen() >= n;
        p.faulty.Disarm();

        // Start again (as the error handler does), leave, and look.
        ASSERT_EQ(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
        ASSERT_EQ(p.RunWith({"Esc"}), Next::End());
        const IndexNames files = *DeriveIndexNames("GUNS.DAT");
        for (const std::string& f : files) {
          const index_engine::IndexFileReport r =
              index_engine::CheckIndexFile(platform::HostFileSystem(), p.dir / (f + ".NDX"));
          EXPECT_TRUE(r.sound()) << f << ": " << (r.problems.empty() ? "unreadable" : r.problems[0]);
        }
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

}  // namespace
}  // namespace catalogue
