#pragma once
// Keeping the three indexes in step with the catalogue when an entry is
// saved: the keys the entry had are removed, its new keys added, and a
// running indexed search is set back to its first match.

#include "catalogue/files/index_names.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

// What a save does to the indexes; the saving screen knows which applies.
enum class IndexUpdate {
  kNone,              // no index is touched
  kAdd,               // the new keys are added (a new entry)
  kReplace,           // the old keys are removed, then the new ones added
  kReplaceAndRewind,  // as kReplace, then the running indexed search is
                      // set back to its first match
};

// Called by SaveEntry once all of the entry's records are written.
//   record_no   the number under which the entry was just written (the
//               entry number n of the save, before CurrentEntryNo moved on);
//   update      what the save does to the indexes;
//   old_fields  the key fields as last loaded (indexes.old_fields);
//   new_fields  the key fields as just written (KeyFieldsOf the record).
// Returns when SaveEntry is to go on. When a key cannot be added it shows
// the 7470 message, waits for a key and throws Transfer to the main menu:
// the entry stays saved, the rest of the save is skipped.
void UpdateEntryIndexes(Catalogue& cat, double record_no, IndexUpdate update,
                        const KeyFields& old_fields, const KeyFields& new_fields);

// Removes the key of each old field with this record number, when the
// indexes are in use. A key that is not in its index is passed over (the
// message rows 19 to 22 from column 47 are blanked) and the removal goes on
// with the next index, so that the other indexes lose their old keys all the
// same. Any other failure shows the 7270 message, waits for a key and ends
// the removal; the save goes on.
void RemoveEntryKeys(Catalogue& cat, const KeyFields& old_fields, double record_no);

// Adds the key of each new field with this record number, when the indexes
// are in use; keys of spaces only are not added. A failure shows the 7470
// message, waits for a key and throws Transfer to the main menu.
void AddEntryKeys(Catalogue& cat, const KeyFields& new_fields, double record_no);

// Before a save writes anything: takes the disk space of the index pages
// that adding each new key (as AddEntryKeys would) could need, so that the
// adds cannot fail for want of it. A disk without that room throws
// DosError 61, with nothing written; any other status is left for the add
// to report.
void ReserveKeySpace(Catalogue& cat, const KeyFields& new_fields);
// Then the space of the next splits' pages where the disk has it.
void ReserveKeysAhead(Catalogue& cat);
// Gives back the space taken past the ends of the index files.
void GiveBackKeySpace(Catalogue& cat);

// Sets the indexed search on indexes.search_index back to just before the
// first entry that begins with indexes.search_key; search_key becomes that
// entry's full key and search_record_no its number. When no entry begins
// with search_key (its entry was saved with another key), the search is
// set back to just before where that key would stand. Statuses are not
// looked at; on handle 0 (no indexed search ran) nothing moves.
void RewindIndexSearch(Catalogue& cat);

}  // namespace catalogue
