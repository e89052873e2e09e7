// The programs as a user starts them from a shell: --help, --version and
// arguments they do not take are answered without touching a file or the
// screen, out of a terminal and in one; a terminal that cannot place the
// cursor ends them with one line and status 1 before any file is made;
// Ctrl-Z stops the catalogue with the terminal given back, and continuing
// draws its whole screen again.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/case_name.h"
#include "platform/test_folder.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

bool IsEmpty(const platform::TestFolder& dir) {
  return std::filesystem::is_empty(dir.path());
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps spaces and shell characters literal; s must not contain a single quote, which would end
// the quoting.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A status of -1 means that the command did not exit normally, for example because a signal ended
// the shell.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program with its standard streams away from any terminal.
Outcome RunAway(const std::string& program, const std::vector<std::string>& args,
                const std::string& folder) {
  // The captured output goes to a folder of its own, so that the program's folder can still be
  // checked for being empty.
  platform::TestFolder streams;
  std::string cmd = "cd " + Quote(folder) + " && " + Quote(BinFolder() + "/" + program);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " </dev/null >" + Quote(streams / "out") + " 2>" + Quote(streams / "err");
  const int raw = std::system(cmd.c_str());
  // std::system returns a wait status, from which the exit code has to be extracted. Both files
  // are read while the result is built, before the streams folder is removed on return.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(streams / "out"), ReadAll(streams / "err")};
}

struct ArgumentCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int status;
  bool on_stdout;       // the answer's stream; the other one stays empty
  std::string begins;   // what the answer begins with
};

// The newline is part of the expected text, so the prefix check also fails when something follows
// the version on its line.
std::string Version(const std::string& program) {
  return program + " " + ARMOTHEK_VERSION + "\n";
}

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the struct's raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ArgumentsTest : public testing::TestWithParam<ArgumentCase> {};

// Each case starts in a fresh, empty folder, so a file the program left there would show in the
// last check.
TEST_P(ArgumentsTest, AnswerWithoutTouchingAFile) {
  const ArgumentCase& c = GetParam();
  platform::TestFolder dir;
  const Outcome o = RunAway(c.program, c.args, dir.path());
  EXPECT_EQ(o.status, c.status);
  const std::string& answer = c.on_stdout ? o.out : o.err;
  // Compares only the first begins.size() characters, so "usage: ARMOMAIN" accepts whatever help
  // follows it. An answer shorter than that is compared whole and fails.
  EXPECT_EQ(answer.substr(0, c.begins.size()), c.begins) << answer;
  EXPECT_EQ(c.on_stdout ? o.err : o.out, "");
  EXPECT_TRUE(IsEmpty(dir));
}

// Answers that were asked for come on stdout with status 0; refused arguments are reported on
// stderr with status 2.
INSTANTIATE_TEST_SUITE_P(
    Programs, ArgumentsTest,
    testing::Values(
        ArgumentCase{"title_help", "title", {"--help"}, 0, true, "usage: title [--read-only | --help | --version]\n\n"},
        ArgumentCase{"armomain_help", "ARMOMAIN", {"--help"}, 0, true, "usage: ARMOMAIN"},
        ArgumentCase{"utility_help", "UTILITY", {"--help"}, 0, true, "usage: UTILITY"},
        ArgumentCase{"ndxtool_help", "ndxtool", {"--help"}, 0, true, "usage: ndxtool"},
        ArgumentCase{"title_version", "title", {"--version"}, 0, true, Version("title")},
        ArgumentCase{"armomain_version", "ARMOMAIN", {"--version"}, 0, true, Version("ARMOMAIN")},
        ArgumentCase{"utility_version", "UTILITY", {"--version"}, 0, true, Version("UTILITY")},
        ArgumentCase{"ndxtool_version", "ndxtool", {"--version"}, 0, true, Version("ndxtool")},
        ArgumentCase{"title_bad", "title", {"-x"}, 2, false,
                     "title: unknown argument: -x\nTry 'title --help' for more information.\n"},
        ArgumentCase{"armomain_two", "ARMOMAIN", {"--help", "GUNS"}, 2, false,
                     "ARMOMAIN: --help takes no other arguments\nTry 'ARMOMAIN --help' for more information.\n"},
        ArgumentCase{"utility_bad", "UTILITY", {"frobnicate"}, 2, false, "UTILITY: "},
        ArgumentCase{"ndxtool_bad", "ndxtool", {"frobnicate", "A.NDX"}, 2, false,
                     "ndxtool: unknown command: frobnicate\nTry 'ndxtool --help' for more information.\n"},
        ArgumentCase{"armothek_help", "armothek", {"--help"}, 0, true, "usage: armothek"},
        ArgumentCase{"armothek_version", "armothek", {"--version"}, 0, true, Version("armothek")},
        ArgumentCase{"armothek_bad", "armothek", {"--data"}, 2, false,
                     "armothek: unknown argument: --data\nTry 'armothek --help' for more information.\n"}),
    platform::CaseName());

struct TerminalCase {
  const char* name;
  const char* program;
  std::vector<std::string> env;
  std::vector<std::string> args;
  int status;
  std::string shown;  // a text on the terminal
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class InATerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(InATerminalTest, TouchesNoFile) {
  const TerminalCase& c = GetParam();
  platform::TestFolder dir;
  TmuxSession s(c.program, dir.path(), c.env, c.args);
  // The exit is awaited first, so a program that opens its menu and waits for a key fails here.
  // The text must then still be on the terminal.
  EXPECT_EQ(s.WaitForExit(), c.status);
  EXPECT_TRUE(s.WaitFor(c.shown)) << s.Row(1);
  EXPECT_TRUE(IsEmpty(dir));
}

// Here an unusable terminal gives status 1, unlike the 2 for bad arguments. "TERM=" sets the
// variable to an empty value, which has to be reported like an unset one.
INSTANTIATE_TEST_SUITE_P(
    Programs, InATerminalTest,
    testing::Values(
        TerminalCase{"title_help", "title", {}, {"--help"}, 0, "usage: title"},
        TerminalCase{"armomain_help", "ARMOMAIN", {}, {"--help"}, 0, "130 after Ctrl-C"},
        TerminalCase{"utility_version", "UTILITY", {}, {"--version"}, 0, "UTILITY "},
        TerminalCase{"title_dumb", "title", {"TERM=dumb"}, {}, 1,
                     "title: the terminal type 'dumb' cannot place the cursor"},
        TerminalCase{"armomain_dumb", "ARMOMAIN", {"TERM=dumb"}, {}, 1,
                     "ARMOMAIN: the terminal type 'dumb' cannot place the cursor"},
        TerminalCase{"utility_unknown", "UTILITY", {"TERM=no-such-terminal"}, {}, 1,
                     "UTILITY: unknown terminal type 'no-such-terminal'"},
        TerminalCase{"armomain_no_term", "ARMOMAIN", {"TERM="}, {}, 1,
                     "ARMOMAIN: TERM is not set"}),
    platform::CaseName());

// The stat line has the form "42 (bash) S 1 ...". The name may itself contain spaces or brackets,
// so the last ')' is searched for; here it is at index 8 and the state letter at 10. A missing
// file or a short line gives '?'.
char ProcessState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// Polls up to 300 times at 20 ms, so it gives up after about six seconds.
bool WaitForState(int pid, char state) {
  for (int i = 0; i < 300; ++i) {
    if (ProcessState(pid) == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Reads the first number from the kernel's list of the main thread's children; 0 means that there
// is none or that the list could not be read.
int FirstChild(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  int child = 0;
  in >> child;
  return child;
}

// As a user does it: the catalogue started from an interactive shell with
// job control, Ctrl-Z, then fg.
TEST(SuspendEndToEnd, CtrlZGivesTheTerminalBackAndFgRedrawsIt) {
  platform::TestFolder dir;
  // The fixed prompt and the skipped startup files make the shell's screen predictable; -i turns
  // on the job control that Ctrl-Z and fg need.
  TmuxSession s("/bin/bash", dir.path(), {"PS1=$ "}, {"--norc", "--noprofile", "-i"});
  ASSERT_TRUE(s.WaitFor("$"));
  s.Text(BinFolder() + "/ARMOMAIN");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  // The session's own program is bash, so the catalogue is its child. Asking only once the menu
  // shows ensures that it has been started.
  const int pid = FirstChild(s.ProgramPid());
  ASSERT_GT(pid, 0);

  s.Keys({"C-z"});
  // 'T' is the kernel's letter for a stopped process.
  ASSERT_TRUE(WaitForState(pid, 'T'));
  ASSERT_TRUE(s.WaitFor("Stopped"));
  // The menu must be gone from the terminal while the process is stopped. This also makes the
  // later wait after fg meaningful, as it cannot match a menu left over from before.
  EXPECT_FALSE(s.WaitFor("Select a function:", std::chrono::milliseconds(100)));

  s.Text("echo said-while-stopped");
  s.Keys({"Enter"});
  // The "$ " in front ties the match to the typed command line rather than to the line echo
  // prints.
  ASSERT_TRUE(s.WaitFor("$ echo said-while-stopped"));
  s.Text("fg");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  EXPECT_NE(s.Row(1).find("A R M O T H E K"), std::string::npos) << s.Row(1);
  // Rows count from 1, so this is the bottom line of the 25-row screen: together with row 1 it
  // shows that the redraw covered the screen from top to bottom.
  EXPECT_EQ(s.Row(25), " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS");
  // The keyboard works as before: F10 leaves.
  s.Keys({"F10"});
  ASSERT_TRUE(s.WaitFor("A R M O T H E K   Finished"));
  // What the shell printed during the stop is still there, and the last
  // words follow it.
  const std::vector<std::string> rows = s.Screen();
  // Gives the 0-based index of the first row containing the text, or -1 when no row does, so a
  // result of 0 or more means that it is present.
  const auto row_of = [&](const std::string& text) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
    }
    return -1;
  };
  EXPECT_GE(row_of("Stopped"), 0);
  EXPECT_GE(row_of("said-while-stopped"), 0);
  // The closing words must stand below the typed fg, not over what the shell had printed earlier.
  EXPECT_GT(row_of("A R M O T H E K   Finished"), row_of("$ fg"));
  s.Text("exit");
  s.Keys({"Enter"});
  // A plain exit returns the status of the last command, here the fg that waited for the
  // catalogue, so 0 also shows that the catalogue itself ended with 0.
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
