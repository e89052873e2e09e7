#pragma once
// The journal of an import, "<catalogue>.IMP" beside the data file: how
// the data, detail, purchase and control files were before the import
// (their FileUndo). It is forced to the disk before the import changes
// anything and removed after its last step, so that an import cut short by
// a kill or a crash is put back the next time either program locks the
// catalogue, before it reads any of its files.
// A journal cut short itself was being written when nothing had changed
// yet, and is simply removed.

#include <array>
#include <string>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/file_names.h"
#include "catalogue/upkeep/file_undo.h"

namespace catalogue {

std::string ImportJournalName(const FileNames& names);  // "GUNS.IMP"

// In the order data, detail, acquisition, control.
using ImportUndos = std::array<const FileUndo*, 4>;

// Both throw DosError.
void WriteImportJournal(const platform::DosNames& names, const FileNames& files,
                        const ImportUndos& undos);
void RemoveImportJournal(const platform::DosNames& names, const FileNames& files);

// Puts back the import a journal of the catalogue the files name records,
// with the indexes rebuilt from the old entries when the three index files
// of the catalogue are there; true when there was one. The catalogue must
// be locked, and no index engine may have its index files open; a put-back
// closes every file of `files`. A failure of the disk throws DosError and
// keeps the journal for the next try.
bool PutBackUnfinishedImport(CatalogueFiles& files);

}  // namespace catalogue
