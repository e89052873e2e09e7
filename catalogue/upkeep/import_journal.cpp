#include "catalogue/upkeep/import_journal.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "catalogue/files/host_files.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

constexpr std::string_view kMagic = "ARMOTHEK IMPORT JOURNAL 1\n";

std::array<const std::string*, 4> UndoneFiles(const FileNames& files) {
  return {&files.data, &files.detail, &files.acquisition, &files.control};
}

}  // namespace

std::string ImportJournalName(const FileNames& names) { return names.catalogue + ".IMP"; }

void WriteImportJournal(const platform::DosNames& names, const FileNames& files,
                        const ImportUndos& undos) {
  std::vector<std::uint8_t> journal(kMagic.begin(), kMagic.end());
  for (const FileUndo* undo : undos) undo->AppendTo(&journal);
  WriteNewFile(names, HostPath(names, ImportJournalName(files)), journal);
}

void RemoveImportJournal(const platform::DosNames& names, const FileNames& files) {
  const std::string host = HostPath(names, ImportJournalName(files));
  if (FileExists(names, host)) RemoveFile(names, host);
}

bool PutBackUnfinishedImport(CatalogueFiles& files) {
  const platform::DosNames& names = files.dos_names();
  const std::string host = HostPath(names, ImportJournalName(files.names));
  if (!FileExists(names, host)) return false;
  const std::vector<std::uint8_t> journal = ReadWholeFile(names, host);
  std::span<const std::uint8_t> rest(journal);
  std::vector<FileUndo> undos;
  if (rest.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), rest.begin())) {
    rest = rest.subspan(kMagic.size());
    for (const std::string* file : UndoneFiles(files.names)) {
      std::optional<FileUndo> undo = FileUndo::ReadFrom(names, *file, &rest);
      if (!undo) break;
      undos.push_back(std::move(*undo));
    }
  }
  if (undos.size() != UndoneFiles(files.names).size()) {
    // Cut short while it was written: nothing had been changed yet.
    RemoveImportJournal(names, files.names);
    return false;
  }
  // The journal stays until every file is back and the indexes agree with
  // them, so that a failure here is tried again in full the next time.
  files.CloseAll();
  int failure = 0;
  bool restored = true;
  for (FileUndo& undo : undos) {
    if (!undo.Restore()) {
      restored = false;
      if (failure == 0) failure = undo.failure();
    }
  }
  if (!restored) {
    // A file that was there before the import and is gone has no errno.
    throw failure != 0 ? platform::ErrorFromErrno(failure, false)
                       : platform::DosError(platform::kErrFileNotFound);
  }
  if (CheckIndexFiles(files) == IndexFilesState::kReady) RebuildIndexFiles(files, nullptr);
  files.CloseAll();
  RemoveImportJournal(names, files.names);
  return true;
}

}  // namespace catalogue
