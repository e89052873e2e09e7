// Keys typed while the catalogue program works, in a real terminal: the
// program is stopped, the keys are sent, and it is continued, so that they
// all wait in the terminal when it goes on, as keys typed during a long
// save or load do. Each poll that drops or tests a key must take the next
// of them, even one that comes microseconds after the poll before.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_folder.h"
#include "tests/e2e/seed_entries.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

// Entries 1 to 7 at the COLLECTOR level, classified ENTRY 1 to ENTRY 7.
void SeedSevenEntries(const std::string& folder) {
  std::vector<catalogue::CatalogueEntry> entries;
  for (int n = 1; n <= 7; ++n) entries.push_back(StoredEntry("ENTRY " + std::to_string(n)));
  SeedEntries(folder, entries);
}

// From the main menu to entry 1 open for editing.
void OpenEntryOne(TmuxSession& s) {
  s.Text("2");
  ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
  s.Text("1");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("◄ENTRY 1")) << s.Row(4);
}

// The program stopped while the keys are sent, then continued.
void TypeWhileStopped(TmuxSession& s, const std::vector<std::string>& keys) {
  ASSERT_TRUE(s.Signal(SIGSTOP));
  s.Keys(keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(s.Signal(SIGCONT));
}

// Long enough for the program to act on every key it was given.
void LetItWork() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

struct TypedAheadEndToEnd : ::testing::Test {
  void SetUp() override { SeedSevenEntries(dir.path()); }
  platform::TestFolder dir;
};

TEST_F(TypedAheadEndToEnd, TheLoadAndTheScreenStartEachTakeAnF2) {
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  OpenEntryOne(s);
  TypeWhileStopped(s, {"F2", "F2", "F2", "F2"});
  ASSERT_TRUE(s.WaitFor("◄ENTRY 3")) << s.Row(4);
  LetItWork();
  EXPECT_NE(s.Row(4).find("◄ENTRY 3"), std::string::npos) << s.Row(4);
}

TEST_F(TypedAheadEndToEnd, TheSaveDropsTwoKeysAndF10ItsEnterAndOneMore) {
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("1");
  ASSERT_TRUE(s.WaitFor("ENTRY:          8")) << s.Row(1);
  s.Text("A");
  TypeWhileStopped(s, {"F5", "X", "Y", "Z"});
  ASSERT_TRUE(s.WaitFor("ENTRY:          9")) << s.Row(1);
  LetItWork();
  EXPECT_NE(s.Row(4).find("◄Z▒"), std::string::npos) << s.Row(4);

  TypeWhileStopped(s, {"F10", "2"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  LetItWork();
  EXPECT_NE(s.Row(7).find("<2> Edit An Existing Entry"), std::string::npos) << s.Row(6);
  EXPECT_EQ(s.Row(6), "");
}

TEST_F(TypedAheadEndToEnd, TheLevelChoiceDropsTheKeyAfterIt) {
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("6");
  ASSERT_TRUE(s.WaitFor("Select One:"));
  TypeWhileStopped(s, {"F3", "1"});
  ASSERT_TRUE(s.WaitFor("Level [ ADVANCED"));
  LetItWork();
  EXPECT_NE(s.Row(18).find("Select a function:"), std::string::npos) << s.Row(1);
}

// The level chosen opens a detail file that cannot be opened; the key after
// F3, Esc too, belongs to the level screen, and the error report waits. Esc
// there ends the program, with status 0 as its help says.
TEST(TypedAheadErrorEndToEnd, TheErrorReportWaitsWhateverFollowedTheLevel) {
  for (const char* after : {"x", "Escape"}) {
    SCOPED_TRACE(after);
    platform::TestFolder dir;
    std::filesystem::create_directory(std::filesystem::path(dir.path()) / "GUNS.DA2");
    TmuxSession s("ARMOMAIN", dir.path());
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    s.Text("6");
    ASSERT_TRUE(s.WaitFor("Select One:"));
    TypeWhileStopped(s, {"F3", after});
    ASSERT_TRUE(s.WaitFor("ERROR CODE:  75"));
    LetItWork();
    EXPECT_EQ(s.Row(10), "Push any key to change filename...");
    EXPECT_EQ(s.WaitForExit(std::chrono::milliseconds(0)), -1);
    s.Keys({"Escape"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Esc typed ahead of a load abandons it for the start-up pass from its
// beginning, which ends single-page mode.
TEST_F(TypedAheadEndToEnd, EscAheadOfALoadEndsSinglePageMode) {
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F6"});
  ASSERT_TRUE(s.WaitFor("░▓▓▓"));
  OpenEntryOne(s);
  TypeWhileStopped(s, {"F2", "Escape"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  LetItWork();
  EXPECT_EQ(s.Row(1).rfind("▓▓▓", 0), 0u) << s.Row(1);
}

}  // namespace
}  // namespace e2e
