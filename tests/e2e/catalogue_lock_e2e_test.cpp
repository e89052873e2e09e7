// One writer per catalogue, with real processes in real terminals: a second
// catalogue program, UTILITY and ndxtool are refused while a catalogue
// program works on the catalogue, also once its lock file is gone, the
// hand-over to UTILITY and back keeps the lock, and another catalogue in
// the same folder stays free.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

// The process number the holder wrote into the lock file.
std::string Holder(const platform::TestFolder& dir) {
  const std::string text = FileText(dir / "GUNSXX.LCK");
  return text.substr(0, text.find(' '));
}

// The name the kernel has for a running process ("ARMOMAIN", "UTILITY").
std::string ProgramOf(const std::string& pid) { return FileText("/proc/" + pid + "/comm"); }

// Runs a shell command line in the folder; its exit status.
int RunIn(const platform::TestFolder& dir, const std::string& line) {
  const int status = std::system(("cd '" + dir.path() + "' && " + line).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs ndxtool in the folder with one entry on its input; its exit status.
int Ndxtool(const platform::TestFolder& dir, const std::string& command) {
  return RunIn(dir, "printf 'RIFLE\\t1\\n' | '" + BinFolder() + "/ndxtool' " + command +
                        " GUNSXX01.NDX 2>ndxtool.err >/dev/null");
}

// Runs a UTILITY command in the folder; its exit status, its errors in
// utility.err.
int Utility(const platform::TestFolder& dir, const std::string& command) {
  return RunIn(dir, "'" + BinFolder() + "/UTILITY' " + command + " 2>utility.err >/dev/null");
}

TEST(CatalogueLockEndToEnd, ASecondProgramOnACatalogueInUseIsRefused) {
  platform::TestFolder dir;
  ASSERT_EQ(Ndxtool(dir, "create"), 0);
  TmuxSession first("ARMOMAIN", dir.path());
  ASSERT_TRUE(first.WaitFor("Select a function:")) << first.Row(1);
  const std::string holder = Holder(dir);
  EXPECT_EQ(ProgramOf(holder), "ARMOMAIN");

  TmuxSession second("ARMOMAIN", dir.path());
  ASSERT_TRUE(second.WaitFor("CATALOG IN USE.")) << second.Row(1);
  EXPECT_EQ(second.Row(3), "THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " + holder + ").");

  TmuxSession utility("UTILITY", dir.path());
  ASSERT_TRUE(utility.WaitFor("CATALOG IN USE.")) << utility.Row(1);
  EXPECT_EQ(utility.Row(5), "THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " + holder + ").");
  utility.Keys({"Escape"});
  EXPECT_EQ(utility.WaitForExit(), 0);

  EXPECT_EQ(Ndxtool(dir, "insert"), 1);
  EXPECT_EQ(FileText(dir / "ndxtool.err"),
            "ndxtool insert: GUNSXX01.NDX: its catalogue is in use by another program (process " + holder + ")");

  // Another catalogue in the same folder is free.
  second.Keys({"F1"});
  ASSERT_TRUE(second.WaitFor("Enter drive and file name to use:"));
  second.Text("ARMS");
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitFor("Select a function:")) << second.Row(1);
  EXPECT_EQ(second.Row(13), "                            <5> File Name [ ARMS       ]");

  first.Keys({"F10"});
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(Ndxtool(dir, "insert"), 0);
  second.Keys({"F10"});
  EXPECT_EQ(second.WaitForExit(), 0);
}

TEST(CatalogueLockEndToEnd, NoWayOfLosingTheLockFileLetsASecondProgramIn) {
  platform::TestFolder dir;
  ASSERT_EQ(Ndxtool(dir, "create"), 0);
  TmuxSession first("ARMOMAIN", dir.path());
  ASSERT_TRUE(first.WaitFor("Select a function:")) << first.Row(1);
  const std::string holder = Holder(dir);
  const std::string in_use = "THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " + holder + ").";

  const struct {
    const char* how;
    std::function<void()> lose;
  } ways[] = {
      {"removed", [&] { std::filesystem::remove(dir / "GUNSXX.LCK"); }},
      {"renamed", [&] { std::filesystem::rename(dir / "GUNSXX.LCK", dir / "OLD.LCK"); }},
      {"replaced",
       [&] {
         std::ofstream(dir / "NEW.LCK") << "1\n";
         std::filesystem::rename(dir / "NEW.LCK", dir / "GUNSXX.LCK");
       }},
  };
  for (const auto& way : ways) {
    way.lose();
    EXPECT_EQ(Utility(dir, "rebuild"), 1) << way.how;
    EXPECT_EQ(FileText(dir / "utility.err"), "UTILITY rebuild: CATALOG IN USE.") << way.how;
    EXPECT_EQ(Ndxtool(dir, "insert"), 1) << way.how;
    TmuxSession second("ARMOMAIN", dir.path());
    ASSERT_TRUE(second.WaitFor("CATALOG IN USE.")) << way.how << second.Row(1);
    EXPECT_EQ(second.Row(3), in_use) << way.how;
    second.Keys({"Escape"});
    EXPECT_EQ(second.WaitForExit(), 0) << way.how;

    // The holder's next write (F1 stores the colours) puts its lock file back.
    first.Keys({"F1"});
    ASSERT_TRUE(first.WaitFor("Select a function:"));
    for (int i = 0; i < 100 && Holder(dir) != holder; ++i) ::usleep(20'000);
    EXPECT_EQ(Holder(dir), holder) << way.how;
  }
  first.Keys({"F10"});
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(Utility(dir, "rebuild"), 0);
}

TEST(CatalogueLockEndToEnd, TheHandOverToUtilityAndBackKeepsTheLock) {
  platform::TestFolder dir;
  ASSERT_EQ(Ndxtool(dir, "create"), 0);
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(1);
  const std::string holder = Holder(dir);

  s.Text("4");
  ASSERT_TRUE(s.WaitFor("CATALOG UTILITIES")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:")) << s.Row(3);
  EXPECT_EQ(ProgramOf(holder), "UTILITY");  // the same process, the lock passed on
  EXPECT_EQ(Holder(dir), holder);
  EXPECT_EQ(Ndxtool(dir, "insert"), 1);
  TmuxSession second("ARMOMAIN", dir.path());
  ASSERT_TRUE(second.WaitFor("CATALOG IN USE.")) << second.Row(1);

  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("A R M O T H E K")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  EXPECT_EQ(ProgramOf(holder), "ARMOMAIN");
  EXPECT_EQ(Ndxtool(dir, "insert"), 1);
  second.Keys({"F5"});
  ASSERT_TRUE(second.WaitFor("CATALOG IN USE."));

  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
  second.Keys({"F5"});
  EXPECT_TRUE(second.WaitFor("Select a function:")) << second.Row(1);
  second.Keys({"F10"});
  EXPECT_EQ(second.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
