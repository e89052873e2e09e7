#pragma once
// Making new entries (main-menu item 1): the form in NewEntry, the search
// for the next free entry number, and F3's copy of another entry.

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Main-menu item 1: NewEntry with its title, every cell of the three pages
// emptied (ways back to the menu such as the error handler's leave cells
// filled, which a save would store unseen), then the new-entry cycle.
Next StartNewEntries(Catalogue& cat);

// One new entry: page 1 drawn, FindFreeEntryNo, the entry screen. Entered
// again after every save of a new entry.
Next NewEntryCycle(Catalogue& cat);

// Moves CurrentEntryNo (and EntryTotal with it) past the records in use,
// with "SEARCHING #########, ... " at row 10, column 50 for each. Returns
// false when no free number is left below the largest entry number; the
// caller then refuses the new entry.
bool FindFreeEntryNo(Catalogue& cat);

// F3 on page 1 of a new entry: asks on row 23 which entry to copy
// (CopyNumber, or the entry before the new one) and loads it into the form
// under the new entry's number. Nothing is written to disk.
void CopyLastEntry(Catalogue& cat);

}  // namespace catalogue
