#pragma once
// A reader's own copy of a catalogue. A program that only reads a
// catalogue beside the program that writes it (a check, an export, a
// report, a backup, the read-only catalogue program) copies the
// catalogue's files at a moment between two of the writer's saves
// (platform::ReadBesideWriter) and then works on the copy: it sees one
// state of the catalogue throughout, however long it takes, and the writer
// waits for it only while the files are copied.
//
// The copy lies in a private folder (platform::PrivateFolder) and the
// reader's file system takes the catalogue's names for the copy's files
// (platform::RedirectedFileSystem): the settings file, the entry, detail,
// purchase and control files, the indexes, the journals and what a
// recovery or a check writes beside them. What the reader writes there
// stays in the copy: the load's marks in the settings, and the recovery of
// a journal that a killed writer left (the same recovery the writer's
// next start makes in place), so that a reader never sees a half-made
// save, an import cut short or a restore half done, and never changes,
// creates or locks exclusively any file of the catalogue.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file_lock.h"
#include "platform/private_copy.h"
#include "platform/redirected_file_system.h"

namespace catalogue {

class CatalogueSnapshot {
 public:
  // `fs` is the file system of the program's DosNames.
  explicit CatalogueSnapshot(platform::RedirectedFileSystem& fs);
  CatalogueSnapshot(const CatalogueSnapshot&) = delete;
  CatalogueSnapshot& operator=(const CatalogueSnapshot&) = delete;

  // Copies the settings file of the current folder, once; from then on the
  // program reads and writes the copy. Throws DosError.
  void TakeSettings(const platform::DosNames& names);

  // Copies the catalogue of `data_file_name` (a new copy each time, the
  // last one's files gone): none of its files may be open. Gives what the
  // read beside the writer found: a lock file refused (a link planted at
  // its name) leaves nothing copied. Throws DosError for a failure of the
  // disk.
  platform::BesideWriter Take(const platform::DosNames& names, std::string_view data_file_name);

  // While confined (platform::RedirectedFileSystem::ConfineChanges), what
  // the program would change outside the copy is left alone: as it puts
  // the copy in order, a recovery changes nothing the copy lacks (the
  // catalogue's pictures, a restore's copies of them, another file).
  void ConfineChanges(bool confined) { fs_->ConfineChanges(confined); }

  // Whether the last Take was of this catalogue.
  bool Covers(std::string_view data_file_name) const { return taken_ && data_file_ == data_file_name; }
  // Whether the writer has written since the last Take.
  bool Stale() const { return taken_ && platform::SaveCount(lock_path_) != count_; }

 private:
  void MakeFolder();
  std::string CopyPath(const std::string& host_path) const;

  platform::RedirectedFileSystem* fs_;
  platform::PrivateFolder folder_;
  std::vector<std::pair<std::string, std::string>> settings_;  // live and copy, once taken
  std::string lock_path_;
  std::string data_file_;
  std::uint64_t count_ = platform::kNoSaveCount;
  bool taken_ = false;
};

// Confines the changes to the copy of `copy` while it lives; nothing when
// `copy` is null (a program that holds the catalogue).
class ChangesInCopyOnly {
 public:
  explicit ChangesInCopyOnly(CatalogueSnapshot* copy) : copy_(copy) {
    if (copy_ != nullptr) copy_->ConfineChanges(true);
  }
  ~ChangesInCopyOnly() {
    if (copy_ != nullptr) copy_->ConfineChanges(false);
  }
  ChangesInCopyOnly(const ChangesInCopyOnly&) = delete;
  ChangesInCopyOnly& operator=(const ChangesInCopyOnly&) = delete;

 private:
  CatalogueSnapshot* copy_;
};

// The DOS names of the files of the catalogue of `data_file_name` that a
// reader's copy holds or takes the place of: the catalogue's files, its
// journals and what recoveries and checks write beside them.
std::vector<std::string> SnapshotNames(std::string_view data_file_name);

}  // namespace catalogue
