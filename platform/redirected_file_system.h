#pragma once
// A file system that passes every call on to another one, with some host
// paths standing for others: a reader's copy of a catalogue stands in for
// the catalogue's files (catalogue/upkeep/catalogue_snapshot.h), so that
// the program reads, and writes whatever it writes, in the copy. A path
// matches whatever the case of its last part, as DOS names do; the folder
// part is compared as given, as DosNames gives one folder the same way.
// Folders are listed as they are, so that names resolve as usual.

#include <map>
#include <string>

#include "platform/forwarding_file_system.h"

namespace platform {

class RedirectedFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // From now on `from` means `to`.
  void Redirect(const std::string& from, const std::string& to);
  // The names made from a redirected one by adding `suffix` (and anything
  // after it) go with it: "X.SAV" to "/copy/X.SAV" takes "X.SAV.DAMAGED2"
  // to "/copy/X.SAV.DAMAGED2".
  void AlsoRedirectWithSuffix(std::string suffix) { suffix_ = std::move(suffix); }
  void Clear() { targets_.clear(); }
  // The path a call on `path` reaches.
  std::string Target(const std::string& path) const;

  // While changes are confined, nothing outside the redirected paths is
  // changed: a removal or a renaming of another path is left undone and
  // counts as done (what a reader's copy lacks stays as it is), and an
  // opening to write or create another path, or a new folder, is refused
  // with EROFS.
  void ConfineChanges(bool confined) { confined_ = confined; }

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override;
  int SyncFolder(const std::string& path) override { return inner().SyncFolder(Target(path)); }
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Exists(const std::string& path, bool* exists) override {
    return inner().Exists(Target(path), exists);
  }
  int KindOf(const std::string& path, NodeKind* kind) override { return inner().KindOf(Target(path), kind); }
  int CopyMode(const std::string& like, FileId to) override { return inner().CopyMode(Target(like), to); }
  int MakeFolder(const std::string& path) override;
  int RemoveFolder(const std::string& path) override;

 private:
  // Whether a change to `path` is left alone: confined, and not redirected.
  bool Outside(const std::string& path) const { return confined_ && !Redirected(path); }
  bool Redirected(const std::string& path) const;
  const std::string* Find(const std::string& path, std::string* rest) const;

  std::map<std::string, std::string> targets_;  // by the path's key
  std::string suffix_;
  bool confined_ = false;
};

}  // namespace platform
