#include "catalogue/console/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/console/screen_text.h"
#include "platform/fake_terminal.h"

namespace console {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  platform::FakeTerminal term;
  Console con{term};
};

TEST_F(KeyboardTest, DeliversTheKeyCodeTable) {
  term.Type({"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "Esc", "Enter", "Tab", "Backspace",
             "Up", "Down", "Left", "Right", "PgUp", "PgDn", "Ins", "Del", "a", "é"});
  const Key expected[] = {KeyF1,  KeyF2,       KeyF3,  KeyF4,   KeyF5,    KeyF6,   KeyF7,   KeyF8,
                          KeyF9,  KeyEsc,      KeyEnter, KeyTab, KeyBackspace, KeyUp, KeyDown, KeyLeft,
                          KeyRight, KeyPgUp,   KeyPgDn, KeyIns,  KeyDel,   CharKey('a'), CharKey(130)};
  const std::uint8_t codes[] = {169, 170, 171, 172, 173, 174, 175, 176, 177, 27, 13, 9, 8,
                                72,  80,  75,  77,  73,  81,  82,  83,  'a', 130};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    Key k = con.keys.PollKey();
    EXPECT_EQ(k, expected[i]) << i;
    EXPECT_EQ(k.code, codes[i]) << i;
    EXPECT_EQ(k.IsExtended(), i >= 13 && i <= 20) << i;
  }
  EXPECT_TRUE(con.keys.PollKey().IsNone());
}

TEST_F(KeyboardTest, F10IsEscThenEnter) {
  term.Type({"F10", "x"});
  EXPECT_EQ(con.keys.WaitAnyKey(), KeyEsc);  // the wait ends on the first character
  EXPECT_EQ(con.keys.PollKey(), KeyEnter);   // the second stays pending
  EXPECT_EQ(con.keys.PollKey(), CharKey('x'));

  // DiscardKey drops the pending Enter, so it cannot reach the next screen.
  term.Type({"F10", "y"});
  EXPECT_EQ(con.keys.PollKey(), KeyEsc);
  con.keys.DiscardKey();
  EXPECT_EQ(con.keys.PollKey(), CharKey('y'));
}

// The programs end a write section before each key read, but a save's own
// key drops lie inside its section.
TEST_F(KeyboardTest, EveryKeyReadButADropCallsTheHook) {
  int calls = 0;
  con.keys.before_read = [&] { ++calls; };
  term.Type({"a", "b", "c", "d", "Enter"});
  con.keys.DiscardKey();
  EXPECT_EQ(calls, 0);
  con.keys.PollKey();
  con.keys.WaitAnyKey();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(con.keys.ReadLine(), "d");
  EXPECT_EQ(calls, 3);
}

TEST_F(KeyboardTest, TerminateEventThrowsFromEveryKeyCall) {
  term.Type({"Terminate"});
  EXPECT_THROW(con.keys.PollKey(), TerminateRequested);
  term.Type({"Terminate"});
  EXPECT_THROW(con.keys.WaitAnyKey(), TerminateRequested);
  term.Type({"ab", "Terminate"});
  EXPECT_THROW(con.keys.ReadLine(), TerminateRequested);
}

// A save drops keys between its writes: the request waits for the next
// key call, which throws, and keeps throwing.
TEST_F(KeyboardTest, DiscardKeyKeepsATerminateForTheNextCall) {
  term.Type({"Terminate", "x"});
  EXPECT_NO_THROW(con.keys.DiscardKey());
  EXPECT_THROW(con.keys.PollKey(), TerminateRequested);
  EXPECT_THROW(con.keys.WaitAnyKey(), TerminateRequested);
}

TEST_F(KeyboardTest, GlyphsWithControlBytesOnlyInLineInput) {
  term.Type({"§", "Ж"});  // Ж has no CP437 form at all
  EXPECT_TRUE(con.keys.PollKey().IsNone());
  EXPECT_TRUE(con.keys.PollKey().IsNone());
  EXPECT_EQ(term.Bells(), 2);
  term.Type({"§1¶", "Enter"});
  EXPECT_EQ(con.keys.ReadLine(), "\x15" "1\x14");
}

TEST_F(KeyboardTest, ReadLineEditsAndEnds) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    std::string result;
    std::string echo;  // row 1 afterwards
  } cases[] = {
      {{"GUNS.DAT", "Enter"}, "GUNS.DAT", "GUNS.DAT"},
      {{"Enter"}, "", ""},
      {{"ABC", "Backspace", "Backspace", "X", "Enter"}, "AX", "AX"},
      {{"Backspace", "A", "Enter"}, "A", "A"},             // nothing to remove
      {{"A", "Up", "Del", "Tab", "B", "Enter"}, "AB", "AB"},  // extended and control keys ignored
      {{"F3", "Enter"}, "\xAB", "½"},                      // F3 types its character
      {{"Esc"}, "\x1b", ""},
      {{"F10"}, "\x1b", ""},
      {{"AB", "Esc"}, "\x1b", "AB"},                       // Esc cancels what was typed
      {{"AB", "F10"}, "\x1b", "AB"},
  };
  for (const Case& c : cases) {
    con.screen.ClearPage();
    term.Type(c.keys);
    EXPECT_EQ(con.keys.ReadLine(), c.result);
    EXPECT_EQ(VisibleRowText(con.screen, 1), c.echo);
    // F10's Enter went with its Esc.
    EXPECT_TRUE(con.keys.PollKey().IsNone());
    EXPECT_EQ(term.PendingKeys(), 0u);
  }
}

TEST_F(KeyboardTest, ReadLineEchoWrapsAndBackspaceFollows) {
  con.screen.LoadColorPair(15, 1);
  con.screen.MoveCursor(25, 78);
  term.Type({"ABCD", "Backspace", "Backspace", "Backspace", "Z", "Enter"});
  EXPECT_EQ(con.keys.ReadLine(), "AZ");
  // The echo scrolled the page once; the erased cells are blank again.
  EXPECT_EQ(VisibleRowText(con.screen, 24), std::string(77, ' ') + "AZ");
  EXPECT_EQ(VisibleRowText(con.screen, 25), "");
  EXPECT_EQ(VisibleCell(con.screen, 24, 78), (Cell{'A', 15, 1}));

  term.Type({"ABCDE", "Enter"});
  con.screen.MoveCursor(1, 1);
  EXPECT_EQ(con.keys.ReadLine(3), "ABC");
  EXPECT_GE(term.Bells(), 2);
}

// Past its echo width the line goes on being typed unseen; Backspace takes
// the unseen characters first and then erases the echo.
TEST_F(KeyboardTest, ReadLineKeepsCharactersPastTheEchoUnseen) {
  con.screen.MoveCursor(1, 1);
  const long bells = term.Bells();
  term.Type({"ABCDE", "Enter"});
  EXPECT_EQ(con.keys.ReadLine(255, 3), "ABCDE");
  EXPECT_EQ(VisibleRowText(con.screen, 1), "ABC");
  EXPECT_EQ(term.Bells() - bells, 2);

  con.screen.ClearPage();
  con.screen.MoveCursor(1, 1);
  term.Type({"ABCDE", "Backspace", "Backspace", "Backspace", "Z", "Enter"});
  EXPECT_EQ(con.keys.ReadLine(255, 3), "ABZ");
  EXPECT_EQ(VisibleRowText(con.screen, 1), "ABZ");
}

TEST_F(KeyboardTest, IdlePollsMayWaitButPollsAfterAWriteNever) {
  term.SetIdlePollLimit(100);
  for (int i = 0; i < 10; ++i) {
    con.screen.WriteText("1");
    con.keys.PollKey();
  }
  EXPECT_EQ(term.WaitingPolls(), 0);
  for (int i = 0; i < 10; ++i) con.keys.PollKey();
  EXPECT_EQ(term.WaitingPolls(), 10);  // each follows an empty poll with no write between
  // A test whose screen waits for keys it never gets ends, not hangs.
  EXPECT_THROW(for (;;) con.keys.PollKey(), platform::ScriptExhausted);
  EXPECT_THROW(con.keys.WaitAnyKey(), platform::ScriptExhausted);
}

TEST_F(KeyboardTest, WaitingShowsTheLatestPicture) {
  con.screen.WriteText("X");  // the first picture goes out at once
  con.screen.WriteText("PROMPT");
  EXPECT_NE(term.Shown(0, 1).ch, 'P');  // held back by the refresh budget
  term.Type({"k"});
  con.keys.WaitAnyKey();
  EXPECT_EQ(term.Shown(0, 1).ch, 'P');
}

}  // namespace
}  // namespace console
