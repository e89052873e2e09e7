#pragma once
// Loading the current catalogue: the one named in GUNCAT.KSV, with its
// companion names, level, entry count and labels.

#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/file_lock.h"
#include "utility/utility.h"

namespace utility {

// Offset of the HandOverMarker in record 2 of the settings file.
inline constexpr int kHandOverOffset = 18;

// Thrown by LockCatalogue when the catalogue's lock is refused: another
// program works on it, or the system cannot lock it.
struct CatalogueUnavailable : std::exception {
  explicit CatalogueUnavailable(platform::LockAttempt a) : attempt(std::move(a)) {}
  const char* what() const noexcept override { return "catalogue unavailable"; }
  platform::LockAttempt attempt;
};

// Writes the name of the catalogue the session holds locked back into the
// settings file, where another program in the folder may have put the name
// of its own catalogue; does nothing while the session holds no catalogue.
// Leaves the settings file on channel 3. Throws DosError as LoadSettings.
void KeepHeldCatalogueNamed(Session& s);

// Reads the settings file (after KeepHeldCatalogueNamed): notes whether the hand-over marker of the
// catalogue program is set and sets it back to 0; takes the index switch,
// the colours and the data file name; derives the companion names. Leaves
// the settings file on channel 3. Throws DosError when the file cannot be
// opened, read or written.
void LoadSettings(Session& s);

// What UTILITY tells the user when the load put back an import cut short,
// and what a command that only reads says of one (it put back its own copy).
inline constexpr std::string_view kImportPutBackNotice =
    "An import cut short was put back: the catalog is as it was before it.";
inline constexpr std::string_view kImportReadAsBeforeNotice =
    "The catalog holds an import cut short: read as it was before it.";

// Locks the catalogue the names say (see catalogue_lock.h), before any of
// its files is opened, then writes again the saves a kill or a power cut
// left in its save journal (save_journal.h), undoes the index updates cut
// short (index_rebuild.h), and puts back an import cut short by a kill or a
// crash (import_journal.h) and notes so in s.loaded.import_put_back; the
// journals it could not obey are set aside and named in
// s.loaded.journal_notices. Throws CatalogueUnavailable, with every file closed
// and no lock kept, when the lock is refused, and DosError when the lock
// file cannot be opened or the import cannot be put back. A session with a
// snapshot takes no lock: it copies the catalogue (catalogue_snapshot.h)
// and puts the copy in order.
void LockCatalogue(Session& s);

// Reads the control file of the catalogue the names say: level, entry
// count, chain end and labels. Leaves the control file on channel 3.
void LoadControl(Session& s);

// LoadSettings, LockCatalogue, then LoadControl; opens no other file.
// Between the lock and the control file it finishes a restore that was cut
// short (restore.h), and then reads the restored settings.
void LoadCatalogue(Session& s);

// Opens the DataFile on channel 1 and gives the number of its records:
// every record the file holds, whatever the entry count says.
std::uint32_t OpenDataRecords(Session& s);

}  // namespace utility
