// The catalogue in terminals as users set them up: a Latin-1 locale (the
// screen drawn and the keys read in its character set), NO_COLOR, and a
// window too small for the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_folder.h"
#include "platform/test_locale.h"
#include "tests/e2e/tmux_session.h"

namespace e2e {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TerminalEndToEnd, ALatin1TerminalGetsItsCharacterSetBothWays) {
  platform::TestFolder locale_dir;
  const platform::TestLocale latin1 = platform::MakeLatin1Locale(locale_dir);
  if (!latin1.problem.empty()) GTEST_SKIP() << latin1.problem;
  platform::TestFolder dir;
  {
    TmuxSession s("ARMOMAIN", dir.path(), {"LOCPATH=" + latin1.locpath, "LC_ALL=" + latin1.name});
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    // The title bars' ▓, which Latin-1 lacks, come through the terminal's
    // line-drawing set (shift out, the checker board's letter, shift in),
    // not as UTF-8 bytes.
    const std::string title = s.RowWithAttributes(1);
    EXPECT_NE(title.find("\x0e" "aaaa"), std::string::npos) << title;
    EXPECT_EQ(title.find("\xe2\x96\x93"), std::string::npos) << title;

    s.Text("1");
    ASSERT_TRUE(s.WaitFor(" INFORMATION ENTRY SCREEN "));
    s.Text("f");
    s.Bytes("f6");  // ö in Latin-1
    s.Text("r");
    s.Bytes("a4");  // ¤, which CP437 lacks: a bell, nothing typed
    s.Keys({"F5"});
    ASSERT_TRUE(s.WaitFor("ENTRY:          2")) << s.Row(1);
    s.Keys({"F10"});
    ASSERT_TRUE(s.WaitFor("Select a function:"));
    s.Keys({"F10"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  const std::string data = ReadAll(dir / "GUNS.DAT");
  EXPECT_NE(data.find("f\x94r "), std::string::npos);  // CP437's ö
}

TEST(TerminalEndToEnd, NoColorDrawsTheMonochromeScreen) {
  platform::TestFolder dir;
  TmuxSession s("ARMOMAIN", dir.path(), {"NO_COLOR=1"});
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  const std::string hints = s.RowWithAttributes(25);
  EXPECT_NE(hints.find("\x1b[7m F1 - TOGGLE COLOR "), std::string::npos) << hints;
  // No colour at all: only the terminal's own colours (39, 49).
  EXPECT_FALSE(std::regex_search(hints, std::regex("\x1b\\[(3|4|9|10)[0-8]"))) << hints;
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(TerminalEndToEnd, TheTooSmallMessageIsReadWholeInANarrowWindow) {
  platform::TestFolder dir;
  TmuxSession s("ARMOMAIN", dir.path());
  ASSERT_TRUE(s.WaitFor("Select a function:"));
  s.Resize(24, 10);
  ASSERT_TRUE(s.WaitFor("Needs 80x25, this"));
  const std::vector<std::string> rows = s.Screen();
  EXPECT_EQ(rows[1], "terminal is 24x10 -");
  EXPECT_EQ(rows[2], "please enlarge the");
  EXPECT_EQ(rows[3], "window");
  s.Resize(80, 25);
  // tmux brings the rows of before back from its history at once; the
  // program has drawn its screen again when the message is gone.
  ASSERT_TRUE(s.WaitForGone("enlarge"));
  EXPECT_TRUE(s.WaitFor("Select a function:"));
  s.Keys({"F10"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
