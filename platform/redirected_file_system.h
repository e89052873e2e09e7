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
  void Clear() { targets_.clear(); }
  // The path a call on `path` reaches.
  std::string Target(const std::string& path) const;

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override {
    return inner().Open(Target(path), how, writable, id, links);
  }
  int SyncFolder(const std::string& path) override { return inner().SyncFolder(Target(path)); }
  int Remove(const std::string& path) override { return inner().Remove(Target(path)); }
  int Rename(const std::string& from, const std::string& to) override {
    return inner().Rename(Target(from), Target(to));
  }
  int Exists(const std::string& path, bool* exists) override {
    return inner().Exists(Target(path), exists);
  }
  int KindOf(const std::string& path, NodeKind* kind) override { return inner().KindOf(Target(path), kind); }
  int CopyMode(const std::string& like, FileId to) override { return inner().CopyMode(Target(like), to); }
  int MakeFolder(const std::string& path) override { return inner().MakeFolder(Target(path)); }
  int RemoveFolder(const std::string& path) override { return inner().RemoveFolder(Target(path)); }

 private:
  std::map<std::string, std::string> targets_;  // by the path's key
};

}  // namespace platform
