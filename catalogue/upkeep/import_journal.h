#pragma once
// The journal of an import, "<catalogue>.IMP" beside the data file: how
// the data, detail, purchase and control files were before the import
// (their FileUndo). It is forced to the disk before the import changes
// anything and removed after its last step, so that an import cut short by
// a kill or a crash is put back the next time either program locks the
// catalogue, before it reads any of its files.
//
// The journal is in the common layout (platform/journal.md, kind 2):
//   type 1, a file: the file (0 data, 1 detail, 2 purchase, 3 control; 1
//           byte), whether it was there (1 byte: 0 or 1), its old length (8)
//   type 2, old bytes of that file: the file (1), their offset (8), the
//           bytes: one whole record at a record's start
//   type 3, the end: 0 (1 byte)
// The four files in order, each followed by its old bytes, then the end.
// Every record is checked before anything is put back: an old length past
// the entry limit or past the file's present end (a put-back never
// lengthens a file), old bytes outside the old records. A journal that is
// not whole, breaks a rule or does not read is set aside and never obeyed.
// Journals of the layout before this one (a line "ARMOTHEK IMPORT JOURNAL
// 1", then each file's flag, old length, count and old bytes, with no
// checksum) are still put back, under the same rules.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/file_names.h"
#include "catalogue/files/journal_notice.h"
#include "catalogue/upkeep/file_undo.h"

namespace catalogue {

std::string ImportJournalName(const FileNames& names);  // "GUNS.IMP"

// In the order data, detail, acquisition, control.
using ImportUndos = std::array<const FileUndo*, 4>;

// The journal's bytes.
std::vector<std::uint8_t> ImportJournalBytes(const ImportUndos& undos);
// Both throw DosError.
void WriteImportJournal(const platform::DosNames& names, const FileNames& files,
                        const ImportUndos& undos);
void RemoveImportJournal(const platform::DosNames& names, const FileNames& files);

// What an import journal's bytes ask for: the four undos, or why not.
struct ImportJournalRead {
  std::optional<std::vector<FileUndo>> undos;
  std::string problem;
};
// `largest`: the longest journal the files' present lengths allow. Throws
// DosError when a file cannot be asked its length.
ImportJournalRead ReadImportJournal(const platform::DosNames& names, const FileNames& files,
                                    std::span<const std::uint8_t> bytes, std::uint64_t largest);

// Puts back the import a journal of the catalogue the files name records,
// with the indexes rebuilt from the old entries when the three index files
// of the catalogue are there; true when there was one. A journal that
// cannot be obeyed is set aside and named in *notices. The catalogue must
// be locked, and no index engine may have its index files open; a put-back
// closes every file of `files`. A failure of the disk throws DosError and
// keeps the journal for the next try.
bool PutBackUnfinishedImport(CatalogueFiles& files, JournalNotices* notices);

}  // namespace catalogue
