#include "catalogue/console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/console/characters.h"
#include "catalogue/console/screen_text.h"
#include "platform/cp437.h"
#include "platform/dos_errors.h"
#include "platform/fake_terminal.h"

namespace console {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  platform::FakeTerminal term;
  Screen screen{term};
};

TEST_F(ScreenTest, WrapsPastColumn80AndScrollsAtTheBottom) {
  screen.MoveCursor(1, 75);
  screen.WriteText("ABCDEFGHIJ");
  EXPECT_EQ(VisibleRowText(screen, 1), std::string(74, ' ') + "ABCDEF");
  EXPECT_EQ(VisibleRowText(screen, 2), "GHIJ");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorCol(), 5);

  // Filling row 25 leaves the wrap pending: nothing scrolls yet.
  screen.MoveCursor(1, 1);
  screen.WriteText("TOP");
  screen.MoveCursor(25, 1);
  screen.WriteText(std::string(80, 'X'));
  EXPECT_EQ(VisibleRowText(screen, 1), "TOP" + std::string(71, ' ') + "ABCDEF");
  EXPECT_EQ(screen.CursorCol(), 81);
  // The next character scrolls the page up and lands on a fresh row 25.
  screen.SetColors(14, 1);
  screen.WriteText("Y");
  EXPECT_EQ(VisibleRowText(screen, 1), "GHIJ");
  EXPECT_EQ(VisibleRowText(screen, 24), std::string(80, 'X'));
  EXPECT_EQ(VisibleRowText(screen, 25), "Y");
  EXPECT_EQ(VisibleCell(screen, 25, 80).bg, 1);  // new row in the current colours
}

TEST_F(ScreenTest, LineEndsMoveToTheNextRowAndScrollFromRow25) {
  screen.WriteLine("ONE");
  screen.WriteText("TWO");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorCol(), 4);
  screen.MoveCursor(25, 1);
  screen.WriteLine("LAST");
  EXPECT_EQ(VisibleRowText(screen, 1), "TWO");
  EXPECT_EQ(VisibleRowText(screen, 24), "LAST");
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 1);
  // A line end after a full row goes down one row, not two.
  screen.MoveCursor(3, 1);
  screen.WriteLine(std::string(80, 'Z'));
  EXPECT_EQ(screen.CursorRow(), 4);
}

TEST_F(ScreenTest, BellCharacterBeepsInsteadOfDrawing) {
  screen.WriteText("A\aB");
  EXPECT_EQ(VisibleRowText(screen, 1), "AB");
  EXPECT_EQ(term.Bells(), 1);
  screen.Beep();
  EXPECT_EQ(term.Bells(), 2);
}

TEST_F(ScreenTest, PagesKeepTheirContentsAndCursors) {
  screen.SetPages(1, 1);
  screen.SetColors(15, 1);
  screen.ClearPage();
  screen.WriteText("MENU");
  screen.SetPages(2, 1);  // draw page 2 while page 1 stays visible
  screen.ClearPage();
  screen.MoveCursor(5, 10);
  screen.WriteText("FORM");
  EXPECT_EQ(VisibleRowText(screen, 1), "MENU");
  EXPECT_EQ(screen.ReadCell(5, 10), 'F');  // reading back uses the active page
  EXPECT_EQ(screen.ReadCell(1, 1), ' ');
  screen.SetPages(1, 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 5);
  EXPECT_EQ(screen.ReadCell(1, 1), 'M');
  EXPECT_EQ(VisibleCell(screen, 25, 80), (Cell{' ', 15, 1}));  // cleared in the current colours
  EXPECT_EQ(PageText(screen, 2).substr(0, 4), "\n\n\n\n");
}

TEST_F(ScreenTest, SelectingAPageTheDisplayLacksIsErrorFive) {
  platform::FakeTerminal single;
  single.SetDisplayPages(1);
  Screen s(single);
  s.SetPages(0, 0);
  try {
    s.SetPages(1, 1);
    FAIL() << "no error";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, 5);
  }
  EXPECT_EQ(s.ActivePage(), 0);
  EXPECT_THROW(screen.SetPages(4, 0), platform::DosError);
  EXPECT_THROW(screen.SetPages(0, -1), platform::DosError);
  EXPECT_THROW(screen.ReadCell(26, 1), platform::DosError);
}

TEST_F(ScreenTest, ColourPairCorrectionsAndStyles) {
  struct Case {
    int fore, back;
    int want_fore, want_back, want_mark;
  } cases[] = {
      {0, 0, 7, 0, 7},     // a new settings file
      {15, 1, 15, 1, 14},  // white text gets yellow marks
      {12, 4, 12, 4, 12},
      {5, 5, 7, 5, 7},     // equal colours
      {31, 2, 7, 2, 7},    // foreground above 30
      {3, 31, 3, 0, 3},    // background above 30
      {3, -1, 3, 0, 3},
      {30, 0, 30, 0, 30},  // blinking colours stay as given
  };
  for (const Case& c : cases) {
    screen.LoadColorPair(c.fore, c.back);
    EXPECT_EQ(screen.ForeColor(), c.want_fore) << c.fore << " on " << c.back;
    EXPECT_EQ(screen.BackColor(), c.want_back) << c.fore << " on " << c.back;
    EXPECT_EQ(screen.MarkColor(), c.want_mark) << c.fore << " on " << c.back;
    EXPECT_EQ(screen.CurrentFore(), c.want_fore);  // the normal style is set
  }
  screen.LoadColorPair(15, 1);
  screen.UseReverseStyle();
  EXPECT_EQ(screen.CurrentFore(), 1);
  EXPECT_EQ(screen.CurrentBack(), 15);
  screen.UseMarkStyle();  // only the foreground changes
  EXPECT_EQ(screen.CurrentFore(), 14);
  EXPECT_EQ(screen.CurrentBack(), 15);
}

TEST_F(ScreenTest, InputFieldIsMarksAroundEmptyCells) {
  screen.LoadColorPair(15, 1);
  screen.MoveCursor(3, 5);
  screen.DrawField(20);
  screen.MoveCursor(4, 5);
  screen.DrawField(5, "AB");
  EXPECT_EQ(VisibleRowText(screen, 3), "    ◄" + platform::Cp437ToUtf8(std::string(20, '\xB1')) + "►");
  EXPECT_EQ(VisibleRowText(screen, 4), "    ◄AB▒▒▒►");
  EXPECT_EQ(VisibleCell(screen, 3, 5), (Cell{kFieldOpenMark, 14, 1}));
  EXPECT_EQ(VisibleCell(screen, 3, 6), (Cell{kEmptyCell, 15, 1}));
  EXPECT_EQ(VisibleCell(screen, 3, 26), (Cell{kFieldCloseMark, 14, 1}));
  EXPECT_EQ(screen.CursorCol(), 12);  // just after the second field
  EXPECT_EQ(screen.CurrentFore(), 15);
}

TEST_F(ScreenTest, TerminalShowsTheVisiblePageAtABoundedRate) {
  screen.SetPages(1, 1);
  screen.ClearPage();
  term.AdvanceMillis(16);
  screen.WriteText("HELLO");
  EXPECT_EQ(term.Shown(0, 0).ch, 'H');
  long before = term.Presents();
  // A thousand writes within one millisecond each: about one picture per
  // 16 ms, never one per write.
  for (int i = 0; i < 1000; ++i) {
    term.AdvanceMillis(1);
    screen.MoveCursor(2, 1);
    screen.WriteText(std::to_string(i));
  }
  long flushes = term.Presents() - before;
  EXPECT_GE(flushes, 60);
  EXPECT_LE(flushes, 63);
  // Drawing on a hidden page shows nothing; switching shows it whole.
  screen.SetPages(2, 1);
  screen.WriteText("HIDDEN");
  screen.Present();
  EXPECT_EQ(term.Shown(0, 0).ch, 'H');
  EXPECT_EQ(term.Shown(0, 1).ch, 'E');
  screen.SetPages(2, 2);
  screen.MoveCursor(10, 20, false);
  screen.Present();
  EXPECT_EQ(term.Shown(0, 1).ch, 'I');
  EXPECT_EQ(term.Shown(1, 0).ch, ' ');
  EXPECT_EQ(term.ShownCursorRow(), 9);
  EXPECT_EQ(term.ShownCursorCol(), 19);
  EXPECT_FALSE(term.ShownCursorVisible());
}

TEST_F(ScreenTest, PageTextServesSnapshotsAndTheClosingScreen) {
  screen.WriteText(platform::Cp437FromUtf8("▓▓ TITLE ▓▓"));
  screen.MoveCursor(3, 1);
  screen.WriteText("A R M O T H E K   Finished");
  std::string expected = "▓▓ TITLE ▓▓\n\nA R M O T H E K   Finished\n";
  EXPECT_EQ(VisiblePageText(screen), expected + std::string(22, '\n'));
  EXPECT_EQ(LeaveBehindText(screen, 0), expected);
  EXPECT_EQ(VisibleRowBytes(screen, 3).size(), 80u);
}

}  // namespace
}  // namespace console
