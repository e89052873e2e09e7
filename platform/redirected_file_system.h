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
#include <vector>

#include "platform/file_system.h"

namespace platform {

class RedirectedFileSystem final : public FileSystem {
 public:
  explicit RedirectedFileSystem(FileSystem& inner) : inner_(&inner) {}

  FileSystem& inner() const { return *inner_; }
  // From now on `from` means `to`.
  void Redirect(const std::string& from, const std::string& to);
  void Clear() { targets_.clear(); }
  // The path a call on `path` reaches.
  std::string Target(const std::string& path) const;

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override {
    return inner_->Open(Target(path), how, writable, id, links);
  }
  int Close(FileId id) override { return inner_->Close(id); }
  int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
           std::size_t* got) override {
    return inner_->Read(id, offset, buf, len, got);
  }
  int Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) override {
    return inner_->Write(id, offset, buf, len);
  }
  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override {
    return inner_->Reserve(id, offset, len);
  }
  int ReleaseReserved(FileId id) override { return inner_->ReleaseReserved(id); }
  int Size(FileId id, std::uint64_t* size) override { return inner_->Size(id, size); }
  int Truncate(FileId id, std::uint64_t size) override { return inner_->Truncate(id, size); }
  int Sync(FileId id) override { return inner_->Sync(id); }
  int SyncFolder(const std::string& path) override { return inner_->SyncFolder(Target(path)); }
  int Remove(const std::string& path) override { return inner_->Remove(Target(path)); }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_->Rename(Target(from), Target(to));
  }
  int Exists(const std::string& path, bool* exists) override {
    return inner_->Exists(Target(path), exists);
  }
  int KindOf(const std::string& path, NodeKind* kind) override { return inner_->KindOf(Target(path), kind); }
  int CopyMode(const std::string& like, FileId to) override { return inner_->CopyMode(Target(like), to); }
  int MakeFolder(const std::string& path) override { return inner_->MakeFolder(Target(path)); }
  int RemoveFolder(const std::string& path) override { return inner_->RemoveFolder(Target(path)); }
  int ListFolder(const std::string& path, std::vector<std::string>* names) override {
    return inner_->ListFolder(path, names);
  }
  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override {
    return inner_->Map(id, span, view);
  }
  void Unmap(const std::uint8_t* view, std::uint64_t span) override { inner_->Unmap(view, span); }

 private:
  FileSystem* inner_;
  std::map<std::string, std::string> targets_;  // by the path's key
};

}  // namespace platform
