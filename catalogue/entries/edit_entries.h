#pragma once
// Editing and browsing entries (main-menu item 2): the prompt for an entry
// number, and the keys of an open entry that step to the previous or next
// entry and mark it deleted or take the mark back.

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// " EDIT / CHANGE SCREEN ": "ENTER ENTRY NUMBER TO EDIT: " at row 6, each
// key echoed as a digit (0 for a key that is no digit), Backspace or Left
// taking the last key back. Enter opens the entry whose number the typed
// text begins with (its whole part: an entry number is whole); a number
// above EntryTotal gets a three-line message, one below 1 a fresh prompt.
// Esc (or F10) leads to the start-up pass from its settings step. The
// typed text keeps up to 22 keys: a 23rd rings the bell and is dropped,
// Backspace with nothing typed does nothing.
Next AskEntryNumber(Catalogue& cat);

// F1 / F2 on page 1 of an open entry: loads the entry before / after the
// current one, stopping at 1 / EntryTotal. The caller starts the entry
// screen again.
void PreviousEntry(Catalogue& cat);
void NextEntry(Catalogue& cat);

// F4 on page 1 of an open entry: the status as last loaded becomes 9
// (deleted), or 0 when it was 9; only the status word is written, and the
// indexes are left alone. The entry is loaded again; the caller starts the
// entry screen again.
void ToggleDeleted(Catalogue& cat);

}  // namespace catalogue
