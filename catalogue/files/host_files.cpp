#include "catalogue/files/host_files.h"

#include <set>

#include "platform/dos_errors.h"

namespace catalogue {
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

void SyncFoldersOf(const platform::DosNames& names, const std::vector<std::string>& hosts) {
  std::set<std::string> folders;
  for (const std::string& host : hosts) folders.insert(platform::FolderOf(host));
  for (const std::string& folder : folders) Check(names.fs().SyncFolder(folder), false);
}

NewFile::NewFile(const platform::DosNames& names, const std::string& host) : fs_(&names.fs()) {
  if (FileExists(names, host)) RemoveFile(names, host);
  Check(fs_->Open(host, platform::OpenHow::kCreateNew, true, &id_), true);
}

NewFile::~NewFile() {
  if (id_ != 0) fs_->Close(id_);
}

void NewFile::Write(std::uint64_t offset, const void* bytes, std::size_t length) {
  Check(fs_->Write(id_, offset, bytes, length), false);
}

void NewFile::Read(std::uint64_t offset, void* into, std::size_t length) const {
  std::size_t got = 0;
  Check(fs_->Read(id_, offset, into, length, &got), false);
  if (got != length) throw platform::DosError(platform::kErrDiskMedia);
}

void NewFile::Finish() {
  const int err = fs_->Sync(id_);
  const int close_err = fs_->Close(id_);
  id_ = 0;
  Check(err != 0 ? err : close_err, false);
}

void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes) {
  NewFile file(names, host);
  file.Write(0, bytes.data(), bytes.size());
  file.Finish();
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
    bytes.resize(got);
  }
  fs.Close(id);
  Check(err, false);
  return bytes;
}

void RemoveFile(const platform::DosNames& names, const std::string& host) {
  Check(names.fs().Remove(host), false);
  SyncFoldersOf(names, {host});
}

void RemoveIfPresent(const platform::DosNames& names, const std::string& host) {
  if (FileExists(names, host)) RemoveFile(names, host);
}

void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept {
  bool exists = false;
  if (names.fs().Exists(host, &exists) == 0 && exists) names.fs().Remove(host);
}

void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to) {
  Check(names.fs().Rename(from, to), false);
  SyncFoldersOf(names, {from, to});
}

}  // namespace catalogue
