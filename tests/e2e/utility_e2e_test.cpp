// UTILITY from the catalogue's main menu, in a real terminal: item 4 starts
// it, it rebuilds the indexes and turns them on, and returning brings the
// catalogue's menu back with the index on.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

// Two entries, saved as the catalogue saves them.
void SeedCatalogue(const std::string& folder) {
  platform::DosNames names(platform::HostFileSystem(), folder);
  catalogue::CatalogueFiles files(names);
  files.OpenDataFile();
  float tail = 1;
  for (float n : {1.0f, 2.0f}) {
    const catalogue::ChainLinks links = catalogue::ExtendChain(files, n, tail);
    catalogue::EntryRecord r;
    r.classification = n == 1 ? "RIFLE" : "PISTOL";
    r.type = "BOLT ACTION";
    r.status = catalogue::StatusEntry;
    r.prev_link = links.prev_link;
    r.next_link = links.next_link;
    catalogue::WriteEntryRecord(files, n, r);
    tail = n;
  }
  catalogue::WriteEntryCount(files, 2);
  files.CloseAll();
}

TEST(UtilityEndToEnd, RebuildTurnTheIndexOnAndReturnToTheCatalogue) {
  platform::TestFolder dir;
  SeedCatalogue(dir.path());
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  EXPECT_EQ(s.Row(25), " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS");

  s.Text("4");
  ASSERT_TRUE(s.WaitFor("CATALOG UTILITIES")) << s.Row(1);
  EXPECT_EQ(s.Row(3), "                            Catalog [ GUNS       ]   Entries: 2");
  EXPECT_EQ(s.Row(25), " F10 - CATALOG                   INDEX [ OFF ]");

  s.Text("1");
  ASSERT_TRUE(s.WaitFor("THE INDEXES ARE REBUILT.")) << s.Row(7);
  EXPECT_EQ(s.Row(9), "  CLASSIFICATION  GUNSXX01.NDX          2 keys");
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("2");
  ASSERT_TRUE(s.WaitFor("<2> Index Feature [ ON  ]"));
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNSXX03.NDX"));

  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("A R M O T H E K")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  EXPECT_EQ(s.Row(25), " F1 - TOGGLE COLOR               INDEX [ ON  ]                       F10 - DOS");
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
