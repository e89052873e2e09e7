/*
 * Remembers whether a file existed, its length and the old bytes of records about to be
 * overwritten, and puts all of that back on request. The object must be made before the first
 * change to the file, and each overwrite must go through Write or be preceded by Keep.
 */
#include "utility/file_undo.h"

#include <algorithm>

#include "platform/dos_errors.h"
#include "utility/host_files.h"

namespace utility {

FileUndo::FileUndo(const platform::DosNames& names, std::string_view dos_name)
    : names_(&names), host_(HostPath(names, dos_name)) {
  existed_ = FileExists(names, host_);
  if (!existed_) return;
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  int err = fs.Open(host_, platform::OpenHow::kExisting, false, &id);
  if (err == 0) {
    err = fs.Size(id, &old_size_);
    fs.Close(id);
  }
  if (err != 0) throw platform::DosError(platform::ErrorNumberFromErrno(err, false));
}

void FileUndo::Keep(const platform::RecordFile& file, std::uint32_t n) {
  // Records count from 1, so n must not be 0. A record that starts at or past the old end needs no
  // copy: the truncation in Restore removes it.
  const std::uint64_t offset = std::uint64_t{n - 1} * file.record_length();
  if (offset < old_size_) {
    Saved old{offset, std::vector<std::uint8_t>(file.record_length())};
    file.Read(n, old.bytes);
    // Only bytes of the old file are kept: with records of 100 bytes and an old size of 250,
    // record 3 starts at 200 and 50 bytes are saved.
    old.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
        file.record_length(), old_size_ - offset)));
    saved_.push_back(std::move(old));
  }
}

void FileUndo::Write(platform::RecordFile& file, std::uint32_t n,
                     std::span<const std::uint8_t> bytes) {
  Keep(file, n);
  file.Write(n, bytes);
}

bool FileUndo::Restore() noexcept {
  platform::FileSystem& fs = names_->fs();
  bool exists = false;
  if (fs.Exists(host_, &exists) != 0) return false;
  if (!exists) return !existed_;
  if (!existed_) return fs.Remove(host_) == 0;
  platform::FileId id = 0;
  if (fs.Open(host_, platform::OpenHow::kExisting, true, &id) != 0) return false;
  bool ok = true;
  // Newest first, so that a record saved twice ends with its oldest bytes.
  for (auto s = saved_.rbegin(); s != saved_.rend(); ++s) {
    // The call stands before "&& ok" so that a failed write does not stop the remaining steps.
    ok = fs.Write(id, s->offset, s->bytes.data(), s->bytes.size()) == 0 && ok;
  }
  ok = fs.Truncate(id, old_size_) == 0 && ok;
  ok = fs.Sync(id) == 0 && ok;
  return fs.Close(id) == 0 && ok;
}

}  // namespace utility
