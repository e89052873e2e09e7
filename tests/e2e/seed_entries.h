#pragma once
// Entries laid out in a test's data folder before the program starts, as
// the catalogue program saves new entries: chained in order, counted in
// the control file, at the level the control file holds (COLLECTOR when
// there is none).

#include <string>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_writer.h"

namespace e2e {

// Entries 1, 2, ... with the texts and status of `entries`, in order.
inline void SeedEntries(const std::string& folder, const std::vector<catalogue::CatalogueEntry>& entries) {
  platform::DosNames names(platform::HostFileSystem(), folder);
  catalogue::CatalogueFiles files(names);
  files.OpenDataFile();
  float tail = 1;
  float n = 0;
  for (const catalogue::CatalogueEntry& texts : entries) {
    n += 1;
    catalogue::WriteNewEntry(files, n, tail, catalogue::RecordsOfEntry(texts, false, false));
    tail = n;
  }
  catalogue::WriteEntryCount(files, n);
  files.CloseAll();
}

// A stored entry with a classification and a type.
inline catalogue::CatalogueEntry StoredEntry(const std::string& classification,
                                             const std::string& type = "") {
  catalogue::CatalogueEntry texts;
  texts[catalogue::EntryField::Classification] = classification;
  texts[catalogue::EntryField::Type] = type;
  texts.status = catalogue::StatusEntry;
  return texts;
}

}  // namespace e2e
