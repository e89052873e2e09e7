#pragma once
// The field editor: in-place editing of the entry form's fields. It works
// on the field of the cursor's row on the current form page and keeps what
// is typed in the FormGrid; the cursor, the page and the grid belong to the
// program state (Catalogue::form, display.form_page), so the entry screen
// and the editor share them.
//
// The editor has no commands of its own. The entry screen reads each key,
// takes the keys that are commands in its FormMode (Esc, PgUp, PgDn, its
// function keys) and hands the rest to HandleKey, or calls an operation
// directly.
//
// While characters are shifted, the screen row is the working copy:
// DeleteChar and RunInsertMode read the characters back with ReadCell and
// find the field's right end by reading its close mark there.
//
// States:
//
//                 Ins, cursor inside the field
//   +---------+ ----------------------------> +-----------+
//   | EDITING |                               | INSERTING |<--+ a character 31-168:
//   +---------+ <---------------------------- +-----------+---+ inserted at the cursor,
//     |     ^    a key below 31 or above 168                    the rest shifted right
//     +-----+    (handed back if F5-F8 or Esc, else dropped),
//   TypeChar,    or a character typed into the field's last column
//   cursor moves,
//   DeleteChar, Ins on the close-mark column
//
//   EDITING: the entry screen reads the keys; no " INS " on row 1.
//   INSERTING: " INS " stands at row 1, column 1 in the reverse style and
//     RunInsertMode reads the keys itself. Leaving puts six ShadeBar
//     characters back over it.
//   In both the cursor column lies from the field's first column to one
//   past its last (the close mark's column), and nothing is ever stored
//   outside the field's columns.

#include <cstdint>

#include "catalogue/console/key.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

class FieldEditor {
 public:
  // REQUIRES: cat.form.row is a field row of page cat.display.form_page.
  explicit FieldEditor(Catalogue& cat);

  // Hands one key to the editor: Tab, Enter, Backspace, the arrow keys, Del
  // and Ins go to their operations, other extended keys are ignored, every
  // other character is typed (Esc included, so the caller takes its
  // commands first). Returns what RunInsertMode returned for Ins, else
  // KeyNone.
  console::Key HandleKey(console::Key key);

  // Overtypes at the cursor and moves right; on the close-mark column it
  // only rings the bell. Any byte is stored as it is.
  void TypeChar(std::uint8_t ch);
  // Left arrow, Backspace: one column left; the bell and no move at the
  // field's first column. Nothing is erased.
  void CursorLeft();
  // Right arrow: one column right; Tab: five. Then, while the cursor is on
  // or past the close-mark column, the bell and one column back.
  void CursorRight();
  void TabRight();
  // Enter, Down arrow / Up arrow: the next / previous field of the page,
  // wrapping from the last field to the first and back, at its first column.
  void NextField();
  void PreviousField();
  // Del: the characters right of the cursor move one column left, an
  // EmptyCell comes in at the field's end. A character read back as
  // EmptyCell is stored as a space, and so is the new end; the cursor stays.
  void DeleteChar();
  // Ins: runs insert mode until it ends (see the diagram). Returns KeyF5,
  // KeyF6, KeyF7, KeyF8 or KeyEsc when one of them ended it, else KeyNone.
  // An EmptyCell shifted into the text is stored as EmptyCell (177).
  console::Key RunInsertMode();

 private:
  const FieldSlot& Slot() const;
  // The field's last column as the screen shows it: the column before the
  // first close mark on the field's own cells.
  int ScreenLastColumn() const;
  void AtCursor();
  void StepBackFromEnd();
  void EnterField(int row);

  Catalogue& cat_;
};

}  // namespace catalogue
