#pragma once
// Backing up a catalogue: its data, DA2, DA3, control and index files and
// GUNCAT.KSV (those on the disk), and the pictures of its entries (into a
// folder GUNS.PIC of the backup), are copied into a new folder named by the
// date, YYYYMMDD.NNN (NNN counting the backups of one day), on the current
// drive or one the user names such as A:. The copies are written into
// YYYYMMDD.NEW and every one is read back and compared byte for byte with
// its source; only then does the folder get its dated name, so that a
// folder with a dated name always holds a complete backup. A failure
// removes the unfinished folder, and each backup first removes the
// unfinished folders that earlier ones, cut short, left in its place; they
// never count among the backups kept. Only after a backup is complete are
// the oldest backup folders of that place removed, so that the last
// kBackupsKept remain (one more when the folder to keep is among them).
// Two backups into one place take turns (platform::FolderLock).

#include <string>
#include <vector>

#include "utility/utility.h"

namespace utility {

inline constexpr std::size_t kBackupsKept = 10;

struct BackupResult {
  std::string folder;              // DOS name of the new folder, "A:20241222.001"
  std::vector<std::string> files;  // the files copied ("GUNS.PIC/12.jpg" for a picture)
  std::size_t removed = 0;         // old backups removed
};

// `drive` is "" for the current folder or a drive prefix "A:". `keep`, the
// DOS name of a backup folder, is never removed as one of the oldest: the
// restore keeps the backup it is restoring. Throws DosError for a failure
// of the disk; kErrDiskMedia when a copy reads back other than its source.
BackupResult BackUpCatalogue(Session& s, const std::string& drive, const std::string& keep = {});

// The names of the backup folders on the drive, oldest first. Throws
// DosError when the drive cannot be listed.
std::vector<std::string> BackupsOn(const platform::DosNames& names, const std::string& drive);

}  // namespace utility
