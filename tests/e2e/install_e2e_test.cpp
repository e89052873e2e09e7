// The installed program, as a user gets it from `cmake --install`: the
// armothek command starts the title in a new data folder, the catalogue
// and UTILITY hand over to each other from where they are installed, and
// UTILITY, ndxtool and the man pages are where a user looks for them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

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

TEST_F(Installed, ToolsManPagesCompletionAndReadme) {
  EXPECT_EQ(Shell("'" + Path("bin/ndxtool") + "' --version >/dev/null"), 0);
  EXPECT_EQ(Shell("'" + Path("bin/UTILITY") + "' --version >/dev/null"), 0);
  for (const char* page : {"armothek", "title", "ARMOMAIN", "UTILITY", "ndxtool"}) {
    // man finds each page by its name in the installed tree.
    EXPECT_EQ(Shell("MANPATH='" + Path("share/man") + "' man -w " + page + " >/dev/null 2>&1"), 0) << page;
  }
  for (const char* command : {"armothek", "UTILITY", "ndxtool"}) {
    EXPECT_TRUE(fs::is_regular_file(Path("share/bash-completion/completions/") + command)) << command;
  }
  // bash-completion, where it is installed, loads UTILITY's completion from
  // the prefix's share folder when a user runs it.
  const char* loader = "/usr/share/bash-completion/bash_completion";
  if (fs::exists(loader)) {
    EXPECT_EQ(Shell("XDG_DATA_DIRS='" + Path("share") + "' bash -c 'source " + loader +
                    " && __load_completion UTILITY && complete -p UTILITY' | grep -q _armothek_UTILITY"),
              0);
  }
  // Every file the installed README points to is installed beside it.
  const std::string doc = Path("share/doc/armothek");
  std::ifstream readme(doc + "/README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  ASSERT_FALSE(text.empty());
  const std::regex link("[A-Za-z_/]+\\.md");
  int links = 0;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), link); m != std::sregex_iterator(); ++m) {
    EXPECT_TRUE(fs::is_regular_file(doc + "/" + m->str())) << m->str();
    ++links;
  }
  EXPECT_GT(links, 0);
}

// The uninstall target takes away every file the install made, and the
// package's own folders, and leaves the rest of the prefix.
TEST_F(Installed, TheUninstallTargetLeavesNothingBehind) {
  std::ofstream(Path("bin/mine")) << "a file of the user's\n";
  ASSERT_EQ(Shell(std::string("'") + ARMOTHEK_CMAKE + "' --build '" + ARMOTHEK_BUILD_DIR +
                  "' --target uninstall >/dev/null"),
            0);
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(prefix_.path())) {
    if (!e.is_directory()) left.push_back(e.path().string());
    EXPECT_EQ(fs::relative(e.path(), prefix_.path()).string().find("armothek"), std::string::npos) << e.path();
  }
  EXPECT_EQ(left, std::vector<std::string>{Path("bin/mine")});
}

}  // namespace
}  // namespace e2e
