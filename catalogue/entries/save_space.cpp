#include "catalogue/entries/save_space.h"

#include "catalogue/files/entry_store.h"
#include "catalogue/indexes/entry_indexes.h"
#include "platform/dos_errors.h"

namespace catalogue {

void ReserveSaveSpace(Catalogue& cat, float entry_no, bool new_entry, bool adds_keys,
                      const KeyFields& new_keys) {
  const int level = cat.state.level_code;
  const auto exactly = [&] {
    if (new_entry) ReserveEntryRecords(cat.files, entry_no, level);
    if (adds_keys) ReserveKeySpace(cat, new_keys);
  };
  try {
    exactly();
  } catch (const platform::DosError& e) {
    if (e.number != platform::kErrDiskFull) throw;
    // The space earlier saves took ahead may be all the disk has left:
    // given back, it serves this save first.
    GiveBackEntryRecordSpace(cat.files, level);
    GiveBackKeySpace(cat);
    exactly();
    return;
  }
  if (new_entry) ReserveEntryRecordsAhead(cat.files, level);
  if (adds_keys) ReserveKeysAhead(cat);
}

}  // namespace catalogue
