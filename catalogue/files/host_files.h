#pragma once
// Whole-file operations on DOS-named files for the rebuild, the backup and
// the restore's journal: every failure is thrown as DosError with the
// program's error number, as the record files do, and the file's name.
//
// A file's bytes reach the disk with its sync, its name only with a sync of
// its folder. Removing and replacing a file sync the folder before they
// return, so that each is on the disk before the step after it begins; a
// new file's name is left to the caller, who syncs its folder once for a
// batch of new files (SyncFoldersOf) before anything depends on them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace catalogue {

// The host path of a DOS name.
std::string HostPath(const platform::DosNames& names, std::string_view dos_name);

bool FileExists(const platform::DosNames& names, const std::string& host);

// Forces the names made, renamed or removed in the folders that hold these
// host paths to the disk, each folder once.
void SyncFoldersOf(const platform::DosNames& names, const std::vector<std::string>& hosts);

// A file made new at host (an old file of that name is removed first) and
// written at any offsets; closed when destroyed if Finish did not close it.
class NewFile {
 public:
  NewFile(const platform::DosNames& names, const std::string& host);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void Write(std::uint64_t offset, const void* bytes, std::size_t length);
  // Reads exactly `length` bytes back; a short read is a media error.
  void Read(std::uint64_t offset, void* into, std::size_t length) const;
  // Forces the file's bytes to the disk and closes it.
  void Finish();

 private:
  platform::FileSystem* fs_;
  std::string host_;
  platform::FileId id_ = 0;
};

// Writes `bytes` as a new file at host (an old file of that name is
// removed first), its bytes forced to the disk before it is closed.
void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host);

// Removes the file, and the removal reaches the disk.
void RemoveFile(const platform::DosNames& names, const std::string& host);

// RemoveFile when the file is there.
void RemoveIfPresent(const platform::DosNames& names, const std::string& host);

// Removes the file when it is there; never throws (used while cleaning up
// after another failure).
void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept;

// Moves from over to, replacing to in one step, and the move reaches the
// disk.
void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to);

}  // namespace catalogue
