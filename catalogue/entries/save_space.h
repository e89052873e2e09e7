#pragma once
// The disk space of a save, taken before it writes anything: the new
// entry's records past the ends of their files and the index pages that
// adding its keys could split into. Each part is taken exactly first, and
// only then the space ahead of each file for the saves that follow, from
// what is left, so that one file's look-ahead never takes the room another
// part of this save needs. When the disk has not the room, the space taken
// ahead by earlier saves is given back and the save asks again; a disk
// without room for the whole save refuses it (DosError 61) before the
// chain, a record or a key changes.

#include "catalogue/files/index_names.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

// `new_entry`: the entry's records are to be added; `adds_keys`: the save
// adds the new keys to the indexes.
void ReserveSaveSpace(Catalogue& cat, float entry_no, bool new_entry, bool adds_keys,
                      const KeyFields& new_keys);

}  // namespace catalogue
