/*
 * Wraps the file system's calls, which return error codes, so that a failure reaches the caller as
 * an exception. Where a file is open, the first error is held until the file is closed and only
 * then thrown. RemoveQuietly alone drops its errors, since it must not throw.
 */
#include "utility/host_files.h"

#include "platform/dos_errors.h"

namespace utility {
namespace {

void Check(int err, bool creating) {
  if (err != 0) throw platform::ErrorFromErrno(err, creating);
}

}  // namespace

std::string HostPath(const platform::DosNames& names, std::string_view dos_name) {
  std::string host;
  Check(names.Resolve(dos_name, &host), true);
  return host;
}

bool FileExists(const platform::DosNames& names, const std::string& host) {
  bool exists = false;
  Check(names.fs().Exists(host, &exists), false);
  return exists;
}

// The old file is gone before the new one is opened, so a failure after that point does not bring
// it back.
void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes) {
  platform::FileSystem& fs = names.fs();
  if (FileExists(names, host)) Check(fs.Remove(host), false);
  platform::FileId id = 0;
  Check(fs.Open(host, platform::OpenHow::kCreateNew, true, &id), true);
  int err = fs.Write(id, 0, bytes.data(), bytes.size());
  if (err == 0) err = fs.Sync(id);
  const int close_err = fs.Close(id);
  // An error from writing or syncing takes precedence over one from closing.
  Check(err != 0 ? err : close_err, false);
}

std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host) {
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  Check(fs.Open(host, platform::OpenHow::kExisting, false, &id), false);
  std::uint64_t size = 0;
  int err = fs.Size(id, &size);
  std::vector<std::uint8_t> bytes;
  if (err == 0) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    err = fs.Read(id, 0, bytes.data(), bytes.size(), &got);
    // The result is cut to the bytes really read, so it can be shorter than the size asked for; an
    // empty file gives an empty vector.
    bytes.resize(got);
  }
  fs.Close(id);
  Check(err, false);
  return bytes;
}

void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept {
  bool exists = false;
  if (names.fs().Exists(host, &exists) == 0 && exists) names.fs().Remove(host);
}

void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to) {
  Check(names.fs().Rename(from, to), false);
}

}  // namespace utility
