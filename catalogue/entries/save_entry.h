#pragma once
// Saving the form as entry CurrentEntryNo, and emptying the form's cells.
//
// The records are written in this order: for a new entry the chain first
// (the last entry made gets its NextLink, the control file its ChainTail),
// then the EntryRecord, the DetailRecord (level code above 2) and the
// AcquisitionRecord (above 4), each with its status or in-use word 2; for
// a new entry then the EntryCount of the control file (the new total, so a
// count never goes down); then the indexes are brought up to date. A failure part-way is thrown as
// DosError: every record written before it stays as written, so the entry
// loads again and no other entry's record is touched.

#include "catalogue/entries/entry_screen.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

// Empties every cell of every field of page 1-3.
void ClearPageCells(Catalogue& cat, int page);

// F5 on the entry screen in NewEntry, EditEntry and the search-result
// modes. The form's cells are emptied and every page marked for drawing
// afresh. NewEntry and EditEntry move CurrentEntryNo on by one; a new
// entry raises EntryTotal to at least its own number. Then:
//   NewEntry       the next new entry (Step::kNewEntryCycle)
//   EditEntry      the edit prompt (Step::kEditEntry)
//   modes 6 and up SearchCommand::kShowCurrentMatch
// When a key cannot be added to an index, the index maintenance ends the
// save at the main menu (Transfer).
EntryScreenEnd SaveEntry(Catalogue& cat);

}  // namespace catalogue
