#pragma once
// Loading the current catalogue: the one named in GUNCAT.KSV, with its
// companion names, level, entry count and labels.

#include <exception>

#include "platform/file_lock.h"
#include "utility/utility.h"

namespace utility {

// Offset of the HandOverMarker in record 2 of the settings file.
inline constexpr int kHandOverOffset = 18;

// Thrown by LoadCatalogue when the catalogue's lock is refused: another
// program works on it, or the system cannot lock it.
struct CatalogueUnavailable : std::exception {
  explicit CatalogueUnavailable(platform::LockAttempt a) : attempt(std::move(a)) {}
  const char* what() const noexcept override { return "catalogue unavailable"; }
  platform::LockAttempt attempt;
};

// Reads the settings file: notes whether the hand-over marker of the
// catalogue program is set and sets it back to 0; takes the index switch
// and the data file name; derives the companion names. Then locks the
// catalogue (see catalogue_lock.h) and reads the control file. Leaves the
// control file on channel 3 and opens no other file. Throws DosError when a
// file cannot be opened, read or written, and CatalogueUnavailable, with
// every file closed and no lock kept, when the lock is refused.
void LoadCatalogue(Utility& u);

// Opens the DataFile on channel 1 and gives the number of its records:
// every record the file holds, whatever the entry count says.
std::uint32_t OpenDataRecords(Utility& u);

}  // namespace utility
