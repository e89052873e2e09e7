// The real ARMOMAIN in a terminal: start on an empty folder, read the menu,
// move the highlight, leave with F10.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

// Starts the program in a fresh folder, waits for the menu prompt so that the key sent next
// reaches the menu, and checks the exit status. F10 must give 0 and leave the settings and data
// files behind; Ctrl-C must give 130, which is 128 plus SIGINT's 2.
TEST(MainMenuEndToEnd, StartsShowsTheMenuAndLeavesWithF10) {
  platform::TestFolder dir;
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  std::vector<std::string> rows = s.Screen();
  // Screen() counts rows from 0 while Row() counts from 1: rows[24] here is Row(25) in the other
  // tests.
  EXPECT_EQ(rows[0], "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ A R M O T H E K ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓");
  EXPECT_EQ(rows[4], "                            <1> Make New Entries");
  EXPECT_EQ(rows[12], "                            <5> File Name [ GUNS       ]");
  EXPECT_EQ(rows[14], "                            <6> Level [ COLLECTOR    ]");
  EXPECT_EQ(rows[24], " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS");

  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(s.WaitFor("A R M O T H E K   Finished"));
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNCAT.KSV"));
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNS.DAT"));
}

TEST(MainMenuEndToEnd, CtrlCEndsInOrder) {
  platform::TestFolder dir;
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"C-c"});
  EXPECT_EQ(s.WaitForExit(), 130);
}

}  // namespace
}  // namespace e2e
