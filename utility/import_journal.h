#pragma once
// The journal of an import, "<catalogue>.IMP" beside the data file: how
// the data, detail, purchase and control files were before the import
// (their FileUndo). It is forced to the disk before the import changes
// anything and removed after its last step, so that an import cut short by
// a kill or a crash is put back the next time UTILITY locks the catalogue.
// A journal cut short itself was being written when nothing had changed
// yet, and is simply removed.

#include <array>
#include <string>

#include "catalogue/files/file_names.h"
#include "utility/file_undo.h"
#include "utility/utility.h"

namespace utility {

std::string ImportJournalName(const catalogue::FileNames& names);  // "GUNS.IMP"

// In the order data, detail, acquisition, control.
using ImportUndos = std::array<const FileUndo*, 4>;

// Both throw DosError.
void WriteImportJournal(const platform::DosNames& names, const catalogue::FileNames& files,
                        const ImportUndos& undos);
void RemoveImportJournal(const platform::DosNames& names, const catalogue::FileNames& files);

// Puts back the import a journal of the session's catalogue records, with
// the indexes rebuilt from the old entries when they are there; true when
// there was one. The catalogue must be locked. A journal whose files cannot
// all be put back is kept for the next try. Throws DosError.
bool PutBackUnfinishedImport(Session& s);

}  // namespace utility
