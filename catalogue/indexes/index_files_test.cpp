#include "catalogue/indexes/index_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/indexes/entry_indexes.h"
#include "catalogue/indexes/index_test_support.h"
#include "catalogue/startup/close_everything.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"

namespace catalogue {
namespace {

using index_engine::IndexHandle;

bool AllClosed(const Catalogue& cat) {
  for (IndexHandle h : cat.indexes.handles) {
    if (h != 0) return false;
  }
  return true;
}

struct IndexFiles : ::testing::Test, IndexedCatalogue {
  // The start-up pass from its first step, up to the main menu it names.
  Next Start() {
    ShowBanner(cat);
    return StartupPass(cat, StartupFrom::kBeginning);
  }
  // Runs the screens from the main menu with these keys; nothing when the
  // program still waits for a key.
  std::optional<Next> Run(std::initializer_list<std::string_view> keys) {
    term.Type(keys);
    try {
      return RunScreens(cat, Next::Screen(Step::kMainMenu));
    } catch (const platform::ScriptExhausted&) {
      return std::nullopt;
    }
  }
};

TEST_F(IndexFiles, PresentIndexesOpenAndTheMenuShowsThemOn) {
  WriteSettings("GUNS.DAT", true);
  MakeIndexes("GUNS.DAT");
  EXPECT_EQ(Start(), Next::Screen(Step::kMainMenu));
  EXPECT_EQ(cat.indexes.handles, (std::array<IndexHandle, 3>{1, 2, 3}));
  EXPECT_EQ(Run({}), std::nullopt);
  EXPECT_EQ(Row(25), " F1 - TOGGLE COLOR               INDEX [ ON  ]                       F10 - DOS");
  // A second pass closes them before opening them again: no slot is lost.
  term.Type({"x"});  // a key for the pass to drop, as the menu's waits ran out
  EXPECT_EQ(Start(), Next::Screen(Step::kMainMenu));
  EXPECT_EQ(cat.indexes.handles, (std::array<IndexHandle, 3>{1, 2, 3}));
}

TEST_F(IndexFiles, MissingIndexTurnsTheIndexesOffForTheRun) {
  // No file at all, and only the type index missing.
  for (bool some : {false, true}) {
    IndexedCatalogue p;
    p.WriteSettings("GUNS.DAT", true);
    if (some) {
      p.MakeIndexes("GUNS.DAT");
      std::filesystem::remove(p.dir / "GUNSXX02.NDX");
    }
    ShowBanner(p.cat);
    EXPECT_EQ(StartupPass(p.cat, StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
    EXPECT_EQ(p.Row(25), " THE INDEX IS OFF...") << some;
    EXPECT_FALSE(p.cat.state.index_use);
    EXPECT_TRUE(p.cat.state.index_setting);  // the switch itself stays on
    EXPECT_EQ(p.cat.indexes.handles, (std::array<IndexHandle, 3>{}));  // the first one is let go
    EXPECT_EQ(p.term.PendingKeys(), 0u);
    p.term.SetIdlePollLimit(5);
    try {
      (void)RunScreens(p.cat, Next::Screen(Step::kMainMenu));
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(p.Row(25), " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS");
  }
}

TEST_F(IndexFiles, AnotherCataloguesIndexesCountAsMissing) {
  // COLLECTN and COLLECTS share their index names; UTILITY made them for
  // COLLECTN, so COLLECTS must leave them alone.
  MakeIndexes("COLLECTN.DAT");
  cat.files.names = DeriveFileNames("COLLECTS.DAT");
  cat.state.index_use = true;
  EXPECT_EQ(ReopenIndexes(cat), std::nullopt);
  EXPECT_EQ(Row(25), " THE INDEX IS OFF...");
  EXPECT_FALSE(cat.state.index_use);
  EXPECT_TRUE(AllClosed(cat));
  UpdateEntryIndexes(cat, 1, IndexUpdate::kAdd, {}, {"RIFLE", "BOLT", "MAUSER"});
  EXPECT_EQ(Entries("COLLEC01.NDX"), IndexEntries{});
  // The same files open for their own catalogue, and for an expression
  // that another program wrote.
  OpenFor("COLLECTN.DAT");
  EXPECT_EQ(cat.indexes.handles, (std::array<IndexHandle, 3>{1, 2, 3}));
  CloseIndexes(cat);
  IndexedCatalogue other;
  other.MakeIndexes("GUNS.DAT", "LEFT(TYPE,10)");
  other.OpenFor("GUNS.DAT");
  EXPECT_TRUE(other.cat.state.index_use);
  EXPECT_EQ(other.cat.indexes.handles, (std::array<IndexHandle, 3>{1, 2, 3}));
}

TEST_F(IndexFiles, UnusableIndexShowsTheScreenAndStaysOn) {
  MakeIndexes("GUNS.DAT");
  std::ofstream(dir / "GUNSXX02.NDX", std::ios::trunc) << "not an index\n";
  cat.files.names = DeriveFileNames("GUNS.DAT");
  cat.state.index_use = true;
  term.Type({"x"});
  EXPECT_EQ(ReopenIndexes(cat), std::nullopt);
  EXPECT_TRUE(console::SamePage(console::VisiblePageText(cat.screen),
                                std::string(17, '\n') +
                                    "CAN'T USE and/or FIND THE INDEXES\n"
                                    "\n"
                                    "GO TO THE UTILITIES AND EITHER TURN ON\n"
                                    "\n"
                                    "THE INDEX FEATURE OR REBUILD YOUR INDEXES.\n"
                                    "\n"
                                    "\n"
                                    "Push any key to continue...\n"));
  EXPECT_EQ(term.PendingKeys(), 0u);
  EXPECT_TRUE(cat.state.index_use);
  EXPECT_EQ(cat.indexes.status, index_engine::IndexStatus::kNotAnIndex);
  // The classification index works; the two after the failure do not.
  EXPECT_EQ(cat.indexes.handles, (std::array<IndexHandle, 3>{1, 0, 0}));
}

TEST_F(IndexFiles, DigitInTheNameShowsTheFilenameScreen) {
  WriteSettings("GUNS.DAT", true);
  MakeIndexes("GUNS.DAT");
  ASSERT_EQ(Start(), Next::Screen(Step::kMainMenu));
  WriteSettings("ARMS2.DAT", true);
  term.Type({"a", "b", "x"});  // the pass drops one key at its start and one at its settings
  EXPECT_EQ(StartupPass(cat, StartupFrom::kBeginning), Next::Screen(Step::kChangeCatalogueName));
  EXPECT_EQ(Row(5), "You are using filename: ARMS2.DAT");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7), "Numbers may not be used in a filename.");
  EXPECT_EQ(Row(9), "Push any key for menu...");
  EXPECT_EQ(term.PendingKeys(), 0u);
  EXPECT_TRUE(AllClosed(cat));  // the last catalogue's indexes are closed
}

TEST_F(IndexFiles, IndexesOnAnotherDrive) {
  platform::TestFolder b;
  drives['B'] = b.path();
  MakeIndexes("B:ARMS.DAT");
  EXPECT_TRUE(std::filesystem::exists(b / "ARMSXX01.NDX"));
  OpenFor("B:ARMS.DAT");
  EXPECT_EQ(cat.indexes.names[2], "B:ARMSXX03");
  EXPECT_EQ(cat.indexes.handles, (std::array<IndexHandle, 3>{1, 2, 3}));
}

// Enough entries to split pages, so that the root moves.
void AddMany(Catalogue& cat) {
  for (int n = 1; n <= 80; ++n) {
    UpdateEntryIndexes(cat, n, IndexUpdate::kAdd, {}, {"C" + std::to_string(n), "T", "M"});
  }
}

TEST_F(IndexFiles, EveryWayOutClosesTheIndexes) {
  struct Case {
    const char* key;
    Next end;
  } cases[] = {{"Esc", Next::End()}, {"F10", Next::End()}, {"4", Next::HandOver()}};
  for (const Case& c : cases) {
    IndexedCatalogue p;
    p.WriteSettings("GUNS.DAT", true);
    p.MakeIndexes("GUNS.DAT");
    ShowBanner(p.cat);
    ASSERT_EQ(StartupPass(p.cat, StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
    AddMany(p.cat);
    p.term.Type({c.key});
    EXPECT_EQ(RunScreens(p.cat, Next::Screen(Step::kMainMenu)), c.end) << c.key;
    EXPECT_TRUE(AllClosed(p.cat)) << c.key;
    EXPECT_EQ(p.Entries("GUNSXX01.NDX").size(), 80u) << c.key;
    EXPECT_EQ(p.Entries("GUNSXX02.NDX").size(), 80u) << c.key;
  }
}

TEST_F(IndexFiles, InterruptedRunClosesThemToo) {
  // Ctrl-C and the error handler's immediate end leave the main loop by
  // an exception; the program then closes everything in one place.
  WriteSettings("GUNS.DAT", true);
  MakeIndexes("GUNS.DAT");
  ASSERT_EQ(Start(), Next::Screen(Step::kMainMenu));
  AddMany(cat);
  CloseEverything(cat);
  EXPECT_TRUE(AllClosed(cat));
  EXPECT_EQ(Entries("GUNSXX03.NDX").size(), 80u);
  CloseEverything(cat);  // a second call finds nothing to close
}

}  // namespace
}  // namespace catalogue
