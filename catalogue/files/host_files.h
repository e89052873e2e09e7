#pragma once
// Whole-file operations on DOS-named files for the rebuild, the backup and
// the restore's journal: every failure is thrown as DosError with the
// program's error number, as the record files do, and the file's name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace catalogue {

// The host path of a DOS name.
std::string HostPath(const platform::DosNames& names, std::string_view dos_name);

bool FileExists(const platform::DosNames& names, const std::string& host);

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
  // Forces the file to the disk and closes it.
  void Finish();

 private:
  platform::FileSystem* fs_;
  std::string host_;
  platform::FileId id_ = 0;
};

// Writes `bytes` as a new file at host (an old file of that name is
// removed first), forced to the disk before it is closed.
void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes);

std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host);

void RemoveFile(const platform::DosNames& names, const std::string& host);

// Removes the file when it is there; never throws (used while cleaning up
// after another failure).
void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept;

// Moves from over to, replacing to in one step.
void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to);

}  // namespace catalogue
