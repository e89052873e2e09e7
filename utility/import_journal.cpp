/*
 * Saves the undo data of four files behind a fixed first line, and later plays it back. The parts
 * are read one after another from the same bytes, so the order in UndoneFiles must match the order
 * of the undos given to the writer. The journal is removed last, which lets a restore that was
 * itself interrupted run again from the start.
 */
#include "utility/import_journal.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "utility/host_files.h"
#include "utility/index_rebuild.h"
#include "utility/index_switch.h"

namespace utility {
namespace {

constexpr std::string_view kMagic = "ARMOTHEK IMPORT JOURNAL 1\n";

std::array<const std::string*, 4> UndoneFiles(const catalogue::FileNames& files) {
  return {&files.data, &files.detail, &files.acquisition, &files.control};
}

}  // namespace

std::string ImportJournalName(const catalogue::FileNames& names) { return names.catalogue + ".IMP"; }

void WriteImportJournal(const platform::DosNames& names, const catalogue::FileNames& files,
                        const ImportUndos& undos) {
  std::vector<std::uint8_t> journal(kMagic.begin(), kMagic.end());
  for (const FileUndo* undo : undos) undo->AppendTo(&journal);
  WriteNewFile(names, HostPath(names, ImportJournalName(files)), journal);
}

void RemoveImportJournal(const platform::DosNames& names, const catalogue::FileNames& files) {
  const std::string host = HostPath(names, ImportJournalName(files));
  if (FileExists(names, host)) RemoveFile(names, host);
}

bool PutBackUnfinishedImport(Session& s) {
  const platform::DosNames& names = s.files.dos_names();
  const std::string host = HostPath(names, ImportJournalName(s.files.names));
  if (!FileExists(names, host)) return false;
  const std::vector<std::uint8_t> journal = ReadWholeFile(names, host);
  std::span<const std::uint8_t> rest(journal);
  std::vector<FileUndo> undos;
  // The length is tested first, because the comparison would otherwise read past the end of a
  // shorter file.
  if (rest.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), rest.begin())) {
    rest = rest.subspan(kMagic.size());
    for (const std::string* file : UndoneFiles(s.files.names)) {
      std::optional<FileUndo> undo = FileUndo::ReadFrom(names, *file, &rest);
      if (!undo) break;
      undos.push_back(std::move(*undo));
    }
  }
  // Fewer than four undos means the first line did not match or a part could not be read; no file
  // is touched then, and the caller gets false.
  if (undos.size() != UndoneFiles(s.files.names).size()) {
    // Cut short while it was written: nothing had been changed yet.
    RemoveImportJournal(names, s.files.names);
    return false;
  }
  bool restored = true;
  // Restore stands before "&& restored" so that every file is tried even after one has failed.
  for (FileUndo& undo : undos) restored = undo.Restore() && restored;
  if (!restored) return true;
  // The rebuild needs the old entries back in place. If it throws, the journal is still there for
  // the next try.
  if (CheckIndexFilesState(s) == IndexFilesState::kReady) RebuildIndexes(s, nullptr);
  RemoveImportJournal(names, s.files.names);
  return true;
}

}  // namespace utility
