/*
 * Edits the form field under the cursor, keeping two copies in step: the cells on the screen and
 * the characters in the form grid. HandleKey picks the operation for a key, and each operation
 * finds its field afresh from the shared page and row. Overtyping writes both copies directly,
 * while deleting and inserting shift text by reading the screen back into the grid. The cursor is
 * kept in the shared form state, so AtCursor must place the screen's cursor there before glyphs
 * are written.
 */
#include "catalogue/entries/field_editor.h"

#include <cassert>
#include <string>

#include "catalogue/console/characters.h"
#include "catalogue/entries/glyph_output.h"

namespace catalogue {
namespace {

constexpr int kTabStep = 5;
constexpr std::uint8_t kSpace = 32;
const std::string kInsFlag = " INS ";
constexpr int kInsFlagCover = 6;  // ShadeBars written back over the flag

// Keys that end insert mode: every key whose first character is below 31
// or above 168 (function keys, Enter, Backspace, Tab, Esc, and extended
// keys, whose first character is 0).
bool EndsInsertMode(console::Key key) {
  // An extended key counts as 0 whatever its code, so it ends the mode even when that code lies
  // between 31 and 168.
  int first = key.IsExtended() ? 0 : key.code;
  return first < 31 || first > 168;
}

// Other ending keys are used up: Enter stops inserting but does not move to the next field.
bool IsReturnedFromInsertMode(console::Key key) {
  return key == console::KeyF5 || key == console::KeyF6 || key == console::KeyF7 ||
         key == console::KeyF8 || key == console::KeyEsc;
}

}  // namespace

FieldEditor::FieldEditor(Catalogue& cat) : cat_(cat) {}

const FieldSlot& FieldEditor::Slot() const {
  const FieldSlot* slot = FindSlot(cat_.display.form_page, cat_.form.row);
  assert(slot != nullptr && "the cursor stands on a field row");
  return *slot;
}

int FieldEditor::ScreenLastColumn() const {
  const FieldSlot& slot = Slot();
  for (int col = slot.first; col <= slot.CloseColumn(); ++col) {
    if (cat_.screen.ReadCell(slot.row, col) == console::kFieldCloseMark) return col - 1;
  }
  return slot.last;
}

void FieldEditor::AtCursor() { cat_.screen.MoveCursor(cat_.form.row, cat_.form.col); }

console::Key FieldEditor::HandleKey(console::Key key) {
  using namespace console;
  // The editing keys are tested before IsChar, since Tab, Enter and Backspace are characters too
  // and would otherwise be typed into the field.
  if (key == KeyTab) {
    TabRight();
  } else if (key == KeyEnter || key == KeyDown) {
    NextField();
  } else if (key == KeyBackspace || key == KeyLeft) {
    CursorLeft();
  } else if (key == KeyUp) {
    PreviousField();
  } else if (key == KeyRight) {
    CursorRight();
  } else if (key == KeyDel) {
    DeleteChar();
  } else if (key == KeyIns) {
    return RunInsertMode();
  } else if (key.IsChar()) {
    TypeChar(key.code);
  }
  return KeyNone;
}

void FieldEditor::TypeChar(std::uint8_t ch) {
  const FieldSlot& slot = Slot();
  if (cat_.form.col > slot.last) {
    cat_.screen.Beep();
    return;
  }
  AtCursor();
  WriteGlyph(cat_.screen, ch);
  cat_.form.grid.Put(slot.grid_row, cat_.form.col, ch);
  ++cat_.form.col;
}

void FieldEditor::CursorLeft() {
  --cat_.form.col;
  if (cat_.form.col < Slot().first) {
    cat_.screen.Beep();
    ++cat_.form.col;
  }
}

void FieldEditor::StepBackFromEnd() {
  // Rings once per column stepped back. In a field on columns 17 to 36, Tab from 34 gives 39,
  // rings at 39, 38 and 37, and stops at 36.
  while (cat_.form.col >= Slot().CloseColumn()) {
    cat_.screen.Beep();
    --cat_.form.col;
  }
}

void FieldEditor::CursorRight() {
  ++cat_.form.col;
  StepBackFromEnd();
}

void FieldEditor::TabRight() {
  cat_.form.col += kTabStep;
  StepBackFromEnd();
}

void FieldEditor::EnterField(int row) {
  // The row is set first because Slot looks the field up by it.
  cat_.form.row = row;
  cat_.form.col = Slot().first;
}

void FieldEditor::NextField() {
  int page = cat_.display.form_page;
  int row = cat_.form.row + 2;
  // Field rows are two apart: on page 1, with rows 4 to 14, row 14 leads to 16 and wraps to 4.
  EnterField(row > LastFieldRow(page) ? FirstFieldRow(page) : row);
}

void FieldEditor::PreviousField() {
  int page = cat_.display.form_page;
  int row = cat_.form.row - 2;
  EnterField(row < FirstFieldRow(page) ? LastFieldRow(page) : row);
}

void FieldEditor::DeleteChar() {
  const FieldSlot& slot = Slot();
  int last = ScreenLastColumn();
  int col = cat_.form.col;
  if (col > last) return;
  std::string shifted;
  // Each cell is read before the screen is rewritten below. On the last column the loop does not
  // run and that one cell is just emptied.
  for (int x = col; x < last; ++x) {
    std::uint8_t ch = cat_.screen.ReadCell(slot.row, x + 1);
    shifted.push_back(static_cast<char>(ch));
    cat_.form.grid.Put(slot.grid_row, x, ch == console::kEmptyCell ? kSpace : ch);
  }
  shifted.push_back(static_cast<char>(console::kEmptyCell));
  cat_.form.grid.Put(slot.grid_row, last, kSpace);
  AtCursor();
  WriteGlyphs(cat_.screen, shifted);
}

console::Key FieldEditor::RunInsertMode() {
  console::Screen& screen = cat_.screen;
  const FieldSlot& slot = Slot();
  int last = ScreenLastColumn();
  console::Key ended = console::KeyNone;
  if (cat_.form.col <= last) {
    screen.MoveCursor(1, 1);
    screen.UseReverseStyle();
    screen.WriteText(kInsFlag);
    screen.UseNormalStyle();
    for (;;) {
      AtCursor();
      const console::Key key = cat_.keys.PollUntilKey();
      if (EndsInsertMode(key)) {
        ended = key;
        break;
      }
      // The typed character goes in at the cursor and the field's cells
      // from there on follow it one column to the right on the screen (an
      // empty cell writes nothing); then the cells take what the screen
      // shows, so the character in the last column falls off.
      int from = cat_.form.col;
      std::string shown(1, static_cast<char>(key.code));
      // Stopping before the last column keeps the text from reaching the close mark. With ABC from
      // column 17 and X typed at 18, XBC is written at 18 to 20, giving AXBC.
      for (int x = from; x < last; ++x) {
        if (auto ch = cat_.form.grid.At(slot.grid_row, x)) shown.push_back(static_cast<char>(*ch));
      }
      WriteGlyphs(screen, shown);
      for (int x = from; x <= last; ++x) {
        cat_.form.grid.Put(slot.grid_row, x, screen.ReadCell(slot.row, x));
      }
      ++cat_.form.col;
      // Filling the last column leaves ended at KeyNone, so the caller gets no key to act on.
      if (cat_.form.col > last) break;
    }
  }
  screen.MoveCursor(1, 1);
  screen.WriteText(std::string(kInsFlagCover, static_cast<char>(console::kShadeBar)));
  return IsReturnedFromInsertMode(ended) ? ended : console::KeyNone;
}

}  // namespace catalogue
