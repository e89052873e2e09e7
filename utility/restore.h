#pragma once
// Restoring the catalogue from one of its backups (backup.h).
//
// Each backup folder has a manifest (backup_manifest.h) that names its
// catalogue and keeps the length and SHA-256 of every file. A backup of
// another catalogue (by its manifest, or without one by the control file
// it holds) is listed as that catalogue's and never restored over this
// one. A backup whose files differ from its manifest, or that lacks a
// file it lists, is damaged, naming the file; one made before manifests
// has none, is listed as unverified, and is restored as before.
//
// A backup can be restored when it holds the catalogue's control file and,
// unless that counts no entries, its data file and the DA2 and DA3 files
// that the control file's level keeps records in, its GUNCAT.KSV (when it has one) names the catalogue's own
// data file, every one of its record files is a whole number of records
// long, and the data file holds as many records as its control file counts
// entries. The DA2, DA3, index and settings files are taken when the backup
// has them; the catalogue's own DA2, DA3 and index files that the backup
// lacks are removed, GUNCAT.KSV is kept. The pictures of the entries are
// put back as the backup has them (photo_folder.h): its pictures in place
// of the catalogue's, the catalogue's it lacks removed, through the same
// copies and journal as the files.
//
// The restore never leaves a mix of the two catalogues:
//   1. every file of the backup is copied beside the file it replaces, under
//      the host name of that file with kStagedSuffix, forced to the disk and
//      read back; a failure removes the copies and changes nothing;
//   2. the current catalogue is backed up (a failure removes the copies),
//      unless it has no files to keep: a lost catalogue, an empty folder;
//   3. the journal RESTORE.JNL (catalogue/files/restore_journal.h) is
//      written under a temporary name and moved into place: from that
//      moment the restore counts as done;
//   4. each copy is moved over its file, files of the catalogue that the
//      backup does not have are removed, and the journal is removed.
// A run cut short in step 4 is finished by CompleteRestore, which the next
// load of the catalogue in UTILITY calls (and the catalogue program's
// start-up pass through FinishRestore); the copies left by one cut short
// before step 3 are removed by it.
// Then the indexes are checked against the restored data file and rebuilt
// when they disagree with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "utility/utility.h"

namespace utility {

struct FoundBackup {
  std::string folder;       // DOS name of the folder, "A:20241222.001"
  std::string date;         // the day it was made, "12/22/2024"
  double entries = 0;       // the entry count of its control file
  std::uint64_t bytes = 0;  // the size of its files together
  std::string damage;       // why it cannot be restored; empty when it can
  // The catalogue ("ARMS") whose backup it is, when it is another's; such
  // a backup is not damaged, but is not restored over this catalogue.
  std::string owner;
  bool verified = false;    // its files matched its manifest

  bool Restorable() const { return damage.empty() && owner.empty(); }
};

// Whether ExamineBackup reads every file for its SHA-256, or only compares
// the lengths with the manifest (the restore checks the digests of the
// copies it makes).
enum class BackupCheck { kDigests, kLengths };

// The backups on the drive ("" for the current folder, or "A:"), newest
// first. Reads them only. Throws DosError when the drive cannot be listed.
std::vector<FoundBackup> FindBackups(Session& s, const std::string& drive);

// One backup folder by its DOS name, examined as FindBackups does; a folder
// that is not there is damaged.
FoundBackup ExamineBackup(Session& s, const std::string& folder, BackupCheck check = BackupCheck::kDigests);

// Why the backup cannot be restored over the catalogue: its damage, or
// whose backup it is ("A BACKUP OF ARMS, NOT OF GUNS"); empty when it can.
std::string RefusalOf(const Session& s, const FoundBackup& backup);

struct RestoreResult {
  std::string refused;               // the damage that stopped it; nothing was changed
  std::string saved_to;              // the backup made of the catalogue first; "" when it had no files
  std::vector<std::string> files;    // the files put in place
  std::vector<std::string> removed;  // files of the catalogue the backup did not have
  bool indexes_rebuilt = false;
  bool verified = false;             // every file matched the backup's manifest
};

// Restores the backup folder (a DOS name) over the loaded catalogue and
// loads it again. Throws DosError for a failure of the disk, after which the
// catalogue is the old one, or the restored one once CompleteRestore ran.
RestoreResult RestoreBackup(Session& s, const std::string& folder);

// Finishes a restore of the catalogue named in s.files.names that was cut
// short after its journal was written, and gives true; otherwise removes
// what one cut short earlier left (a journal that does not read as a whole
// one counts as not written) and gives false. Throws DosError for a failure
// of the disk, leaving the journal for the next try.
bool CompleteRestore(Session& s);

}  // namespace utility
