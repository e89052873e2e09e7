#pragma once
// The journal of a restore from a backup, which UTILITY writes and which
// both programs finish at start-up, so that a restore cut short never
// leaves a mix of the old catalogue and the restored one.
//
// A restore first copies each file of the backup beside the file it
// replaces (the host name of that file with kStagedSuffix), forced to the
// disk, and then writes RESTORE.JNL in the current folder: one line per
// file, "PUT <DOS name>" for a copy to move over its file and "REMOVE <DOS
// name>" for a file of the catalogue the backup does not have, ended by
// "END". Once the journal is in place the restore counts as done; each of
// its steps may be repeated, so that finishing it again after another stop
// does no harm.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace catalogue {

inline constexpr std::string_view kRestoreJournal = "RESTORE.JNL";
inline constexpr std::string_view kStagedSuffix = ".RESTORE";

struct RestoreJournal {
  std::vector<std::string> put, remove;  // DOS names
};

std::string JournalText(const RestoreJournal& journal);
// Nothing when the text is not a whole journal.
std::optional<RestoreJournal> ParseJournal(std::string_view text);

// The host path of the copy that replaces the file of a DOS name. Throws
// DosError when the name does not resolve.
std::string StagedPath(const platform::DosNames& names, std::string_view dos_name);

// Moves each copy over its file, removes the files to remove, then the
// journal. Throws DosError for a failure of the disk; the journal stays.
void CarryOut(const platform::DosNames& names, const RestoreJournal& journal);

enum class JournalFound { kNone, kFinished, kDamaged };
// Finishes the restore of the journal in the current folder when there is
// one (kFinished). A journal that does not read as a whole one is removed
// and nothing else is touched (kDamaged). Throws DosError for a failure of
// the disk, leaving the journal for the next try.
JournalFound FinishRestore(const platform::DosNames& names);

}  // namespace catalogue
