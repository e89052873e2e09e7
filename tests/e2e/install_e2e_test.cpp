// The installed program, as a user gets it from `cmake --install`: the
// armothek command starts the title in a new data folder, the catalogue
// and UTILITY hand over to each other from where they are installed, and
// UTILITY, ndxtool and the man pages are where a user looks for them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shell(std::string("'") + ARMOTHEK_CMAKE + "' --install '" + ARMOTHEK_BUILD_DIR +
                    "' --prefix '" + prefix_.path() + "' >/dev/null"),
              0);
  }
  std::string Path(const std::string& name) const { return prefix_ / name; }

  platform::TestFolder prefix_;
};

// From UTILITY's menu, item 8 to the catalogue program, and F10 there.
void ReturnToTheCatalogueAndLeave(TmuxSession& s) {
  ASSERT_TRUE(s.WaitFor("CATALOG UTILITIES"));
  s.Text("8");
  // UTILITY's menu says "Select a function:" too: the catalogue's title
  // shows that the hand-over is done and the next key reaches its menu.
  ASSERT_TRUE(s.WaitFor("A R M O T H E K")) << s.Row(1);
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(Installed, ArmothekStartsInTheDataFolderAndTheProgramsFindEachOther) {
  platform::TestFolder home;
  const std::string data = home / "collection";
  TmuxSession s(Path("bin/armothek"), home.path(), {"ARMOTHEK_DATA=" + data});
  ASSERT_TRUE(s.WaitFor("PC / MS-DOS   Version 1.00"));
  s.Text("x");
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  EXPECT_TRUE(fs::exists(data + "/GUNS.DAT"));

  s.Text("4");
  ReturnToTheCatalogueAndLeave(s);
  // Nothing is written outside the data folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.path()), fs::directory_iterator()), 1);
}

TEST_F(Installed, UtilityOnThePathReturnsToTheCatalogueBesideIt) {
  platform::TestFolder data;
  TmuxSession s(Path("bin/UTILITY"), data.path());
  ReturnToTheCatalogueAndLeave(s);
}

TEST_F(Installed, ToolsManPagesAndReadme) {
  EXPECT_EQ(Shell("'" + Path("bin/ndxtool") + "' --version >/dev/null"), 0);
  EXPECT_EQ(Shell("'" + Path("bin/UTILITY") + "' --version >/dev/null"), 0);
  for (const char* file : {"share/man/man1/armothek.1", "share/man/man1/ndxtool.1",
                           "share/doc/armothek/README.md", "share/doc/armothek/DIFFERENCES.md"}) {
    EXPECT_TRUE(fs::is_regular_file(Path(file))) << file;
  }
}

}  // namespace
}  // namespace e2e
