#pragma once
// Adding the entries of an import plan (csv_import.h) to the catalogue, as
// saving each one through the entry form would: the numbers the form gives
// (from the entry count on, over records in use), the chain, the entry
// count and chain tail in the control file, and the three indexes rebuilt
// with the new keys when the target names them.
//
// The detail and purchase records are written when the catalogue's level
// keeps them, or when the file fills any of their fields, so that nothing
// read from the file is dropped.
//
// A failure of the disk or a cancel part-way puts every file back as it
// was: the entry files at their old lengths with their old bytes, the
// control file's records as before, the indexes untouched (or rebuilt
// from the old entries when their installing failed half-way).

#include <cstdint>
#include <functional>
#include <optional>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/index_names.h"
#include "utility/csv_import.h"
#include "utility/utility.h"

namespace utility {

// The catalogue the entries go into, as loaded.
struct ImportTarget {
  std::int16_t level_code = 0;
  double entry_count = 0;
  float chain_tail = 1;
  // The index names when the indexes are on and are to be rebuilt.
  std::optional<catalogue::IndexNames> indexes;
};

struct ImportResult {
  enum Outcome { kDone, kCancelled, kTooManyKeys, kTooManyEntries, kFileChanged } outcome = kDone;
  std::uint32_t added = 0;
  float first = 0, last = 0;  // the numbers of the first and last new entry
  bool indexes_rebuilt = false;
};

// Called every kImportProgressStep entries written with the number so far;
// returning false cancels (and puts everything back).
using WriteProgress = std::function<bool(std::uint32_t written)>;

// Writes the plan's entries, read again from its file (csv_import.h); the
// plan must allow the import (CanImport). A file that no longer reads as
// it was checked puts everything back (kFileChanged). Throws DosError
// after putting the files back. Closes every channel.
ImportResult AddImportedEntries(catalogue::CatalogueFiles& files, const ImportTarget& target,
                                const ImportPlan& plan, const WriteProgress& progress);

// The import as the menu item and the command run it on the session's
// catalogue. Reading the file throws DosError (53 when it is missing).
ImportPlan PlanImportFile(Session& s, const std::string& host_path, const ImportOptions& options,
                          const ImportProgress& progress);
// Adds the entries of a plan without problems; the indexes are rebuilt when
// the index switch is on or this catalogue's three index files are there. Throws DosError after putting the files back.
ImportResult AddPlannedEntries(Session& s, const ImportPlan& plan, const WriteProgress& progress);

// What an import came to, in the words of the screen and the command:
// "ENTRIES ADDED: 2 (numbers 2 to 3)", "ENTRIES ADDED: 1 (number 4)",
// "IMPORT CANCELLED. ...".
std::string DescribeResult(const ImportResult& result);

}  // namespace utility
