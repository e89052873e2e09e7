// The set-up scripts as a new user meets them: a missing package is
// installed with apt-get when the script runs as root on Debian, and named
// with the command to type otherwise; the armothek command names a data
// folder it cannot make, and without HOME finds the user's home in the
// password database. Packages are reported missing through the scripts'
// test seam, never uninstalled.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/test_folder.h"

namespace e2e {
namespace {

constexpr uid_t kNobody = 65534;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` (a shell command line) with its output caught.
Outcome RunShell(const std::string& command) {
  platform::TestFolder streams;
  const std::string line = command + " </dev/null >'" + (streams / "out") + "' 2>'" +
                           (streams / "err") + "'";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(streams / "out"), ReadAll(streams / "err")};
}

// Runs `command` on a terminal of its own (a pty made by script(1)); what
// it wrote there, both streams together, with the terminal's CR LF line
// ends as LF.
Outcome RunInTerminal(const std::string& command) {
  std::string quoted;
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  Outcome o = RunShell("TERM=xterm script -qec '" + quoted + "' /dev/null");
  std::string text;
  for (char c : o.out) {
    if (c != '\r') text += c;
  }
  o.out = text;
  return o;
}

// The command line run as an ordinary user: as nobody when the test runs as
// root.
std::string AsUser(const std::string& command) {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + command : command;
}

const std::string kSource = ARMOTHEK_SOURCE_DIR;
const std::string kWrapper = std::string(ARMOTHEK_BUILD_DIR) + "/bin/armothek";

// Copies the scripts into `dir`, made readable for every user: the source
// and build folders may be closed to the ordinary user the test runs them
// as.
void CopyForUser(const platform::TestFolder& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "setup");
  fs::copy_file(kSource + "/armothek", dir / "armothek");
  fs::copy_file(kSource + "/setup/needs.bash", dir / "setup/needs.bash");
  fs::copy_file(kSource + "/setup/armothek.in", dir / "setup/armothek.in");
  fs::copy_file(kSource + "/CMakeLists.txt", dir / "CMakeLists.txt");
  fs::copy_file(kWrapper, dir / "wrapper");
  for (const char* path : {"", "/setup"}) {
    fs::permissions(dir.path() + path, fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
  }
}

TEST(SetUpScripts, AsRootOnDebianInstallsWhatIsMissingWithAptGet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  platform::TestFolder dir;
  const std::string apt = dir / "apt-get";
  {
    std::ofstream stub(apt);
    stub << "#!/bin/sh\necho \"$@\" >> '" << (dir / "calls") << "'\n";
  }
  ASSERT_EQ(::chmod(apt.c_str(), 0755), 0);
  const Outcome o = RunShell("ARMOTHEK_PRETEND_MISSING='libgtest-dev tmux' ARMOTHEK_APT_GET='" + apt +
                        "' '" + kSource + "/run-tests'");
  EXPECT_EQ(o.out, "run-tests: installing the missing packages with apt-get: libgtest-dev tmux\n");
  EXPECT_EQ(ReadAll(dir / "calls"), "update -qq\ninstall -y -qq libgtest-dev tmux\n");
  // The stub installed nothing, and the script says so instead of building.
  EXPECT_EQ(o.err, "run-tests: still missing after apt-get: libgtest-dev tmux\n");
  EXPECT_EQ(o.status, 1);
}

TEST(SetUpScripts, AsAUserNamesTheCommandToRunAndStops) {
  platform::TestFolder dir;
  CopyForUser(dir);
  const Outcome o =
      RunShell(AsUser("env ARMOTHEK_PRETEND_MISSING=libncurses-dev '" + (dir / "armothek") + "'"));
  EXPECT_EQ(o.err,
            "armothek: missing packages: libncurses-dev\n"
            "armothek: install them with:  sudo apt-get install libncurses-dev\n");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.status, 1);
}

// --help and --version answer at once: nothing is checked or built first.
TEST(SetUpScripts, HelpAndVersionAnswerBeforeAnythingIsBuilt) {
  platform::TestFolder dir;
  CopyForUser(dir);
  const std::string run = "env ARMOTHEK_PRETEND_MISSING='cmake g++' '" + (dir / "armothek") + "'";
  const Outcome version = RunShell(AsUser(run + " --version"));
  EXPECT_EQ(version.out, "armothek " + std::string(ARMOTHEK_VERSION) + "\n");
  EXPECT_EQ(version.status, 0);
  const Outcome help = RunShell(AsUser(run + " --help"));
  EXPECT_TRUE(help.out.starts_with("usage: armothek [--read-only | --help | --version]\n")) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "build-run"));
}

TEST(SetUpScripts, ADataFolderThatCannotBeMadeIsNamed) {
  const Outcome o = RunInTerminal("ARMOTHEK_DATA=/proc/armothek '" + kWrapper + "'");
  EXPECT_EQ(o.out, "armothek: cannot make the data folder /proc/armothek\n");
  EXPECT_EQ(o.status, 1);
}

// A terminal the programs cannot use is refused before the data folder is
// made.
TEST(SetUpScripts, NothingIsMadeForATerminalThatCannotBeUsed) {
  platform::TestFolder dir;
  const std::string start = "ARMOTHEK_DATA='" + (dir / "data") + "' '" + kWrapper + "'";
  const Outcome none = RunShell(start);
  EXPECT_EQ(none.err, "armothek: standard input and output must be a terminal\n");
  EXPECT_EQ(none.status, 1);
  const Outcome dumb = RunInTerminal("TERM=dumb " + start);
  EXPECT_EQ(dumb.out, "armothek: the terminal type 'dumb' cannot place the cursor\n");
  EXPECT_EQ(dumb.status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SetUpScripts, WithoutHomeTheHomeComesFromThePasswordDatabase) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user whose home is known";
  const passwd* nobody = ::getpwuid(kNobody);
  ASSERT_NE(nobody, nullptr);
  const std::string home = nobody->pw_dir;
  if (::access(home.c_str(), F_OK) == 0) GTEST_SKIP() << "nobody's home exists here";
  platform::TestFolder dir;
  CopyForUser(dir);
  const Outcome o =
      RunInTerminal(AsUser("env -u HOME -u XDG_DATA_HOME -u ARMOTHEK_DATA '" + (dir / "wrapper") + "'"));
  EXPECT_EQ(o.out, "armothek: cannot make the data folder " + home + "/.local/share/armothek\n");
  EXPECT_EQ(o.status, 1);
}

}  // namespace
}  // namespace e2e
