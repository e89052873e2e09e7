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
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace catalogue {

// The host path of a DOS name.
std::string HostPath(const platform::DosNames& names, std::string_view dos_name);

bool FileExists(const platform::DosNames& names, const std::string& host);

// The length of the file at host; 0 when it is missing.
std::uint64_t FileSizeOf(const platform::DosNames& names, const std::string& host);

// Forces the names made, renamed or removed in the folders that hold these
// host paths to the disk, each folder once.
void SyncFoldersOf(const platform::DosNames& names, const std::vector<std::string>& hosts);

// A file made new at host (an old file of that name is removed first; a
// link of that name is refused and left as it is) and written at any
// offsets; closed when destroyed if Finish did not close it. `mode_like`,
// when given, names the file whose permissions it takes: the one it will
// replace.
class NewFile {
 public:
  NewFile(const platform::DosNames& names, const std::string& host,
          const std::string& mode_like = {});
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  void Write(std::uint64_t offset, const void* bytes, std::size_t length);
  // Reads exactly `length` bytes back; a short read is a media error.
  void Read(std::uint64_t offset, void* into, std::size_t length) const;
  // Takes the disk space for the file's first `length` bytes, so that a
  // full disk fails here and not part-way through the writes.
  void Reserve(std::uint64_t length);
  // Forces the file's bytes to the disk and closes it.
  void Finish();

 private:
  platform::FileSystem* fs_;
  std::string host_;
  platform::FileId id_ = 0;
};

// Writes `bytes` as a NewFile at host, its bytes forced to the disk before
// it is closed.
void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes, const std::string& mode_like = {});

// An output that replaces the file at host whole or not at all: it is
// written under a temporary name beside it (host + ".NEW"), and Commit
// forces it to the disk, moves it over host and syncs the folder. Left
// without Commit (a full disk part-way, any failure), it removes the
// temporary file, so that the file at host is as it was and no part of
// the new one stays. A link at host is refused and left as it is; the new
// file keeps the old one's permissions. A device or a pipe at host (the
// user's /dev/null, a FIFO read by another program) is written into as it
// is: renaming a file over it would put a plain file in its place.
class ReplacingFile {
 public:
  ReplacingFile(const platform::DosNames& names, const std::string& host);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void Write(std::uint64_t offset, const void* bytes, std::size_t length);
  void Commit();

 private:
  const platform::DosNames* names_;
  std::string host_, temporary_;
  std::optional<NewFile> file_;
  platform::FileId device_ = 0;
};

// ReplacingFile with these bytes, committed.
void ReplaceWholeFile(const platform::DosNames& names, const std::string& host,
                      const std::vector<std::uint8_t>& bytes);

// A link is followed only with Links::kFollowed (the catalogue's own files
// and a file the user names).
std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host,
                                        platform::Links links = platform::Links::kRefused);

// The bytes of the file at host from its start, at most `most` of them
// (fewer when the file is shorter).
std::vector<std::uint8_t> ReadFileStart(const platform::DosNames& names, const std::string& host,
                                        std::size_t most);

// Copies the file at `from` (a link followed only with Links::kFollowed)
// as a NewFile at `to` a block at a time, in memory that does not grow with
// the file: the copy's space is taken first, so that a full disk stops it
// before it writes, its bytes are forced to the disk, and then both files
// are read back a block at a time and compared; a copy that differs is a
// media error. `each_block`, when given, is handed the copy's bytes as they
// were read back, in order. Gives the length copied. The new name is left
// to the caller (SyncFoldersOf), as NewFile's.
using BlockSeen = std::function<void(std::span<const std::uint8_t>)>;
std::uint64_t CopyFileChecked(const platform::DosNames& names, const std::string& from, const std::string& to,
                              platform::Links links = platform::Links::kRefused,
                              const std::string& mode_like = {}, const BlockSeen& each_block = {});

// Reads the file at host to its end a block at a time, handing each block
// to `each_block`; gives the length read.
std::uint64_t ReadInBlocks(const platform::DosNames& names, const std::string& host, const BlockSeen& each_block);

// Removes the file, and the removal reaches the disk.
void RemoveFile(const platform::DosNames& names, const std::string& host);

// RemoveFile when the file is there.
void RemoveIfPresent(const platform::DosNames& names, const std::string& host);

// Removes the file when it is there (and not a link); never throws (used
// while cleaning up after another failure).
void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept;

// Moves from over to, replacing to in one step, and the move reaches the
// disk.
void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to);

}  // namespace catalogue
