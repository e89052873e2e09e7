#pragma once
// A file system that passes every call on to another one and tells its
// owner where the program's changes begin: the first call of a section that
// changes a file or a folder (a write, a reservation, a truncation, an
// opening that may create, a removal, a rename, a folder made or removed)
// `begin`, and EndSection closes the section. The programs end a section
// whenever they read a key, so that all a save writes lies in one section
// and no section stays open while the program waits for the user.
//
// The catalogue's lock uses it to check its lock file before each save.

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class SectionedFileSystem final : public FileSystem {
 public:
  explicit SectionedFileSystem(FileSystem& inner) : inner_(&inner) {}

  // Called before the first change of a section: 0 opens the section and
  // lets the change through; an errno refuses the change (the call gives
  // that errno) and leaves the section closed, so the next change asks
  // again.
  std::function<int()> begin;
  // Called when an open section is closed.
  std::function<void()> end;

  // Closes the section when one is open; cheap when none is.
  void EndSection() {
    if (!open_) return;
    open_ = false;
    if (end) end();
  }
  bool in_section() const { return open_; }

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id) override;
  int Close(FileId id) override { return inner_->Close(id); }
  int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
           std::size_t* got) override {
    return inner_->Read(id, offset, buf, len, got);
  }
  int Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) override;
  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override;
  // Gives back space past the end, changing no byte: no change to ask for.
  int ReleaseReserved(FileId id) override { return inner_->ReleaseReserved(id); }
  int Size(FileId id, std::uint64_t* size) override { return inner_->Size(id, size); }
  int Truncate(FileId id, std::uint64_t size) override;
  int Sync(FileId id) override { return inner_->Sync(id); }
  int SyncFolder(const std::string& path) override { return inner_->SyncFolder(path); }
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Exists(const std::string& path, bool* exists) override { return inner_->Exists(path, exists); }
  int MakeFolder(const std::string& path) override;
  int RemoveFolder(const std::string& path) override;
  int ListFolder(const std::string& path, std::vector<std::string>* names) override {
    return inner_->ListFolder(path, names);
  }
  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override {
    return inner_->Map(id, span, view);
  }
  void Unmap(const std::uint8_t* view, std::uint64_t span) override { inner_->Unmap(view, span); }

 private:
  // 0 when the section is open (opening it now when it was not).
  int Enter();

  FileSystem* inner_;
  bool open_ = false;
};

}  // namespace platform
