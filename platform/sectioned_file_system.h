#pragma once
// A file system that passes every call on to another one and has its owner
// asked before each change of a file or a folder (a write, a reservation, a
// truncation, an opening that may create, a file's mode, a removal, a
// rename, a folder made or removed): `before_change` may let the change
// through (0) or refuse it (an errno, which the call gives without doing
// anything). EndSection tells the owner that a run of changes is over. The
// programs end such a write section whenever they read a key, so that all
// a save writes lies in one section and no section stays open while the
// program waits for the user.
//
// The catalogue's lock uses it to begin its write sections (FileLock).

#include <functional>
#include <string>

#include "platform/forwarding_file_system.h"

namespace platform {

class SectionedFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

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
  int Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) override;
  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override;
  int Truncate(FileId id, std::uint64_t size) override;
  int CopyMode(const std::string& like, FileId to) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int MakeFolder(const std::string& path) override;
  int RemoveFolder(const std::string& path) override;

 private:
  int Ask() { return before_change ? before_change() : 0; }
};

}  // namespace platform
