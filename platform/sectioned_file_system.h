#pragma once
// A file system that passes every call on to another one and has its owner
// asked before each change of a file or a folder (a write, a reservation, a
// truncation, an opening that may create, a removal, a rename, a folder
// made or removed): `before_change` may let the change through (0) or
// refuse it (an errno, which the call gives without doing anything).
// EndSection tells the owner that a run of changes is over. The programs
// end such a write section whenever they read a key, so that all a save
// writes lies in one section and no section stays open while the program
// waits for the user.
//
// The catalogue's lock uses it to begin its write sections (FileLock).

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class SectionedFileSystem final : public FileSystem {
 public:
  explicit SectionedFileSystem(FileSystem& inner) : inner_(&inner) {}

  // Asked before each change; cheap once a section is open, as it is
  // asked again for every write.
  std::function<int()> before_change;
  // Called by EndSection.
  std::function<void()> end_section;

  void EndSection() {
    if (end_section) end_section();
  }

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override;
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
  int KindOf(const std::string& path, NodeKind* kind) override { return inner_->KindOf(path, kind); }
  int CopyMode(const std::string& like, FileId to) override;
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
  int Ask() { return before_change ? before_change() : 0; }

  FileSystem* inner_;
};

}  // namespace platform
