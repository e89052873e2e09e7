/*
 * Plays key sequences into the editor on a drawn form page and compares what the grid stores with
 * what the screen shows, since the two differ for empty cells and control codes. A table covers
 * single-field editing on page 1, each case on a fresh program. The remaining tests take up the
 * keys that end insert mode, raw bytes, gaps, mark characters inside fields and labels, and
 * wrapping on the later pages. Cursor and grid live in the program's state, so successive Edit
 * calls continue from each other.
 */
#include "catalogue/entries/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entries/form_test_support.h"

namespace catalogue {
namespace {

// Exactly as long as the classification field, so typing it whole leaves the cursor on the close
// mark at column 37.
const std::string k20 = "ABCDEFGHIJKLMNOPQRST";
std::string Fill(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Keys handed to the editor on page 1, starting at row 4, column 17 (the
// classification field, columns 17..36, close mark at 37).
struct Case {
  const char* name;
  // Each item is either a key name such as "Left" or text typed character by character.
  std::vector<std::string_view> keys;
  std::string cells;  // "." empty, "#" a stored 177
  std::string shown;  // the field's columns on the screen, "#" for ▒
  int row;
  int col;
  long bells;
};

// In the case that pushes the last character out, Up and Down return the cursor to column 17
// without a bell. Z then goes in there, A to S move to columns 18 to 36 and T is lost. Enter only
// ends the mode, so the cursor stays on row 4, at column 18. Tab from column 36 reaches 41 and
// rings at 41, 40, 39, 38 and 37 before resting on 36 again.
const Case kCases[] = {
    {"twenty characters fill the field, a 21st only rings",
     {k20, "U"}, k20, k20, 4, 37, 1},
    {"backspace at the first column rings and keeps the character",
     {"A", "Left", "Backspace"}, "A" + Fill('.', 19), "A" + Fill('#', 19), 4, 17, 1},
    {"tab near the end steps back one bell per column",
     {"ABCDEFGHIJKLMNOPQR", "Tab"}, "ABCDEFGHIJKLMNOPQR..", "ABCDEFGHIJKLMNOPQR##", 4, 36, 4},
    {"tab from the last column rings five times and stays",
     {"ABCDEFGHIJKLMNOPQRS", "Tab"}, "ABCDEFGHIJKLMNOPQRS.", "ABCDEFGHIJKLMNOPQRS#", 4, 36, 5},
    {"right from the close-mark column steps back twice",
     {k20, "Right"}, k20, k20, 4, 36, 2},
    {"right arrow moves over empty cells without storing",
     {"A", "Right", "Right", "B"}, "A..B" + Fill('.', 16), "A##B" + Fill('#', 16), 4, 21, 0},
    {"delete at the last column stores a space and shows EmptyCell",
     {"ABCDEFGHIJKLMNOPQRS", "T", "Left", "Del"}, "ABCDEFGHIJKLMNOPQRS ",
     "ABCDEFGHIJKLMNOPQRS#", 4, 36, 0},
    {"delete on the first of three letters shifts left, EmptyCell read as space",
     {"ABC", "Left", "Left", "Left", "Del"}, "BC" + Fill(' ', 18), "BC" + Fill('#', 18), 4, 17, 0},
    {"delete on the close-mark column does nothing",
     {k20, "Del"}, k20, k20, 4, 37, 0},
    {"insert before B copies the shifted EmptyCells into the cells",
     {"AB", "Left", "Ins", "X", "Esc"}, "AXB" + Fill('#', 17), "AXB" + Fill('#', 17), 4, 19, 0},
    {"insert at the start pushes the last character out",
     {k20, "Up", "Down", "Ins", "Z", "Enter"}, "Z" + k20.substr(0, 19), "Z" + k20.substr(0, 19),
     4, 18, 0},
    {"insert into the last column ends the mode; the next key types again",
     {"ABCDEFGHIJKLMNOPQRS", "Ins", "Z", "Y"}, "ABCDEFGHIJKLMNOPQRSZ", "ABCDEFGHIJKLMNOPQRSZ",
     4, 37, 1},
    {"Ins on the close-mark column is no insert mode",
     {k20, "Ins", "Y"}, k20, k20, 4, 37, 1},
    {"an extended key ends insert mode and does nothing else",
     {"AB", "Left", "Ins", "Right"}, "AB" + Fill('.', 18), "AB" + Fill('#', 18), 4, 18, 0},
    {"in insert mode code 31 is inserted and code 30 ends the mode",
     {"AB", "Left", "Ins", "\x1f", "\x1e", "C"}, "A\x1f" "C" + Fill('#', 17),
     "A\x1f" "C" + Fill('#', 17), 4, 20, 0},
    {"characters of the function keys are typed as their codes",
     {"F2", "F9"}, "\xaa#" + Fill('.', 18), "\xaa#" + Fill('#', 18), 4, 19, 0},
    {"other extended keys are ignored",
     {"A", "PgDn", "PgUp", "B"}, "AB" + Fill('.', 18), "AB" + Fill('#', 18), 4, 19, 0},
    {"enter goes to the next field at its first column",
     {"A", "Enter"}, "A" + Fill('.', 19), "A" + Fill('#', 19), 6, 7, 0},
    {"up from the first field wraps to the last",
     {"Up"}, Fill('.', 20), Fill('#', 20), 14, 13, 0},
    {"down from the last field wraps to the first",
     {"Up", "Down"}, Fill('.', 20), Fill('#', 20), 4, 17, 0},
    {"six enters come round to the first field",
     {"Enter", "Enter", "Enter", "Enter", "Enter", "Enter"}, Fill('.', 20), Fill('#', 20), 4, 17, 0},
};

TEST(FieldEditor, KeySequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FormProgram p;
    DrawFormPage(p.cat, 1);
    p.Edit(c.keys);
    // Cells and screen are read from row 4 even in cases that end on another row, which shows that
    // leaving a field keeps its contents.
    EXPECT_EQ(p.Cells(1, 4), c.cells);
    EXPECT_EQ(p.Shown(1, 4), c.shown);
    EXPECT_EQ(p.cat.form.row, c.row);
    EXPECT_EQ(p.cat.form.col, c.col);
    EXPECT_EQ(p.term.Bells(), c.bells);
    // The marks stay, and insert mode never stays on row 1.
    EXPECT_EQ(p.cat.screen.ReadCell(4, 16), 17);
    EXPECT_EQ(p.cat.screen.ReadCell(4, 37), 16);
    // Each bar takes three bytes in UTF-8, so 18 bytes are the six characters that cover the flag.
    EXPECT_EQ(p.Row(1).substr(0, 18), "▓▓▓▓▓▓");
  }
}

TEST(FieldEditor, InsertModeShowsInsAndReturnsOnlyItsKeys) {
  struct {
    const char* key;
    // F10 is expected to come back as KeyEsc, not as a key of its own.
    console::Key returned;
  } const ends[] = {
      {"F5", console::KeyF5}, {"F6", console::KeyF6},   {"F7", console::KeyF7},
      {"F8", console::KeyF8}, {"Esc", console::KeyEsc}, {"F10", console::KeyEsc},
      {"F1", console::KeyNone}, {"F9", console::KeyNone}, {"Enter", console::KeyNone},
      {"Tab", console::KeyNone}, {"Backspace", console::KeyNone}, {"Del", console::KeyNone},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.key);
    FormProgram p;
    DrawFormPage(p.cat, 1);
    // With no key left, the polling loop inside insert mode would spin forever; the limit turns
    // that wait into an exception, so the screen can be examined while the mode is still on.
    p.term.SetIdlePollLimit(3);
    p.term.Type({"A", "Left", "Ins"});
    EXPECT_THROW(p.Edit({}), platform::ScriptExhausted);  // waiting inside insert mode
    ASSERT_EQ(p.Row(1).substr(0, 5), " INS ");
    EXPECT_EQ(console::VisibleCell(p.cat.screen, 1, 2).bg, 7);  // reverse style
    p.term.Type({e.key});
    // The exception left column 17 in the program's state, so a new editor enters insert mode at
    // the same place and meets the ending key first.
    p.last_returned = FieldEditor(p.cat).RunInsertMode();
    EXPECT_EQ(p.last_returned, e.returned);
    EXPECT_EQ(p.Row(1).substr(0, 18), "▓▓▓▓▓▓");
    // The ending key must not act on the field as well: Del, for one, would have removed the A.
    EXPECT_EQ(p.Cells(1, 4), "A" + Fill('.', 19));
  }
}

TEST(FieldEditor, AnyByteIsStoredAsTyped) {
  FormProgram p;
  DrawFormPage(p.cat, 1);
  FieldEditor editor(p.cat);
  // Calls TypeChar directly because HandleKey would treat 13 as Enter instead of storing it.
  for (int code : {170, 177, 0, 255, 7, 13}) editor.TypeChar(static_cast<std::uint8_t>(code));
  EXPECT_EQ(FieldText(p.cat.form.grid, SlotOf(EntryField::Classification)),
            std::string("\xaa\xb1\0\xff\x07\x0d", 6));
  // The bell and the line ends are shown as spaces: no ring, no broken row.
  EXPECT_EQ(p.term.Bells(), 0);
  // The first # is the typed 177 and the last is the untouched seventh column. They look alike on
  // the screen; only the grid tells them apart.
  EXPECT_EQ(p.Shown(1, 4).substr(0, 7), std::string("\xaa#\0\xff  #", 7));
  EXPECT_EQ(p.cat.screen.ReadCell(4, 37), 16);
}

// Typed gaps close up; spaces that a loaded entry left in the cells stay.
TEST(FieldEditor, FieldTextOfTypedAndLoadedGaps) {
  for (bool loaded : {false, true}) {
    FormProgram p;
    DrawFormPage(p.cat, 1);
    if (loaded) {
      for (int col = 17; col <= 36; ++col) p.cat.form.grid.Put(4, col, ' ');
    }
    p.Edit({"A", "Right", "Right", "B"});
    std::string text = FieldText(p.cat.form.grid, SlotOf(EntryField::Classification));
    // B lands in column 20, so in the loaded case the spaces at 18 and 19 survive between the
    // letters and 16 more, at 21 to 36, follow.
    EXPECT_EQ(text, loaded ? "A  B" + Fill(' ', 16) : "AB");
  }
}

// A close mark typed into the field (Ctrl-P) is the field's end for
// delete and insert, as the screen shows it; nothing moves past it.
TEST(FieldEditor, TypedCloseMarkEndsTheFieldOnTheScreen) {
  FormProgram p;
  DrawFormPage(p.cat, 1);
  FieldEditor editor(p.cat);
  // The literal is split after \x10 because D and E are hex digits and would otherwise be read as
  // part of the escape.
  for (char c : std::string("ABC\x10" "DE")) editor.TypeChar(static_cast<std::uint8_t>(c));
  // Six steps left go from column 23 to 17. The mark at column 20 makes 19 the last column, so B
  // and C move left, a space enters at 19, and D and E stay put.
  p.Edit({"Left", "Left", "Left", "Left", "Left", "Left", "Del"});
  EXPECT_EQ(p.Cells(1, 4), std::string("BC \x10" "DE", 6) + Fill('.', 14));
  // Z pushes B and C right again and the space at column 19 drops out, leaving the mark where it
  // was.
  p.Edit({"Ins", "Z", "Esc"});
  EXPECT_EQ(p.Cells(1, 4), std::string("ZBC\x10" "DE", 6) + Fill('.', 14));
}

// A user label holding the mark characters cannot move a field's ends out
// of its columns.
TEST(FieldEditor, MarksInALabelDoNotMoveTheField) {
  FormProgram p;
  p.cat.state.labels[0] = std::string("\x10\x11\x10\x11", 4);  // the Note label
  DrawFormPage(p.cat, 1);
  p.Edit({"Up", "Up", "XYZ", "Left", "Left", "Left", "Del", "Ins", "Q", "Esc"});
  EXPECT_EQ(p.cat.form.row, 12);
  // Del had already turned the rest of the field into stored spaces, so the insert shifts spaces
  // and no 177 reaches the cells.
  EXPECT_EQ(p.Cells(1, 12), "QYZ" + Fill(' ', 57));
  for (int col = 1; col <= 6; ++col) EXPECT_TRUE(p.cat.form.grid.IsEmpty(12, col)) << col;
}

TEST(FieldEditor, FieldsWrapOnEveryPage) {
  FormProgram p(LevelLicensed);
  DrawFormPage(p.cat, 1);
  p.Edit({"PgDn"});  // ignored by the editor
  EXPECT_EQ(p.cat.display.form_page, 1);
  TurnPageDown(p.cat);
  p.Edit({"Up"});
  EXPECT_EQ(p.cat.form.row, 24);
  EXPECT_EQ(p.cat.form.col, 10);
  p.Edit({"Down"});
  EXPECT_EQ(p.cat.form.row, 8);
  TurnPageDown(p.cat);
  p.Edit({"Up"});
  EXPECT_EQ(p.cat.form.row, 20);
  EXPECT_EQ(p.cat.form.col, 11);
  // The first Enter wraps from row 20 to the page's first field and the second moves two rows down
  // to 12.
  p.Edit({"Enter", "Enter"});
  EXPECT_EQ(p.cat.form.row, 12);
  // Typing on page 3 fills the page's own grid row.
  p.Edit({"12 MAIN ST"});
  EXPECT_EQ(FieldText(p.cat.form.grid, SlotOf(EntryField::Address)), "12 MAIN ST");
}

}  // namespace
}  // namespace catalogue
