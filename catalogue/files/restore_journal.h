#pragma once
// The journal of a restore from a backup, which UTILITY writes and which
// both programs finish at start-up, so that a restore cut short never
// leaves a mix of the old catalogue and the restored one.
//
// A restore first copies each file of the backup beside the file it
// replaces (the host name of that file with kStagedSuffix), forced to the
// disk, and then writes RESTORE.JNL in the current folder. Once the journal
// is in place the restore counts as done; each of its steps may be
// repeated, so that finishing it again after another stop does no harm.
//
// The journal is in the common layout (platform/journal.md, kind 3):
//   type 1, the catalogue: its data file name (a length, then the name)
//   type 2, a file whose copy moves over it: the file (1 byte)
//   type 3, a file of the catalogue the backup does not have, removed: the
//           file (1 byte)
//   type 4, the end: 0 (1 byte)
//   type 5, a picture whose copy moves over it, and type 6, a picture the
//           backup does not have, removed: its name in the catalogue's
//           picture folder (a length, then the name: letters, digits, "-"
//           and ".", beginning with a digit)
// The catalogue first, then its files and pictures, then the end. A file is named by
// its number among the catalogue's files (JournaledFileName: 0 to 3 the
// record and control files, 4 to 6 the indexes, 7 the settings file), so
// that a journal can name no other file. It is finished only by a program
// that holds that catalogue's lock; another one leaves it for the
// catalogue's next start. Journals of the layout before this one (lines
// "PUT <DOS name>" and "REMOVE <DOS name>", then "END") are still finished
// when every name they hold is one of the loaded catalogue's files. A
// journal that is not whole, or breaks these rules, is set aside and never
// obeyed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/journal_notice.h"
#include "platform/dos_names.h"

namespace catalogue {

inline constexpr std::string_view kRestoreJournal = "RESTORE.JNL";
inline constexpr std::string_view kStagedSuffix = ".RESTORE";

struct RestoreJournal {
  std::vector<std::string> put, remove;  // DOS names
};

// The journal of a restore of the catalogue of `data_file_name`, whose
// names are all among that catalogue's files.
std::vector<std::uint8_t> RestoreJournalBytes(const RestoreJournal& journal, std::string_view data_file_name);

struct RestoreJournalRead {
  std::optional<RestoreJournal> journal;  // a whole journal of this catalogue
  bool other_catalogue = false;           // whole, of a catalogue with another lock
  std::string problem;                    // neither: why
};
// Reads a restore journal found by the program that holds the catalogue
// of `data_file_name`.
RestoreJournalRead ReadRestoreJournal(std::span<const std::uint8_t> bytes, std::string_view data_file_name);

// The host path of the copy that replaces the file of a DOS name. Throws
// DosError when the name does not resolve.
std::string StagedPath(const platform::DosNames& names, std::string_view dos_name);

// Moves each copy over its file, removes the files to remove, then the
// journal. Throws DosError for a failure of the disk; the journal stays.
void CarryOut(const platform::DosNames& names, const RestoreJournal& journal);

enum class JournalFound { kNone, kFinished, kSetAside };
// Finishes the restore of the journal in the current folder when there is
// one for the catalogue of `data_file_name` (kFinished). A journal that
// cannot be obeyed is set aside, named in *notices, and nothing else is
// touched (kSetAside). Throws DosError for a failure of the disk, leaving
// the journal for the next try.
JournalFound FinishRestore(const platform::DosNames& names, std::string_view data_file_name,
                           JournalNotices* notices);

}  // namespace catalogue
