// UTILITY's menu and screens over the fake terminal, on a seeded catalogue.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/encodings.h"
#include "platform/faulty_file_system.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

using console::VisibleRowText;

// Runs UTILITY until the scripted keys run out; the screen then shows where
// the program waits. The next run starts again at the menu.
void RunUntilKeysEnd(TestRun& run) {
  // The fake terminal throws when a key is wanted and none is left. A run that returns by itself,
  // by leaving the menu, therefore fails here. The screen keeps its last picture for the checks
  // that follow.
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
}

// Reads the word from the settings file itself and not from u.loaded, so a test sees what was
// really written. The tests use offset 0 for the index switch and offset 18 for the hand-over
// marker.
std::int16_t SettingsWord(TestCatalogue& cat, int offset) {
  const catalogue::ByteVector record = catalogue::RecordOf(cat.Load("GUNCAT.KSV"), 22, 2);
  return catalogue::GetInteger(std::span(record).subspan(static_cast<std::size_t>(offset), 2));
}

// The run stops while the menu still waits, so a marker of 0 at the end shows that it is cleared
// on the way in and not on leaving.
TEST(UtilityMenu, StartedFromTheCatalogueShowsItsCatalogueAndClearsTheMarker) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE"), Keyed("PISTOL")});
  cat.SetMarker(1);
  TestRun run(cat.dos_names);
  run.term.Type({"Down", "Down", "Up"});
  RunUntilKeysEnd(run);

  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 1), "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ CATALOG UTILITIES ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓");
  EXPECT_EQ(VisibleRowText(s, 3), "                            Catalog [ GUNS       ]   Entries: 2");
  EXPECT_EQ(VisibleRowText(s, 4), "                            <1> Build / Rebuild The Indexes");
  EXPECT_EQ(VisibleRowText(s, 6), "                            <2> Index Feature [ OFF ]");
  EXPECT_EQ(VisibleRowText(s, 23), "                             Select a function:");
  // The word after F10 tells where leaving goes: CATALOG because the marker was set, DOS in a run
  // started on its own.
  EXPECT_EQ(VisibleRowText(s, 25), " F10 - CATALOG                   INDEX [ OFF ]");
  // The highlight went down twice and up once: item 2 is in reverse.
  EXPECT_EQ(console::VisibleCell(s, 6, 29).bg, 7);
  // Column 29 holds the "<" of an item, after 28 blanks; background 0 there means the first item
  // has lost the highlight.
  EXPECT_EQ(console::VisibleCell(s, 4, 29).bg, 0);
  EXPECT_EQ(SettingsWord(cat, 18), 0);
}

TEST(UtilityMenu, EachItemHasItsRowAndItsKey) {
  TestCatalogue cat;
  {
    TestRun run(cat.dos_names);
    run.term.Type({"Up"});  // from the first item to the last
    RunUntilKeysEnd(run);
    const console::Screen& s = run.con.screen;
    // Rows are joined with line ends so that one comparison covers the texts, the empty rows
    // between groups and the prompt on row 23.
    std::string rows;
    for (int row = 4; row <= 23; ++row) rows += VisibleRowText(s, row) + "\n";
    EXPECT_EQ(rows,
              "                            <1> Build / Rebuild The Indexes\n"
              "\n"
              "                            <2> Index Feature [ OFF ]\n"
              "\n"
              "                            <3> Field Labels\n"
              "\n"
              "                            <4> Check The Catalog\n"
              "\n"
              "                            <5> Valuation Report For Insurance\n"
              "\n"
              "                            <6> Export To A CSV File\n"
              "                            <I> Import From A CSV File\n"
              "\n"
              "                            <7> Back Up The Catalog\n"
              "                            <R> Restore The Catalog From A Backup\n"
              "\n"
              "                            <8> Return To The Catalog\n"
              "\n"
              "                            <9> Exit To DOS\n"
              "                             Select a function:\n");
    // Row 22 is item 9, reached by a single Up from item 1, so the highlight wraps round.
    EXPECT_EQ(console::VisibleCell(s, 22, 29).bg, 7);
    EXPECT_EQ(console::VisibleCell(s, 4, 29).bg, 0);
  }

  // Each lettered item runs from its key in either case and from Enter on
  // its row; the highlight walks the items in their order on the screen.
  struct Case {
    std::vector<std::string_view> keys;
    std::string_view title;
  };
  // From item 1, three Ups pass 9 and 8 and stop on R; a fourth stops on 7. Six Downs pass 2 to 6
  // and stop on I. An item added to the menu shifts these counts.
  const Case cases[] = {
      {{"r"}, " RESTORE THE CATALOG "},
      {{"R"}, " RESTORE THE CATALOG "},
      {{"Up", "Up", "Up", "Enter"}, " RESTORE THE CATALOG "},
      {{"Up", "Up", "Up", "Up", "Enter"}, " BACK UP THE CATALOG "},
      {{"Down", "Down", "Down", "Down", "Down", "Down", "Enter"}, " IMPORT FROM A CSV FILE "},
      {{"i"}, " IMPORT FROM A CSV FILE "},
  };
  for (const Case& c : cases) {
    // A new run for every case, since the highlight lives in Utility and must start at item 1 for
    // the arrow counts to hold.
    TestRun item(cat.dos_names);
    for (std::string_view k : c.keys) item.term.Type({k});
    RunUntilKeysEnd(item);
    // Looks for the title inside the bar, so the number of shades beside it does not matter.
    EXPECT_NE(VisibleRowText(item.con.screen, 1).find(c.title), std::string::npos)
        << c.keys.front() << " x" << c.keys.size();
  }
}

// The marker decides the result: 0 leaves for DOS, 1 for the catalogue. F10 stands in for Esc
// here, as it begins with Esc. Either way the marker reads 0 afterwards.
TEST(UtilityMenu, EscLeavesTheWayUtilityWasStarted) {
  for (const int marker : {0, 1}) {
    TestCatalogue cat;
    cat.SetMarker(static_cast<std::int16_t>(marker));
    TestRun run(cat.dos_names);
    run.term.Type({"F10"});
    EXPECT_EQ(RunUtility(run.u), marker ? Leave::kToCatalogue : Leave::kToDos);
    EXPECT_EQ(SettingsWord(cat, 18), 0);
  }
  // Item 8 goes to the catalogue even though no marker was set, so it does not depend on how the
  // program was started.
  TestCatalogue cat;
  TestRun run(cat.dos_names);
  run.term.Type({"8"});
  EXPECT_EQ(RunUtility(run.u), Leave::kToCatalogue);
}

// One Utility serves all four runs, so each step also shows that the state left by the step before
// is read back from the files.
TEST(UtilityMenu, RebuildThenTurnTheIndexOnAndOff) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL", "", "COLT"), Keyed("RIFLE", "LEVER")});
  TestRun run(cat.dos_names);
  run.term.Type({"2"});  // refused: no index files yet
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(run.con.screen, 5), "THE INDEX FEATURE STAYS OFF.");
  EXPECT_EQ(SettingsWord(cat, 0), 0);

  run.term.Type({"1"});
  RunUntilKeysEnd(run);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 5), "Reading the entries:  record  3 of 3");
  // Repeated keys count and empty fields give none: RIFLE, PISTOL, RIFLE make 3 keys, BOLT and
  // LEVER make 2, and COLT makes 1.
  EXPECT_EQ(VisibleRowText(s, 9), "  CLASSIFICATION  GUNSXX01.NDX          3 keys");
  EXPECT_EQ(VisibleRowText(s, 10), "  TYPE            GUNSXX02.NDX          2 keys");
  EXPECT_EQ(VisibleRowText(s, 11), "  MANUFACTURER    GUNSXX03.NDX          1 keys");
  EXPECT_EQ(VisibleRowText(s, 15), "THE INDEXES ARE REBUILT.");

  // With the index files built, the switch is written without a message screen, so the run stops
  // at the menu, which already shows ON.
  run.term.Type({"2"});
  RunUntilKeysEnd(run);
  EXPECT_EQ(SettingsWord(cat, 0), 1);
  EXPECT_EQ(VisibleRowText(s, 6), "                            <2> Index Feature [ ON  ]");
  EXPECT_EQ(VisibleRowText(s, 25), " F10 - DOS                       INDEX [ ON  ]");

  // Turning the feature off needs no look at the index files; 9 then leaves for DOS.
  run.term.Type({"2", "9"});
  EXPECT_EQ(RunUtility(run.u), Leave::kToDos);
  EXPECT_EQ(SettingsWord(cat, 0), 0);
}

TEST(UtilityMenu, TheCheckCountsProblemsSaysWhatMendsThemAndRepairsThem) {
  TestCatalogue cat;
  cat.Seed(std::vector<SeedEntry>(30, Keyed("RIFLE")));
  // 4 is not a known status, so every entry gives one problem. With the three index files that
  // were never built, that makes 30 + 3 = 33.
  for (float n = 1; n <= 30; ++n) cat.ChangeRecord(n, [](auto& r) { r.status = 4; });
  TestRun run(cat.dos_names);
  run.term.Type({"4", "x"});  // the listing fills the first page
  RunUntilKeysEnd(run);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 5),
            "    30 STATUS       REPAIR: 2 IF READ AS AN ENTRY, ELSE 9 (DELETED)");
  EXPECT_EQ(VisibleRowText(s, 6), "     3 INDEXES      REPAIR OR ITEM 1: THE THREE INDEXES REBUILT");
  EXPECT_EQ(VisibleRowText(s, 23), "PROBLEMS FOUND: 33");
  EXPECT_EQ(VisibleRowText(s, 24), "Push R to repair, any other key for menu...");

  // The whole key sequence is typed again because a new run begins at the menu, not where the last
  // one stopped.
  run.term.Type({"4", "x", "R"});  // the plan, to be confirmed
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(s, 5), "  Set each unknown status to 2 where it is read as an entry, else to 9 (deleted)");
  EXPECT_EQ(VisibleRowText(s, 6), "  Rebuild the three indexes from the data file");
  EXPECT_EQ(VisibleRowText(s, 8), "Repair now (Y/N)?");
  run.term.Type({"4", "x", "R", "N"});  // declined: nothing changes
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(s, 23), "                             Select a function:");
  EXPECT_FALSE(cat.Exists("GUNSXX01.NDX"));

  // Small letters answer both questions as well as capitals do.
  run.term.Type({"4", "x", "r", "y"});
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(s, 10), "THE REPAIR IS DONE.");
  EXPECT_EQ(VisibleRowText(s, 12), "Checked again: NOTHING IS WRONG.");
  // The menu has no item x, so the 4 starts a fresh check. With nothing to mend, row 24 no longer
  // offers R.
  run.term.Type({"x", "4"});
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(s, 23), "NOTHING IS WRONG.");
  EXPECT_EQ(VisibleRowText(s, 24), "Push any key for menu...");
}

TEST(UtilityMenu, AFailureOfTheDiskIsReportedAndTheMenuFollows) {
  // Declared before the catalogue that works through it, so that it outlives it.
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  // Seeding comes before the failure is armed, so its own writes are not counted.
  cat.Seed({Keyed("RIFLE")});
  TestRun run(cat.dos_names);
  run.term.Type({"1"});
  // The settings write of the start comes first; the second write is the
  // first new index file.
  faulty.Arm(2, ENOSPC, platform::FaultyFileSystem::kWrite);
  RunUntilKeysEnd(run);
  EXPECT_EQ(VisibleRowText(run.con.screen, 1), "AN ERROR HAS BEEN DETECTED");
  // ENOSPC from the file system is shown as error code 61 with the disk-full text.
  EXPECT_EQ(VisibleRowText(run.con.screen, 3), "ERROR CODE:  61");
  EXPECT_EQ(VisibleRowText(run.con.screen, 8), "Your disk is full.");
  // Neither the index file nor its .NEW file remains after the failed rebuild.
  EXPECT_FALSE(cat.Exists("GUNSXX01.NDX"));
  EXPECT_FALSE(cat.Exists("GUNSXX01.NEW"));

  // The same Utility can be run again after the failure and still ends normally.
  run.term.Type({"x", "9"});
  EXPECT_EQ(RunUtility(run.u), Leave::kToDos);
}

// A check that finds more problems than one page holds pages on any key;
// Esc or F10 on a page go back to the menu.
TEST(UtilityMenu, EscOnTheCheckListLeavesIt) {
  for (const char* leave : {"Esc", "F10"}) {
    TestCatalogue cat;
    std::vector<SeedEntry> seeds;
    for (int i = 0; i < 20; ++i) seeds.push_back(Keyed("RIFLE", {}, {}, 11));
    cat.Seed(seeds);
    cat.files.OpenDataFile();
    catalogue::WriteEntryCount(cat.files, 1);  // 19 entries past the count
    cat.files.CloseAll();
    TestRun run(cat.dos_names);
    // Stops on the list first, to prove that it is waiting between pages; otherwise the second run
    // could reach the menu without testing the key.
    run.term.Type({"4"});
    RunUntilKeysEnd(run);
    ASSERT_EQ(VisibleRowText(run.con.screen, 23), "Push any key for more...");
    run.term.Type({"4", leave});
    RunUntilKeysEnd(run);
    // Row 23 held the prompt for more, so the menu's prompt there shows that the list is gone.
    EXPECT_EQ(VisibleRowText(run.con.screen, 23), "                             Select a function:")
        << leave;
  }
}

}  // namespace
}  // namespace utility
