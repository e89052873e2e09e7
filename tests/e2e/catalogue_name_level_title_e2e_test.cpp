// The real programs in a terminal: a new catalogue name and a new level
// shown on the menu, and the title screen handing over to the catalogue.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

TEST(CatalogueNameAndLevelEndToEnd, NewNameAndAdvancedLevelOnTheMenu) {
  platform::TestFolder dir;
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("5");
  ASSERT_TRUE(s.WaitFor("Enter drive and file name to use:"));
  EXPECT_EQ(s.Row(1), "Current Filename: GUNS");
  s.Text("ARMS");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("<5> File Name [ ARMS       ]")) << s.Row(13);
  EXPECT_TRUE(std::filesystem::exists(dir / "ARMS.DAT"));

  s.Text("6");
  ASSERT_TRUE(s.WaitFor("Select One:"));
  EXPECT_EQ(s.Row(5), "Current version is: COLLECTOR");
  s.Keys({"F3"});
  ASSERT_TRUE(s.WaitFor("<6> Level [ ADVANCED     ]")) << s.Row(15);
  EXPECT_TRUE(std::filesystem::exists(dir / "ARMS.DA2"));

  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(TitleEndToEnd, KeyHandsOverToTheMainMenu) {
  platform::TestFolder dir;
  TmuxSession s("title", dir.path());
  ASSERT_TRUE(s.WaitFor("PC / MS-DOS   Version 1.00"));
  EXPECT_EQ(s.Row(6), "    █               A R M O T H E K                                        █");
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  EXPECT_EQ(s.Row(13), "                            <5> File Name [ GUNS       ]");
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
