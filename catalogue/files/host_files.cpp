/*
 * Turns calls on the platform's file system, which report failure as an errno value, into
 * whole-file steps that throw a DosError naming the file. Check does that conversion for nearly
 * all of them. NewFile writes a fresh file and must be finished before its bytes count as stored;
 * ReplacingFile builds on it, writing beside the target and renaming on Commit. The copying and
 * reading functions use OpenedFile, which closes itself, and move through a file in blocks. Steps
 * that remove or rename a name end in SyncFoldersOf, except the quiet cleanup.
 */
#include "catalogue/files/host_files.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/cp437.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// `what` names the file in the error.
void Check(int err, bool creating, const std::string& what) {
  if (err != 0) throw platform::ErrorFromErrno(err, creating, what);
}

platform::NodeKind KindAt(const platform::DosNames& names, const std::string& host) {
  platform::NodeKind kind = platform::NodeKind::kMissing;
  Check(names.fs().KindOf(host, &kind), false, host);
  return kind;
}

// A link in a name this program makes or replaces was put there by
// someone else: it is refused, and left as it is.
void RefuseLink(const platform::DosNames& names, const std::string& host) {
  if (KindAt(names, host) == platform::NodeKind::kLink) throw platform::ErrorFromErrno(ELOOP, true, host);
}

}  // namespace

std::string HostPath(const platform::DosNames& names, std::string_view dos_name) {
  std::string host;
  // A name that does not resolve has no host path to report, so the error carries the DOS name
  // itself, converted from code page 437 to printable UTF-8.
  Check(names.Resolve(dos_name, &host), true, platform::Cp437ToPrintableUtf8(dos_name));
  return host;
}

bool FileExists(const platform::DosNames& names, const std::string& host) {
  bool exists = false;
  Check(names.fs().Exists(host, &exists), false, host);
  return exists;
}

std::uint64_t FileSizeOf(const platform::DosNames& names, const std::string& host) {
  if (!FileExists(names, host)) return 0;
  platform::FileId id = 0;
  Check(names.fs().Open(host, platform::OpenHow::kExisting, false, &id), false, host);
  std::uint64_t size = 0;
  const int err = names.fs().Size(id, &size);
  // Closing comes before the check of err, since Check throws and the open id would otherwise be
  // lost.
  names.fs().Close(id);
  Check(err, false, host);
  return size;
}

void SyncFoldersOf(const platform::DosNames& names, const std::vector<std::string>& hosts) {
  // The set folds repeated folders: two files in one folder cost a single sync.
  std::set<std::string> folders;
  for (const std::string& host : hosts) folders.insert(platform::FolderOf(host));
  for (const std::string& folder : folders) Check(names.fs().SyncFolder(folder), false, folder);
}

NewFile::NewFile(const platform::DosNames& names, const std::string& host,
                 const std::string& mode_like)
    : fs_(&names.fs()), host_(host) {
  // The link check must come before the removal below, which would otherwise take the link away
  // instead of refusing it.
  RefuseLink(names, host);
  if (FileExists(names, host)) RemoveFile(names, host);
  Check(fs_->Open(host, platform::OpenHow::kCreateNew, true, &id_), true, host_);
  // Keeping the old file's permissions is a courtesy: a file without one
  // keeps the private ones it was made with.
  if (!mode_like.empty()) (void)fs_->CopyMode(mode_like, id_);
}

NewFile::~NewFile() {
  // An id of 0 means nothing is open, as after Finish. Closing here forces nothing to the disk and
  // reports no error, so a file dropped without Finish has no guarantee about its bytes.
  if (id_ != 0) fs_->Close(id_);
}

void NewFile::Write(std::uint64_t offset, const void* bytes, std::size_t length) {
  Check(fs_->Write(id_, offset, bytes, length), false, host_);
}

void NewFile::Read(std::uint64_t offset, void* into, std::size_t length) const {
  std::size_t got = 0;
  Check(fs_->Read(id_, offset, into, length, &got), false, host_);
  if (got != length) throw platform::DosError(platform::kErrDiskMedia, 0, {}, host_);
}

void NewFile::Reserve(std::uint64_t length) {
  // A length of 0 asks for no space, so copying an empty file skips the call. A failure counts as
  // one of creating the file.
  if (length > 0) Check(fs_->Reserve(id_, 0, length), true, host_);
}

void NewFile::Finish() {
  // The close runs even when the sync failed, and id_ is cleared before Check can throw, so the
  // destructor never closes the same id twice. When both fail, the sync's error is the one told.
  const int err = fs_->Sync(id_);
  const int close_err = fs_->Close(id_);
  id_ = 0;
  Check(err != 0 ? err : close_err, false, host_);
}

void WriteNewFile(const platform::DosNames& names, const std::string& host,
                  const std::vector<std::uint8_t>& bytes, const std::string& mode_like) {
  NewFile file(names, host, mode_like);
  file.Write(0, bytes.data(), bytes.size());
  file.Finish();
}

namespace {

// A failure of the temporary file is told as one of the file it replaces,
// the one the user named; a link found in its place is named itself.
template <typename F>
void AsOutput(const std::string& temporary, const std::string& host, F&& step) {
  try {
    step();
  } catch (platform::DosError& e) {
    // The exception is caught by reference, so the changed path travels on with the plain rethrow.
    // With GUNS.DAT as the target, a full disk while writing GUNS.DAT.NEW is reported against
    // GUNS.DAT.
    if (e.path == temporary && e.cause != ELOOP) e.path = host;
    throw;
  }
}

}  // namespace

ReplacingFile::ReplacingFile(const platform::DosNames& names, const std::string& host)
    : names_(&names), host_(host), temporary_(host + ".NEW") {
  // The kind found here settles the mode for the object's life: a device or pipe sets device_ and
  // leaves file_ empty, while a missing or plain file fills file_ and leaves device_ at 0. Write,
  // Commit and the destructor all branch on these two.
  const platform::NodeKind kind = KindAt(names, host);
  if (kind == platform::NodeKind::kLink) throw platform::ErrorFromErrno(ELOOP, true, host);
  if (kind == platform::NodeKind::kOther) {
    Check(names.fs().Open(host, platform::OpenHow::kExisting, true, &device_), false, host);
    return;
  }
  AsOutput(temporary_, host_, [&] { file_.emplace(names, temporary_, host); });
}

ReplacingFile::~ReplacingFile() {
  if (device_ != 0) names_->fs().Close(device_);
  // An empty file_ means either that Commit succeeded or that a device was used, so there is
  // nothing to clean up. Otherwise the temporary file is closed first and then removed, without
  // throwing from a destructor.
  if (!file_) return;
  file_.reset();
  RemoveQuietly(*names_, temporary_);
}

void ReplacingFile::Write(std::uint64_t offset, const void* bytes, std::size_t length) {
  if (device_ != 0) return Check(names_->fs().Write(device_, offset, bytes, length), false, host_);
  AsOutput(temporary_, host_, [&] { file_->Write(offset, bytes, length); });
}

void ReplacingFile::Commit() {
  if (device_ != 0) {
    const int err = names_->fs().Close(device_);
    device_ = 0;
    return Check(err, false, host_);
  }
  // Finish has to precede the rename: were the new name on the disk before the bytes, a cut
  // between the two could leave a damaged file where the old one was.
  AsOutput(temporary_, host_, [&] {
    file_->Finish();
    ReplaceFile(*names_, temporary_, host_);
  });
  // Reached only when every step succeeded. If one throws, file_ stays set and the destructor
  // removes the temporary file.
  file_.reset();
}

void ReplaceWholeFile(const platform::DosNames& names, const std::string& host,
                      const std::vector<std::uint8_t>& bytes) {
  ReplacingFile file(names, host);
  file.Write(0, bytes.data(), bytes.size());
  file.Commit();
}

std::vector<std::uint8_t> ReadWholeFile(const platform::DosNames& names, const std::string& host,
                                        platform::Links links) {
  platform::FileSystem& fs = names.fs();
  platform::FileId id = 0;
  Check(fs.Open(host, platform::OpenHow::kExisting, false, &id, links), false, host);
  std::uint64_t size = 0;
  int err = fs.Size(id, &size);
  std::vector<std::uint8_t> bytes;
  if (err == 0) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    err = fs.Read(id, 0, bytes.data(), bytes.size(), &got);
    // Keeps only the bytes actually read, in case the file became shorter after its size was
    // taken.
    bytes.resize(got);
  }
  fs.Close(id);
  Check(err, false, host);
  return bytes;
}

namespace {

// A file of the host opened to read, closed when it goes.
class OpenedFile {
 public:
  OpenedFile(const platform::DosNames& names, const std::string& host, platform::Links links)
      : fs_(&names.fs()), host_(host) {
    // If this throws, the destructor does not run, which is right because no id was opened.
    Check(fs_->Open(host, platform::OpenHow::kExisting, false, &id_, links), false, host);
  }
  ~OpenedFile() { fs_->Close(id_); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  std::uint64_t Size() const {
    std::uint64_t size = 0;
    Check(fs_->Size(id_, &size), false, host_);
    return size;
  }
  // Up to `length` bytes at offset; fewer only at the end of the file.
  std::size_t Read(std::uint64_t offset, std::uint8_t* into, std::size_t length) const {
    std::size_t got = 0;
    Check(fs_->Read(id_, offset, into, length, &got), false, host_);
    return got;
  }

 private:
  platform::FileSystem* fs_;
  std::string host_;
  platform::FileId id_ = 0;
};

// Blocks of 1,048,576 bytes. A file of 2,621,440 bytes is read as two full blocks and one of
// 524,288, and a further read giving 0 ends the loop.
constexpr std::size_t kCopyBlock = std::size_t{1} << 20;

}  // namespace

std::vector<std::uint8_t> ReadFileStart(const platform::DosNames& names, const std::string& host,
                                        std::size_t most) {
  const OpenedFile file(names, host, platform::Links::kRefused);
  // The smaller value is picked in 64 bits before the cast, so a huge file's size is not cut down
  // first.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), most)));
  bytes.resize(file.Read(0, bytes.data(), bytes.size()));
  return bytes;
}

// Works in two passes over the source, which stays open throughout: write and finish the copy,
// then reopen it and compare. A failure after the copy is made leaves the file at `to`, as NewFile
// closes without removing; clearing it up is the caller's part.
std::uint64_t CopyFileChecked(const platform::DosNames& names, const std::string& from, const std::string& to,
                              platform::Links links, const std::string& mode_like, const BlockSeen& each_block) {
  const OpenedFile source(names, from, links);
  const std::uint64_t size = source.Size();
  std::vector<std::uint8_t> block(kCopyBlock), again(kCopyBlock);
  NewFile copy(names, to, mode_like);
  copy.Reserve(size);
  std::uint64_t offset = 0;
  for (std::size_t got = 0; (got = source.Read(offset, block.data(), block.size())) > 0; offset += got) {
    copy.Write(offset, block.data(), got);
  }
  copy.Finish();
  // The copy as the disk gives it back, against the source read again.
  const OpenedFile written(names, to, platform::Links::kRefused);
  if (written.Size() != offset) throw platform::DosError(platform::kErrDiskMedia, 0, {}, to);
  for (std::uint64_t at = 0; at < offset;) {
    const std::size_t got = source.Read(at, block.data(), block.size());
    // A source that now ends early gives got == 0, which must count as a difference; without that
    // test `at` would stop advancing and the loop would not end.
    if (got == 0 || written.Read(at, again.data(), got) != got ||
        !std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got), again.begin())) {
      throw platform::DosError(platform::kErrDiskMedia, 0, {}, to);
    }
    // Handed over only after the block matched. The span points into a buffer that the next round
    // overwrites, so the callback must copy what it wants to keep.
    if (each_block) each_block(std::span(again).first(got));
    at += got;
  }
  return offset;
}

std::uint64_t ReadInBlocks(const platform::DosNames& names, const std::string& host, const BlockSeen& each_block) {
  const OpenedFile file(names, host, platform::Links::kRefused);
  std::vector<std::uint8_t> block(kCopyBlock);
  std::uint64_t offset = 0;
  for (std::size_t got = 0; (got = file.Read(offset, block.data(), block.size())) > 0; offset += got) {
    each_block(std::span(block).first(got));
  }
  return offset;
}

void RemoveFile(const platform::DosNames& names, const std::string& host) {
  Check(names.fs().Remove(host), false, host);
  SyncFoldersOf(names, {host});
}

void RemoveIfPresent(const platform::DosNames& names, const std::string& host) {
  if (FileExists(names, host)) RemoveFile(names, host);
}

void RemoveQuietly(const platform::DosNames& names, const std::string& host) noexcept {
  platform::NodeKind kind = platform::NodeKind::kMissing;
  // Only a plain file is removed, so links and devices stay. The result is ignored and no folder
  // is synced, as this runs while another failure is being reported.
  if (names.fs().KindOf(host, &kind) == 0 && kind == platform::NodeKind::kFile) names.fs().Remove(host);
}

void ReplaceFile(const platform::DosNames& names, const std::string& from, const std::string& to) {
  Check(names.fs().Rename(from, to), false, to);
  // Both folders are synced because a move changes each of them; when they are the same folder, it
  // is synced once.
  SyncFoldersOf(names, {from, to});
}

}  // namespace catalogue
