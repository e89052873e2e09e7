/*
 * Hands arguments, results and errno values through unchanged, so a subclass overrides just the
 * calls it alters and reaches the wrapped file system through inner(). File ids and views come
 * from the wrapped file system, so they must go back to that same one.
 */
#pragma once
// A file system that passes every call on to another one: the base of the
// file systems that change only some calls on their way (the sections of a
// writer, the names that stand for a reader's copy).

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class ForwardingFileSystem : public FileSystem {
 public:
  // The wrapped file system is not owned and must outlive this object.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(&inner) {}

  FileSystem& inner() const { return *inner_; }

  // Default arguments follow the static type of the caller's object, so this one has to stay equal
  // to the default in FileSystem::Open.
  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override {
    return inner_->Open(path, how, writable, id, links);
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
  int SyncFolder(const std::string& path) override { return inner_->SyncFolder(path); }
  int Remove(const std::string& path) override { return inner_->Remove(path); }
  int Rename(const std::string& from, const std::string& to) override { return inner_->Rename(from, to); }
  int Exists(const std::string& path, bool* exists) override { return inner_->Exists(path, exists); }
  int KindOf(const std::string& path, NodeKind* kind) override { return inner_->KindOf(path, kind); }
  int CopyMode(const std::string& like, FileId to) override { return inner_->CopyMode(like, to); }
  int MakeFolder(const std::string& path) override { return inner_->MakeFolder(path); }
  // Removals made inside this call do not come back through this object's Remove; a subclass that
  // acts on removals has to override both.
  int RemoveFolder(const std::string& path) override { return inner_->RemoveFolder(path); }
  int ListFolder(const std::string& path, std::vector<std::string>* names) override {
    return inner_->ListFolder(path, names);
  }
  // FileSystem has a body for Map that gives ENOSYS, so without this override the code would still
  // compile but lose the views.
  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override {
    return inner_->Map(id, span, view);
  }
  // Goes with Map: the inherited Unmap does nothing, and views would stay mapped.
  void Unmap(const std::uint8_t* view, std::uint64_t span) override { inner_->Unmap(view, span); }

 private:
  FileSystem* inner_;
};

}  // namespace platform
