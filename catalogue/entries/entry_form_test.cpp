/*
 * Draws the form pages on a test console, turns between them, and compares the resulting cells,
 * cursor fields and colours with what a user should see. The tests build a FormProgram for one
 * level and mode, draw page 1 and then turn, because a turn starts from the current form_page.
 * Field values live in the FormGrid while the screen holds what was last painted, so several tests
 * change one and check when the other follows. Text written into spare rows tells a redraw, which
 * erases it, from a page switch, which keeps it.
 */
#include "catalogue/entries/entry_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/entries/form_test_support.h"

namespace catalogue {
namespace {

// Stores the text in the field's grid cells from its first column, past the editor and the screen,
// so nothing shows until a later call paints the values. The length is not checked against the
// slot, so callers must pass text that fits. Characters are stored as single bytes, which keeps
// the helper to plain ASCII.
void PutText(FormGrid& grid, EntryField field, std::string_view text) {
  const FieldSlot& slot = SlotOf(field);
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid.Put(slot.grid_row, slot.first + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
  }
}

// The COLLECTOR level has only page 1, so row 17 carries no PgDn hint here, unlike in the two
// page-1 tests that follow.
TEST(EntryForm, PageOneNewEntryCollector) {
  FormProgram p(LevelCollector, NewEntry);
  // The number is right-aligned in ten columns after "ENTRY: ": 13 gets eight blanks before it,
  // and 1,234,567 in the next test gets one.
  p.cat.state.current_entry_no = 13;
  DrawFormPage(p.cat, 1);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ INFORMATION ENTRY SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ ENTRY:         13\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MANUFACTURER ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MODEL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "NOTE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "SERIAL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      " F3 - COPY LAST ENTRY                    F5 - SAVE                 F10 - MENU\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
  EXPECT_EQ(p.cat.screen.VisiblePage(), 1);
  // The flag is indexed by form page number. Once it is set, a later DrawFormPage of page 1 only
  // shows the page again.
  EXPECT_TRUE(p.cat.display.page_drawn[1]);
  EXPECT_EQ(p.cat.form.row, 4);
  EXPECT_EQ(p.cat.form.col, 17);
}

TEST(EntryForm, PageOneEditEntryAdvanced) {
  FormProgram p(LevelAdvanced, EditEntry);
  p.cat.state.current_entry_no = 1234567;
  // A user label replaces the default text of row 12 but keeps its width: "NOTE" has four
  // characters, so "MARKINGS" appears as "MARK" and the field marks stay in their columns.
  p.cat.state.labels[0] = "MARKINGS";
  DrawFormPage(p.cat, 1);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ EDIT / CHANGE SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ ENTRY:  1,234,567\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MANUFACTURER ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MODEL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MARK ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "SERIAL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "\n"
      "                                                  PgDn - NEXT PAGE\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      " F1/2 - BWD/FWD   F4 - DELETE   F5 - SAVE                 F9 - NEW   F10 - MENU\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
}

// Criteria typing shows no entry number.
TEST(EntryForm, PageOneCriteriaTypingLicensed) {
  FormProgram p(LevelLicensed, CriteriaTyping);
  // A nonzero number is set on purpose: its absence from row 1 then shows that the mode leaves it
  // out, and the title's shading runs on in its place.
  p.cat.state.current_entry_no = 5;
  DrawFormPage(p.cat, 1);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ PRINT / SEARCH SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MANUFACTURER ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MODEL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "NOTE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "SERIAL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "\n"
      "                                                  PgDn - NEXT PAGE\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n"
      " F1 - HELP     F2 - MONITOR        F3/4 ALL     F6/7/8 - START      F10 - EXIT\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
}

// Page 2 repeats the classification and type with their values; a long
// user label is cut to its width.
TEST(EntryForm, PageTwoAdvanced) {
  FormProgram p(LevelAdvanced, EditEntry);
  p.cat.state.current_entry_no = 7;
  // Twenty letters against the 13 columns of the default label "CALIBER/GAUGE", so the label ends
  // at M and the field still starts in column 16.
  p.cat.state.labels[1] = "ABCDEFGHIJKLMNOPQRST";
  DrawFormPage(p.cat, 1);
  // The values go into the grid after page 1 was drawn, so their appearance on page 2 comes from
  // the turn itself: the first two as context rows, the barrel length as a value of the page.
  PutText(p.cat.form.grid, EntryField::Classification, "RIFLE");
  PutText(p.cat.form.grid, EntryField::Type, "BOLT ACTION");
  PutText(p.cat.form.grid, EntryField::BarrelLength, "24 IN");
  TurnPageDown(p.cat);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ EDIT / CHANGE SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ ENTRY:          7\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄RIFLE▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄BOLT ACTION▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "ABCDEFGHIJKLM ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "BARREL LENGTH ◄24 IN▒▒▒►\n"
      "\n"
      "CHOKE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "STOCK/GRIP ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "SIGHT TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "                                                  PgUp - PREVIOUS PAGE\n"
      "SIGHT MFGR ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
  EXPECT_EQ(p.cat.screen.VisiblePage(), 2);
  EXPECT_EQ(p.cat.display.form_page, 2);
  // Row 8 is page 2's first own field. The context rows above it are shown only, so the cursor
  // must not start on them.
  EXPECT_EQ(p.cat.form.row, 8);
  EXPECT_EQ(p.cat.form.col, 16);
  // No further page at this level.
  TurnPageDown(p.cat);
  EXPECT_EQ(p.cat.display.form_page, 2);
  EXPECT_EQ(p.cat.screen.VisiblePage(), 2);
}

// With no user label set, row 8 shows its default text. This level also has a page 3, so the PgDn
// hint shares row 18 with the sight manufacturer field.
TEST(EntryForm, PageTwoLicensed) {
  FormProgram p(LevelLicensed, NewEntry);
  p.cat.state.current_entry_no = 8;
  DrawFormPage(p.cat, 1);
  TurnPageDown(p.cat);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ INFORMATION ENTRY SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ ENTRY:          8\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "CALIBER/GAUGE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "BARREL LENGTH ◄▒▒▒▒▒▒▒▒►\n"
      "\n"
      "CHOKE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "STOCK/GRIP ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "SIGHT TYPE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "                                                  PgUp - PREVIOUS PAGE\n"
      "SIGHT MFGR ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►       PgDn - NEXT PAGE\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "COMMENT ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
}

TEST(EntryForm, PageThreeLicensed) {
  FormProgram p(LevelLicensed, NewEntry);
  p.cat.state.current_entry_no = 8;
  DrawFormPage(p.cat, 1);
  PutText(p.cat.form.grid, EntryField::Classification, "RIFLE");
  PutText(p.cat.form.grid, EntryField::Type, "BOLT ACTION");
  PutText(p.cat.form.grid, EntryField::Manufacturer, "MAUSER");
  // A page-3 value can be stored while page 1 is showing, because the grid covers the fields of
  // all three pages. It first appears when the second turn paints page 3.
  PutText(p.cat.form.grid, EntryField::PurchPrice, "450.00");
  TurnPageDown(p.cat);
  TurnPageDown(p.cat);
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ INFORMATION ENTRY SCREEN ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ ENTRY:          8\n"
      "\n"
      "\n"
      "CLASSIFICATION ◄RIFLE▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "TYPE ◄BOLT ACTION▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "MANUFACTURER ◄MAUSER▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "PURCH. FROM ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "ADDRESS ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "PURCH. DATE ◄▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "PURCH. PRICE ◄450.00▒▒►\n"
      "                                                  PgUp - PREVIOUS PAGE\n"
      "CURRENT VALUE ◄▒▒▒▒▒▒▒▒►\n"
      "\n"
      "  MISC.  ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
  EXPECT_EQ(p.cat.screen.VisiblePage(), 3);
  EXPECT_EQ(p.cat.form.row, 10);
  EXPECT_EQ(p.cat.form.col, 14);
}

TEST(EntryForm, KeyHintLineOfEveryMode) {
  const std::string kNew =
      " F3 - COPY LAST ENTRY                    F5 - SAVE                 F10 - MENU";
  const std::string kEdit =
      " F1/2 - BWD/FWD   F4 - DELETE   F5 - SAVE                 F9 - NEW   F10 - MENU";
  const std::string kSearchForm =
      " F1 - HELP     F2 - MONITOR        F3/4 ALL     F6/7/8 - START      F10 - EXIT";
  const std::string kResults =
      " F1 - SEARCH AGAIN         F5 - SAVE CHANGES     F9 - END SEARCH     F10 - EXIT";
  struct {
    int mode;
    // A reference, so the strings above must outlive the table; they do, as locals of the same
    // test.
    const std::string& hints;
  } const cases[] = {
      {NewEntry, kNew},          {EditEntry, kEdit},       {SearchSetup, kSearchForm},
      {CriteriaTyping, kSearchForm}, {SearchMatch, kResults}, {IndexListing, kResults},
      {DeletedSearch, kResults}, {IndexCriteria, kResults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new program for each mode is needed: page 1 would otherwise count as drawn after the first
    // case, and DrawFormPage would leave the earlier mode's hints on it.
    FormProgram p(LevelLicensed, c.mode);
    DrawFormPage(p.cat, 1);
    EXPECT_EQ(p.Row(25), c.hints);
    EXPECT_EQ(console::VisibleCell(p.cat.screen, 25, 1).bg, 7);  // reverse style
    // Pages 2 and 3 have no key hints in any mode.
    TurnPageDown(p.cat);
    // This check relies on the LICENSED level. At a lower level a turn could do nothing, and row
    // 25 would be read from the page before.
    EXPECT_EQ(p.Row(25), "");
    TurnPageDown(p.cat);
    EXPECT_EQ(p.Row(25), "");
  }
}

// Labels, fill and context rows in the normal style, field marks in the
// mark style (colour 14 when the text colour is 15), painted values in the
// reverse style.
TEST(EntryForm, Styles) {
  FormProgram p(LevelAdvanced, EditEntry);
  // Colours 15 on 1 make the three styles distinct: normal is 15 on 1, reverse is 1 on 15, and
  // marks are 14 on 1.
  p.cat.screen.LoadColorPair(15, 1);
  DrawFormPage(p.cat, 1);
  PutText(p.cat.form.grid, EntryField::Classification, "AB");
  // DrawFormPage paints no values, so this call is needed to show "AB". It fills columns 17 and 18
  // only; column 19 keeps its fill because empty cells write nothing.
  PaintPageValues(p.cat, 1);
  // Reads whichever page is visible at the time of the call, so the checks after the turn below
  // look at page 2.
  auto cell = [&](int row, int col) { return console::VisibleCell(p.cat.screen, row, col); };
  EXPECT_EQ(cell(4, 1).fg, 15);
  EXPECT_EQ(cell(4, 16).fg, 14);
  EXPECT_EQ(cell(4, 16).bg, 1);
  EXPECT_EQ(cell(4, 37).fg, 14);
  EXPECT_EQ(cell(4, 17).fg, 1);  // painted value: reverse
  EXPECT_EQ(cell(4, 17).bg, 15);
  EXPECT_EQ(cell(4, 19).fg, 15);  // fill
  EXPECT_EQ(cell(1, 18).fg, 15);  // title
  // Column 50 holds the blank in front of "PgDn", which belongs to the hint text and so has its
  // reverse background.
  EXPECT_EQ(cell(17, 50).bg, 15);  // page hint: reverse

  TurnPageDown(p.cat);
  EXPECT_EQ(cell(4, 16).fg, 15);  // context marks in the normal style
  EXPECT_EQ(cell(4, 17).fg, 15);  // context value in the normal style
  EXPECT_EQ(cell(4, 17).bg, 1);
  EXPECT_EQ(cell(8, 15).fg, 14);  // page 2's own marks
  EXPECT_EQ(p.cat.screen.CurrentFore(), 15);  // ends in the normal style
}

// With display pages, a drawn page is only shown again; its values are
// painted on every PgDn.
TEST(EntryForm, PageChangesWithDisplayPages) {
  FormProgram p(LevelLicensed, NewEntry);
  console::Screen& s = p.cat.screen;
  DrawFormPage(p.cat, 1);
  // Rows 14 and 15 from column 48 are the area that turning back to page 1 blanks. Row 22 lies
  // outside it, so its text must survive the same turn.
  s.MoveCursor(14, 48);
  s.WriteText("SEARCH HINT");
  s.MoveCursor(15, 48);
  s.WriteText("MORE HINT");
  s.MoveCursor(22, 1);
  s.WriteText("LEFT ON PAGE 1");
  TurnPageDown(p.cat);
  // "Enter" moves from row 8 to row 10 before the text is typed. Typed text is in the normal style
  // and painted values in reverse, so the background at row 10, column 16 tells which wrote last:
  // 0 after typing, 7 after a paint.
  p.Edit({"Enter", "12 GA"});  // barrel length, typed on page 2
  s.MoveCursor(23, 1);
  s.WriteText("LEFT ON PAGE 2");
  TurnPageDown(p.cat);
  EXPECT_EQ(s.VisiblePage(), 3);

  TurnPageUp(p.cat);  // 3 -> 2: shown as it was left, nothing painted
  EXPECT_EQ(s.VisiblePage(), 2);
  EXPECT_EQ(s.ActivePage(), 2);
  EXPECT_EQ(p.cat.form.row, 8);
  EXPECT_EQ(p.cat.form.col, 16);
  EXPECT_EQ(p.Row(23), "LEFT ON PAGE 2");
  EXPECT_EQ(console::VisibleCell(s, 10, 16).bg, 0);  // the typed value, normal style

  TurnPageUp(p.cat);  // 2 -> 1: the search hint area is blanked
  EXPECT_EQ(s.VisiblePage(), 1);
  EXPECT_EQ(p.cat.display.form_page, 1);
  EXPECT_EQ(p.cat.form.row, 4);
  EXPECT_EQ(p.cat.form.col, 17);
  EXPECT_EQ(p.Row(22), "LEFT ON PAGE 1");
  EXPECT_EQ(p.Row(14), "SERIAL NO. ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
  EXPECT_EQ(p.Row(15), "");
  TurnPageUp(p.cat);  // nothing above page 1
  EXPECT_EQ(s.VisiblePage(), 1);

  // Page 2's flag is still set, so the text on row 23 stays, while the barrel length is painted
  // over from the grid and its background changes from 0 to 7.
  TurnPageDown(p.cat);  // drawn already: the page stays, values painted
  EXPECT_EQ(p.Row(23), "LEFT ON PAGE 2");
  EXPECT_EQ(p.Row(10).substr(0, 40), "BARREL LENGTH ◄12 GA▒▒▒►");
  EXPECT_EQ(console::VisibleCell(s, 10, 16).bg, 7);

  // A cleared flag makes the next showing draw the page afresh.
  p.cat.display.page_drawn = {};
  DrawFormPage(p.cat, 2);
  EXPECT_EQ(p.Row(23), "");
}

// Turning to a drawn page writes its values and context rows and nothing
// else: a label cell blanked on the display page stays blank, and every
// cell outside the value columns and the context rows is as it was. Going
// back up to it is a switch alone.
TEST(EntryForm, TurningToADrawnPageWritesOnlyValues) {
  FormProgram p(LevelLicensed, NewEntry);
  console::Screen& s = p.cat.screen;
  DrawFormPage(p.cat, 1);
  TurnPageDown(p.cat);
  // The blanked label cell must come before the snapshot below, so that the snapshot records the
  // blank and a redrawn label would count as a difference.
  s.MoveCursor(10, 1);
  s.WriteText(" ");  // the B of BARREL LENGTH
  // Page 2's cells in row order, so row r, column c is at (r - 1) * kCols + c - 1; row 2, column 1
  // lands at index kCols.
  std::vector<console::Cell> before;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) before.push_back(s.CellAt(2, row, col));
  }
  // Only the value columns of the page's fields and the context rows may
  // change.
  const auto may_change = [](int row, int col) {
    for (const FieldSlot& slot : ContextSlots(2)) {
      if (slot.row == row) return true;
    }
    const FieldSlot* slot = FindSlot(2, row);
    return slot != nullptr && col >= slot->first && col <= slot->last;
  };
  // With true, every cell of page 2 must match the snapshot; with false, the cells allowed by
  // may_change are skipped. CellAt names page 2 directly, so the result does not depend on which
  // page is visible.
  const auto expect_kept = [&](bool values_too) {
    for (int row = 1; row <= console::kRows; ++row) {
      for (int col = 1; col <= console::kCols; ++col) {
        if (!values_too && may_change(row, col)) continue;
        EXPECT_EQ(s.CellAt(2, row, col),
                  before[static_cast<std::size_t>((row - 1) * console::kCols + col - 1)])
            << row << "," << col;
      }
    }
  };

  TurnPageDown(p.cat);
  TurnPageUp(p.cat);  // 3 -> 2
  // Values are compared too, since turning up from page 3 must not paint anything.
  expect_kept(true);

  TurnPageUp(p.cat);
  // The grid changes while page 1 is showing, so the coming turn has new text to paint on a page
  // that is already drawn.
  PutText(p.cat.form.grid, EntryField::Classification, "RIFLE");
  PutText(p.cat.form.grid, EntryField::Choke, "FULL");
  TurnPageDown(p.cat);  // 1 -> 2
  expect_kept(false);
  EXPECT_TRUE(p.Row(10).starts_with(" ARREL LENGTH ◄▒")) << p.Row(10);
  EXPECT_TRUE(p.Row(12).starts_with("CHOKE ◄FULL▒")) << p.Row(12);
  EXPECT_TRUE(p.Row(4).starts_with("CLASSIFICATION ◄RIFLE▒")) << p.Row(4);
}

// In single-page mode every showing draws the page on the one page in use.
TEST(EntryForm, PageChangesInSinglePageMode) {
  FormProgram p(LevelLicensed, NewEntry);
  // Set before the first draw, so that no display page is used or marked as drawn on the way.
  p.cat.display.single_page = true;
  console::Screen& s = p.cat.screen;
  DrawFormPage(p.cat, 1);
  p.Edit({"M1"});
  s.MoveCursor(22, 1);
  s.WriteText("GONE AFTER A REDRAW");
  TurnPageDown(p.cat);
  EXPECT_EQ(s.VisiblePage(), 0);
  EXPECT_EQ(s.ActivePage(), 0);
  EXPECT_EQ(p.Row(8), "CALIBER/GAUGE ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
  // The earlier page was overwritten, so "M1" can only have come from the grid, where the editor
  // stored it.
  EXPECT_EQ(p.Row(4), "CLASSIFICATION ◄M1▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
  p.Edit({"Enter", "12 GA"});
  TurnPageDown(p.cat);
  EXPECT_EQ(p.Row(10), "PURCH. FROM ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");

  TurnPageUp(p.cat);  // 3 -> 2: drawn afresh, context and values painted
  EXPECT_EQ(s.VisiblePage(), 0);
  EXPECT_EQ(p.Row(4), "CLASSIFICATION ◄M1▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
  EXPECT_EQ(p.Row(10).substr(0, 40), "BARREL LENGTH ◄12 GA▒▒▒►");
  // Unlike with display pages, turning up must paint the values, because the fresh drawing left
  // only empty fields. The background is therefore 7 here, not 0.
  EXPECT_EQ(console::VisibleCell(s, 10, 16).bg, 7);

  TurnPageUp(p.cat);  // 2 -> 1: drawn afresh, values painted in reverse
  EXPECT_EQ(p.Row(22), "");
  EXPECT_EQ(p.Row(4), "CLASSIFICATION ◄M1▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
  EXPECT_EQ(console::VisibleCell(s, 4, 17).bg, 7);
  EXPECT_EQ(p.Row(17), "                                                  PgDn - NEXT PAGE");
  EXPECT_EQ(p.cat.form.row, 4);
  EXPECT_EQ(p.cat.form.col, 17);
}

TEST(EntryForm, NoPageBeyondTheLevel) {
  FormProgram p(LevelCollector, NewEntry);
  DrawFormPage(p.cat, 1);
  TurnPageDown(p.cat);
  EXPECT_EQ(p.cat.display.form_page, 1);
  EXPECT_EQ(p.cat.screen.VisiblePage(), 1);
  // Also rules out that page 2 was drawn out of sight without being shown.
  EXPECT_FALSE(p.cat.display.page_drawn[2]);
}

}  // namespace
}  // namespace catalogue
