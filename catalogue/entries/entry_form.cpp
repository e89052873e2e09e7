/*
 * Draws the pages of the entry form and turns between them. A page is built in layers:
 * DrawFormPage lays down title, labels, empty fields and hints, then the paint functions write
 * values from form.grid over them. With several display pages, each form page lives on the display
 * page of the same number and is only reselected once drawn; in single-page mode every turn
 * redraws the page and its values.
 */
#include "catalogue/entries/entry_form.h"

#include <span>
#include <string>
#include <string_view>

#include "catalogue/console/characters.h"
#include "catalogue/console/masks.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/glyph_output.h"
#include "catalogue/entries/read_only.h"

namespace catalogue {
namespace {

constexpr int kTitleBarWidth = 75;
constexpr int kTitleColumn = 18;
// The last edit hint is 12 characters from column 69, so it fills column 80 of the bottom row. The
// screen's deferred wrap keeps that from scrolling the form.
constexpr int kKeyHintRow = 25;

struct Hint {
  int col;
  std::string_view text;
};

constexpr Hint kNewEntryHints[] = {
    {1, " F3 - COPY LAST ENTRY "}, {41, " F5 - SAVE "}, {67, " F10 - MENU "}};
constexpr Hint kEditEntryHints[] = {{1, " F1/2 - BWD/FWD "}, {18, " F4 - DELETE "},
                                    {32, " F5 - SAVE "},     {58, " F9 - NEW "},
                                    {69, " F10 - MENU "}};
constexpr Hint kSearchFormHints[] = {{1, " F1 - HELP "},      {15, " F2 - MONITOR    "},
                                     {35, " F3/4 ALL "},      {48, " F6/7/8 - START "},
                                     {68, " F10 - EXIT "}};
constexpr Hint kSearchResultHints[] = {{1, " F1 - SEARCH AGAIN "}, {27, " F5 - SAVE CHANGES "},
                                       {49, " F9 - END SEARCH "},  {69, " F10 - EXIT "}};

std::span<const Hint> KeyHints(int mode) {
  if (IsSearchResultMode(mode)) return kSearchResultHints;
  switch (mode) {
    case NewEntry: return kNewEntryHints;
    case EditEntry: return kEditEntryHints;
    default: return kSearchFormHints;
  }
}

constexpr std::string_view kNextPageHint = " PgDn - NEXT PAGE     ";
// Padded to the same 22 characters as the next-page hint, since page 2 can show both, one under
// the other.
constexpr std::string_view kPreviousPageHint = " PgUp - PREVIOUS PAGE ";

void WriteHints(Catalogue& cat, int page) {
  console::Screen& s = cat.screen;
  int level = cat.state.level_code;
  s.UseReverseStyle();
  if (page == 1) {
    for (const Hint& h : KeyHints(cat.display.form_mode)) WriteAt(s, kKeyHintRow, h.col, h.text);
    if (UsesDetailFile(level)) WriteAt(s, 17, 50, kNextPageHint);
  } else {
    WriteAt(s, 17, 50, kPreviousPageHint);
    if (page == 2 && UsesAcquisitionFile(level)) WriteAt(s, 18, 50, kNextPageHint);
  }
  // Right-aligned: a mark of 10 characters would start in column 71 and end in column 80.
  if (cat.session.read_only) WriteAt(s, kKeyHintRow - 1, 81 - static_cast<int>(kReadOnlyMark.size()), kReadOnlyMark);
  s.UseNormalStyle();
}

// Writes the field's non-empty cells one after the other from its first
// column, in the current style.
void WriteCells(Catalogue& cat, const FieldSlot& slot) {
  std::string text = FieldText(cat.form.grid, slot);
  cat.screen.MoveCursor(slot.row, slot.first);
  WriteGlyphs(cat.screen, text);
}

// Sets only the form's own position; the screen cursor is moved separately.
void PlaceCursorAtFirstField(Catalogue& cat, int page) {
  cat.display.form_page = page;
  cat.form.row = FirstFieldRow(page);
  cat.form.col = FieldStart(page, cat.form.row);
}

// Shows a page that display pages keep as it was left, or draws it afresh
// in single-page mode.
void ShowAgain(Catalogue& cat, int page) {
  if (cat.display.single_page) {
    DrawFormPage(cat, page);
  } else {
    PlaceCursorAtFirstField(cat, page);
    cat.screen.SetPages(page, page);
  }
}

}  // namespace

void WriteEntryNumber(Catalogue& cat) {
  WriteAt(cat.screen, 1, 60, console::NumberMask(" ENTRY: #########,", cat.state.current_entry_no));
}

void DrawFormPage(Catalogue& cat, int page) {
  console::Screen& s = cat.screen;
  PlaceCursorAtFirstField(cat, page);
  if (!cat.display.single_page) {
    s.SetPages(page, page);
    // A kept page is not compared with the current title, mode or entry number. Code that changes
    // these must clear page_drawn first, or the old ones stay on show.
    if (cat.display.page_drawn[static_cast<std::size_t>(page)]) {
      s.MoveCursor(cat.form.row, cat.form.col);
      return;
    }
  }
  s.UseNormalStyle();
  s.ClearPage();
  s.WriteText(std::string(kTitleBarWidth, static_cast<char>(console::kShadeBar)));
  WriteAt(s, 1, kTitleColumn, cat.form.title);
  if (cat.display.form_mode != CriteriaTyping) WriteEntryNumber(cat);

  cat.display.page_drawn[static_cast<std::size_t>(page)] = true;
  for (const FieldSlot& slot : PageSlots(page)) {
    s.MoveCursor(slot.row, 1);
    WriteGlyphs(s, LabelText(slot, cat.state.labels));
    // The field starts where the label left the cursor, while WriteCells goes to slot.first. The
    // two must agree: for a first cell in column 20 the label takes 18 columns and the open mark
    // column 19.
    s.DrawField(slot.Width());
  }
  WriteHints(cat, page);
  s.MoveCursor(cat.form.row, cat.form.col);
}

void PaintPageValues(Catalogue& cat, int page) {
  cat.screen.UseReverseStyle();
  for (const FieldSlot& slot : PageSlots(page)) WriteCells(cat, slot);
  cat.screen.UseNormalStyle();
}

// Repeats fields in the normal style, marks included, unlike the page's own values in reverse.
// Each row is written whole with empty cells before its value, so a longer old value leaves
// nothing behind.
void PaintContext(Catalogue& cat, int page) {
  console::Screen& s = cat.screen;
  s.UseNormalStyle();
  for (const FieldSlot& slot : ContextSlots(page)) {
    s.MoveCursor(slot.row, 1);
    std::string row = LabelText(slot, cat.state.labels);
    row.push_back(static_cast<char>(console::kFieldOpenMark));
    row.append(static_cast<std::size_t>(slot.Width()), static_cast<char>(console::kEmptyCell));
    row.push_back(static_cast<char>(console::kFieldCloseMark));
    WriteGlyphs(s, row);
    WriteCells(cat, slot);
  }
}

void TurnPageDown(Catalogue& cat) {
  int page = cat.display.form_page;
  int level = cat.state.level_code;
  if ((page == 1 && UsesDetailFile(level)) || (page == 2 && UsesAcquisitionFile(level))) {
    // Drawing comes first because it may clear the page. On page 3, or when the level lacks the
    // next file, nothing happens.
    DrawFormPage(cat, page + 1);
    PaintContext(cat, page + 1);
    PaintPageValues(cat, page + 1);
  }
}

void TurnPageUp(Catalogue& cat) {
  console::Screen& s = cat.screen;
  switch (cat.display.form_page) {
    case 3:
      ShowAgain(cat, 2);
      if (cat.display.single_page) {
        PaintContext(cat, 2);
        PaintPageValues(cat, 2);
      }
      break;
    case 2:
      ShowAgain(cat, 1);
      // The search form's hint stands here on page 1.
      WriteAt(s, 14, 48, std::string(30, ' '));
      // Blanks columns 48 to 77. ShowAgain has already made page 1 active, so the spaces land
      // there and not on page 2.
      WriteAt(s, 15, 48, std::string(30, ' '));
      if (cat.display.single_page) PaintPageValues(cat, 1);
      break;
    default:
      break;
  }
}

}  // namespace catalogue
