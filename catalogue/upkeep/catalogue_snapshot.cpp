/*
 * Builds a private copy of a catalogue and makes the program's file names lead to it.
 * SnapshotNames lists what belongs to the catalogue, Take copies those files inside one read
 * beside the writer, and the redirections are put in place after that read succeeds. The settings
 * file is handled apart by TakeSettings: its copy outlives each new Take, which only restores its
 * redirection.
 */
#include "catalogue/upkeep/catalogue_snapshot.h"

#include <cerrno>

#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/files/save_journal.h"
#include "catalogue/upkeep/import_journal.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "platform/journal_file.h"

namespace catalogue {
namespace {

constexpr std::string_view kFolderPrefix = "armothek-copy.";

// Only ASCII letters are raised, and a path without a slash is taken whole, because rfind gives
// npos and adding 1 wraps to 0. So /data/guns.dat becomes GUNS.DAT.
std::string UpperBaseName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::string Resolved(const platform::DosNames& names, std::string_view dos_name) {
  std::string host;
  if (const int err = names.Resolve(dos_name, &host); err != 0) {
    throw platform::ErrorFromErrno(err, false);
  }
  return host;
}

}  // namespace

std::vector<std::string> SnapshotNames(std::string_view data_file_name) {
  const FileNames files = DeriveFileNames(data_file_name);
  std::vector<std::string> names = {files.data, files.detail, files.acquisition, files.control,
                                    ImportJournalName(files), SaveJournalName(data_file_name)};
  if (const std::optional<IndexNames> indexes = DeriveIndexNames(data_file_name)) {
    for (const std::string& index : *indexes) {
      names.push_back(IndexFileName(index));
      names.push_back(NewIndexName(index));
      names.push_back(SortFileName(index));
      names.push_back(platform::UndoJournalName(IndexFileName(index)));
    }
  }
  // A restore cut short leaves its copies beside the files they replace.
  const std::size_t own = names.size();
  // The bound is fixed before the loop because push_back lengthens the list it reads; testing
  // names.size() instead would never end.
  for (std::size_t i = 0; i < own; ++i) names.push_back(names[i] + std::string(kStagedSuffix));
  names.push_back(std::string(kRestoreJournal));
  names.push_back(std::string(kSettingsFileName) + std::string(kStagedSuffix));
  return names;
}

CatalogueSnapshot::CatalogueSnapshot(platform::RedirectedFileSystem& fs) : fs_(&fs) {
  // A journal that a recovery in the copy sets aside is set aside there.
  fs_->AlsoRedirectWithSuffix(std::string(platform::kSetAsideSuffix));
}

void CatalogueSnapshot::MakeFolder() {
  if (folder_.made()) return;
  if (const int err = folder_.Make(kFolderPrefix); err != 0) throw platform::ErrorFromErrno(err, true);
}

std::string CatalogueSnapshot::CopyPath(const std::string& host_path) const {
  return folder_.path() + "/" + UpperBaseName(host_path);
}

void CatalogueSnapshot::TakeSettings(const platform::DosNames& names) {
  // A second call must not copy the live file again, or what the program has written to its copy
  // would be lost.
  if (!settings_.empty()) return;
  MakeFolder();
  const std::string live = Resolved(names, kSettingsFileName);
  const std::string copy = CopyPath(live);
  const int err = platform::CopyWholeFile(live, copy);
  // A missing settings file is still redirected, so one created later lands in the copy.
  if (err != 0 && err != ENOENT) throw platform::ErrorFromErrno(err, false);
  fs_->Redirect(live, copy);
  settings_.emplace_back(live, copy);
}

platform::BesideWriter CatalogueSnapshot::Take(const platform::DosNames& names,
                                              std::string_view data_file_name) {
  MakeFolder();
  // The names stand for nothing of the copy until it is whole again.
  fs_->Clear();
  for (const auto& [live, copy] : settings_) fs_->Redirect(live, copy);
  // Until the read below has succeeded, Covers and Stale both answer false.
  taken_ = false;

  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& dos_name : SnapshotNames(data_file_name)) {
    const std::string live = Resolved(names, dos_name);
    files.emplace_back(live, CopyPath(live));
    fs_->inner().Remove(files.back().second);  // the last copy's, if any
  }
  const std::string lock_path = Resolved(names, LockFileName(data_file_name));
  const platform::BesideWriter read = platform::ReadBesideWriter(lock_path, [&] {
    for (const auto& [live, copy] : files) {
      fs_->inner().Remove(copy);  // a read made again starts afresh
      const int err = platform::CopyWholeFile(live, copy);
      // A file the catalogue lacks is no failure: with the old copy removed above, the copy lacks
      // it too.
      if (err != 0 && err != ENOENT) throw platform::ErrorFromErrno(err, false);
    }
  });
  if (!read.ok()) return read;
  // Names without a live file are redirected as well, so that a journal or index made later goes
  // to the private folder.
  for (const auto& [live, copy] : files) fs_->Redirect(live, copy);
  lock_path_ = lock_path;
  data_file_ = data_file_name;
  // Stale compares this count with the lock file's present one.
  count_ = read.count;
  taken_ = true;
  return read;
}

}  // namespace catalogue
