// Keys typed while the program works wait in the keyboard; each poll that
// drops or tests a key takes the next of them, so that keys typed ahead
// end where the program's own steps put them: the discards after a save,
// a load, a level choice, a colour change and the way back to the menu,
// and the load's test for Esc.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/search/search_test_support.h"
#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

struct Program : TestProgram {
  explicit Program(int entries = 7) : TestProgram(FixtureOptions().Entries(entries, SeedEntry)) {}

  // Answers the screens with `answered`, then types `ahead` all at once
  // when the program next waits, and runs until it waits with nothing left.
  std::optional<Next> Run(std::initializer_list<std::string_view> answered,
                          std::initializer_list<std::string_view> ahead) {
    StartToMenu();
    keys.Type(answered);
    const std::vector<std::string_view> typed(ahead);
    keys.Then([this, typed] {
      for (std::string_view k : typed) term.Type({k});
    });
    return RunWith({});
  }

  bool MenuWaits() const {
    return Row(18) == "                             Select a function:" &&
           Row(5) == "                            <1> Make New Entries";
  }
};

// The load takes the second F2 and the start of the entry screen the third.
TEST(TypedAhead, FourF2WhileBrowsingGoOnByTwo) {
  Program p;
  ASSERT_EQ(p.Run({"2", "1", "Enter"}, {"F2", "F2", "F2", "F2"}), std::nullopt);
  EXPECT_EQ(p.cat.state.current_entry_no, 3);
  EXPECT_EQ(p.Bytes(1).substr(59, 18), " ENTRY:          3");
}

// The save drops two keys; the third is the next entry's first.
TEST(TypedAhead, TheSaveDropsTwoKeys) {
  Program p;
  ASSERT_EQ(p.Run({"1", "A"}, {"F5", "X", "Y", "Z"}), std::nullopt);
  EXPECT_EQ(ReadEntryRecord(p.cat.files, 8).classification, Padded("A", EntryField::Classification));
  EXPECT_EQ(p.cat.state.current_entry_no, 9);
  EXPECT_EQ(p.Bytes(4).substr(16, 3), "Z\xb1\xb1");
}

// F10 leaves the entry screen, which drops its Enter; the settings step
// of the start-up pass drops the key after it.
TEST(TypedAhead, AKeyAfterF10NeverReachesTheMenu) {
  Program p;
  ASSERT_EQ(p.Run({"1"}, {"F10", "2"}), std::nullopt);
  EXPECT_TRUE(p.MenuWaits()) << p.Page();
}

TEST(TypedAhead, AKeyAfterTheColourToggleNeverReachesTheMenu) {
  Program p;
  ASSERT_EQ(p.Run({}, {"F1", "x", "2"}), std::nullopt);
  EXPECT_EQ(p.cat.screen.ForeColor(), 15);
  EXPECT_TRUE(p.MenuWaits()) << p.Page();
}

TEST(TypedAhead, AKeyAfterTheLevelChoiceIsDropped) {
  Program p;
  ASSERT_EQ(p.Run({"6"}, {"F3", "1"}), std::nullopt);
  EXPECT_EQ(p.cat.state.level_code, LevelAdvanced);
  EXPECT_TRUE(p.MenuWaits()) << p.Page();
}

// The level chosen opens a detail file that cannot be opened: the key
// typed after F3, Esc too, is dropped by the level screen, and the error
// report waits for its own.
TEST(TypedAhead, TheErrorReportWaitsWhateverWasTypedAfterTheLevel) {
  for (std::string_view after : {"x", "Esc"}) {
    SCOPED_TRACE(after);
    Program p(0);
    std::filesystem::create_directory(p.dir / "GUNS.DA2");
    ASSERT_EQ(p.Run({"6"}, {"F3", after}), std::nullopt);
    EXPECT_EQ(p.Row(3), "ERROR CODE:  75");
    EXPECT_EQ(p.Row(10), "Push any key to change filename...");
  }
}

// Esc typed ahead of the load abandons it: the start-up pass from its
// beginning, which ends single-page mode.
TEST(TypedAhead, EscAheadOfALoadEndsSinglePageMode) {
  Program p;
  ASSERT_EQ(p.Run({"F6", "2", "1", "Enter"}, {"F2", "Esc"}), std::nullopt);
  EXPECT_FALSE(p.cat.display.single_page);
  EXPECT_TRUE(p.MenuWaits()) << p.Page();
  EXPECT_EQ(p.Bytes(1).substr(1, 1), "\xb2");
}

// F4 loads the entry again: its poll and the discard after it take two
// keys, and the third is typed into the entry.
TEST(TypedAhead, TheDeleteMarkDropsTwoKeys) {
  Program p;
  ASSERT_EQ(p.Run({"2", "1", "Enter"}, {"F4", "a", "b", "c"}), std::nullopt);
  EXPECT_EQ(ReadEntryRecord(p.cat.files, 1).status, StatusDeleted);
  EXPECT_EQ(p.Bytes(4).substr(16, 2), "cH");
}

// The copy loads the entry to copy: the same two keys are dropped.
TEST(TypedAhead, TheCopyDropsTwoKeys) {
  Program p;
  ASSERT_EQ(p.Run({"1"}, {"F3", "Enter", "a", "b", "c"}), std::nullopt);
  EXPECT_EQ(p.Bytes(4).substr(16, 2), "cH");  // entry 7's SHOTGUN, typed over
}

// The search polls once as it starts: Esc there goes back to the menu.
TEST(TypedAhead, EscAheadOfTheSearchGoesBackToTheMenu) {
  Program p;
  ASSERT_EQ(p.Run({"3", "RIFLE"}, {"F6", "Esc"}), std::nullopt);
  EXPECT_TRUE(p.MenuWaits()) << p.Page();
}

}  // namespace
}  // namespace catalogue
