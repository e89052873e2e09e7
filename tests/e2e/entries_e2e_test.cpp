// Entries in a real terminal at the LICENSED level: two new entries over
// the three pages, a third copied from the second with F3, one edited and
// one deleted; after leaving and starting again they are as saved.

#include <gtest/gtest.h>

#include <csignal>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

void SetLicensed(const std::string& folder) {
  platform::DosNames names(platform::HostFileSystem(), folder);
  catalogue::CatalogueFiles files(names);
  files.OpenControl();
  catalogue::WriteLevelCode(files, catalogue::LevelLicensed);
  files.CloseAll();
}

TEST(EntriesEndToEnd, MakeCopyEditDeleteAndFindThemAgain) {
  platform::TestFolder dir;
  SetLicensed(dir.path());
  {
    TmuxSession s("ARMOMAIN", dir.path());
    ASSERT_TRUE(s.WaitFor("Level [ LICENSED")) << s.Row(15);
    s.Text("1");
    ASSERT_TRUE(s.WaitFor(" INFORMATION ENTRY SCREEN ")) << s.Row(1);
    ASSERT_TRUE(s.WaitFor("ENTRY:          1"));
    s.Text("RIFLE");
    s.Keys({"Enter"});
    s.Text("BOLT");
    s.Keys({"PageDown"});
    ASSERT_TRUE(s.WaitFor("CALIBER/GAUGE"));
    s.Text("8MM");
    s.Keys({"PageDown"});
    ASSERT_TRUE(s.WaitFor("PURCH. FROM"));
    s.Text("SHOP");
    s.Keys({"F5"});
    ASSERT_TRUE(s.WaitFor("ENTRY:          2")) << s.Row(1);
    s.Text("PISTOL");
    s.Keys({"F5"});
    ASSERT_TRUE(s.WaitFor("ENTRY:          3")) << s.Row(1);
    s.Keys({"F3"});
    ASSERT_TRUE(s.WaitFor("ENTRY TO COPY:         2")) << s.Row(23);
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄PISTOL")) << s.Row(4);
    s.Keys({"F5"});
    ASSERT_TRUE(s.WaitFor("ENTRY:          4")) << s.Row(1);
    s.Keys({"F10"});
    ASSERT_TRUE(s.WaitFor("Select a function:"));

    s.Text("2");
    ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
    s.Text("1");
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄RIFLE")) << s.Row(4);
    s.Text("CARBINE");
    s.Keys({"F5"});
    ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
    s.Text("2");
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄PISTOL")) << s.Row(4);
    s.Keys({"F4"});
    ASSERT_TRUE(s.WaitFor(" ENTRY DELETED")) << s.Row(4);
    s.Keys({"F10"});
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    s.Keys({"F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Text("2");
  ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
  s.Text("1");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄CARBINE")) << s.Row(4);
  EXPECT_NE(s.Row(6).find("TYPE ◄BOLT "), std::string::npos) << s.Row(6);
  s.Keys({"PageDown"});
  ASSERT_TRUE(s.WaitFor("CALIBER/GAUGE ◄8MM")) << s.Row(8);
  s.Keys({"PageDown"});
  ASSERT_TRUE(s.WaitFor("PURCH. FROM ◄SHOP")) << s.Row(10);
  s.Keys({"PageUp", "PageUp"});
  ASSERT_TRUE(s.WaitFor("F1/2 - BWD/FWD"));
  s.Keys({"F2"});
  ASSERT_TRUE(s.WaitFor(" ENTRY DELETED")) << s.Row(4);
  s.Keys({"F2"});
  ASSERT_TRUE(s.WaitFor("ENTRY:          3")) << s.Row(1);
  EXPECT_NE(s.Row(4).find("CLASSIFICATION ◄PISTOL"), std::string::npos) << s.Row(4);
  EXPECT_EQ(s.Row(4).find("ENTRY DELETED"), std::string::npos) << s.Row(4);
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Entries saved and the program then ended by `kill`, by a hang-up, or by
// closing its window under a shell that passes no hang-up on: it ends in
// order with the usual status, and the next run knows every saved entry
// (the edit prompt opens the last one).
TEST(EntriesEndToEnd, SignalsEndInOrderAndKeepTheCount) {
  const struct {
    const char* how;
    int signal;  // 0: the window is closed
    int status;
  } kCases[] = {{"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}, {"closed window", 0, 129}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.how);
    platform::TestFolder dir;
    {
      TmuxSession s("ARMOMAIN", dir.path());
      ASSERT_TRUE(s.WaitFor("Select a function:"));
      s.Text("1");
      ASSERT_TRUE(s.WaitFor("ENTRY:          1"));
      s.Text("RIFLE");
      s.Keys({"F5"});
      ASSERT_TRUE(s.WaitFor("ENTRY:          2"));
      s.Text("PISTOL");
      s.Keys({"F5"});
      ASSERT_TRUE(s.WaitFor("ENTRY:          3"));
      if (c.signal != 0) {
        ASSERT_TRUE(s.Signal(c.signal));
      } else {
        s.CloseWindow();
      }
      EXPECT_EQ(s.WaitForExit(), c.status);
    }
    TmuxSession s("ARMOMAIN", dir.path());
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    s.Text("2");
    ASSERT_TRUE(s.WaitFor("ENTER ENTRY NUMBER TO EDIT:"));
    s.Text("2");
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitFor("CLASSIFICATION ◄PISTOL")) << s.Row(4);
    s.Keys({"F10"});
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    s.Keys({"F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace e2e
