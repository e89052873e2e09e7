/*
 * Wraps another file system and makes chosen calls fail, so that callers can be tested against
 * errors. Most calls first ask Fault whether the armed error is due and otherwise pass on to the
 * inner file system. A second, separate mechanism plays a full disk: NoSpace counts the writes and
 * reservations that need new space. For that, reserved space is tracked by path, with paths_
 * leading from an open handle to its path, so a reservation outlives the handle it was made
 * through.
 */
#include "platform/faulty_file_system.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace platform {

// The n-th call of the chosen kinds fails: with n = 3 two pass and the third returns err. With n =
// 0 none fails. Arming again clears the earlier fault and its count.
void FaultyFileSystem::Arm(int n, int err, unsigned kinds, bool sticky) {
  remaining_ = n;
  err_ = err;
  kinds_ = kinds;
  sticky_ = sticky;
  fired_ = false;
  seen_ = 0;
}

int FaultyFileSystem::Fault(Kind kind) {
  if ((kinds_ & kind) == 0) return 0;
  // A sticky fault keeps failing the chosen kinds after it has fired; one that is not sticky fails
  // a single call, as remaining_ is then 0.
  if (fired_ && sticky_) return err_;
  if (remaining_ <= 0) return 0;
  // Counts the calls up to and including the one that fails; later ones return before this line.
  ++seen_;
  if (--remaining_ > 0) return 0;
  fired_ = true;
  return err_;
}

int FaultyFileSystem::Fault(Kind kind, const std::string& path) {
  // The hook runs before the fault is decided, so it also sees a call that is about to fail.
  if ((hook_kinds_ & kind) != 0 && hook_) hook_(path);
  return Fault(kind);
}

int FaultyFileSystem::NoSpace(FileId id, std::uint64_t end) {
  if (full_from_ <= 0) return 0;
  std::uint64_t size = 0;
  // Bytes inside the file or its reservation need no new space, so writing them works even on a
  // full disk and is not counted.
  if (inner_->Size(id, &size) != 0 || end <= size || end <= reserved_end_[paths_[id]]) return 0;
  // With full_from_ = 2 the first growth passes, and the second and all later ones get ENOSPC.
  return ++growths_seen_ >= full_from_ ? ENOSPC : 0;
}

int FaultyFileSystem::Open(const std::string& path, OpenHow how, bool writable,
                           FileId* id, Links links) {
  if (int e = Fault(kOpen, path)) return e;
  const int err = inner_->Open(path, how, writable, id, links);
  if (err == 0) paths_[*id] = path;
  return err;
}
int FaultyFileSystem::Close(FileId id) {
  paths_.erase(id);
  if (int e = Fault(kClose)) {
    inner_->Close(id);  // the handle is gone either way, as on a real failure
    return e;
  }
  return inner_->Close(id);
}
int FaultyFileSystem::Read(FileId id, std::uint64_t offset, void* buf,
                           std::size_t len, std::size_t* got) {
  if (int e = Fault(kRead)) return e;
  return inner_->Read(id, offset, buf, len, got);
}
int FaultyFileSystem::Write(FileId id, std::uint64_t offset, const void* buf,
                            std::size_t len) {
  if (int e = Fault(kWrite)) return e;
  // Comes after the armed fault, so a write that fails there does not count as a growth.
  if (int e = NoSpace(id, offset + len)) return e;
  return inner_->Write(id, offset, buf, len);
}
int FaultyFileSystem::Reserve(FileId id, std::uint64_t offset, std::uint64_t len) {
  if (int e = Fault(kReserve)) return e;
  if (int e = NoSpace(id, offset + len)) return e;
  const int err = inner_->Reserve(id, offset, len);
  if (err == 0) {
    std::uint64_t& reserved = reserved_end_[paths_[id]];
    // The furthest end is kept, so a later, shorter reservation does not shrink an earlier one.
    reserved = std::max(reserved, offset + len);
  }
  return err;
}
int FaultyFileSystem::ReleaseReserved(FileId id) {
  const int err = inner_->ReleaseReserved(id);
  if (err == 0) reserved_end_.erase(paths_[id]);
  return err;
}
int FaultyFileSystem::Size(FileId id, std::uint64_t* size) {
  if (int e = Fault(kSize)) return e;
  return inner_->Size(id, size);
}
int FaultyFileSystem::Truncate(FileId id, std::uint64_t size) {
  if (int e = Fault(kTruncate)) return e;
  const int err = inner_->Truncate(id, size);
  // Cutting a file gives back the space reserved past its new end.
  std::uint64_t& reserved = reserved_end_[paths_[id]];
  // A reservation up to 8192 drops to 4096 when the file is cut to 4096; a larger size leaves it
  // as it is.
  if (err == 0) reserved = std::min(reserved, size);
  return err;
}
int FaultyFileSystem::Sync(FileId id) {
  if (int e = Fault(kSync)) return e;
  // Skipped syncs report success, but an armed kSync fault still comes first.
  return syncs_skipped_ ? 0 : inner_->Sync(id);
}
int FaultyFileSystem::SyncFolder(const std::string& path) {
  if (int e = Fault(kSyncFolder)) return e;
  return syncs_skipped_ ? 0 : inner_->SyncFolder(path);
}
int FaultyFileSystem::Remove(const std::string& path) {
  if (int e = Fault(kRemove, path)) return e;
  reserved_end_.erase(path);
  return inner_->Remove(path);
}
int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int e = Fault(kRename, from)) return e;
  const int err = inner_->Rename(from, to);
  if (err == 0) {
    // The reservation follows the file to its new name and replaces the one kept for a file that
    // was there before.
    reserved_end_[to] = reserved_end_[from];
    reserved_end_.erase(from);
  }
  return err;
}
int FaultyFileSystem::Exists(const std::string& path, bool* exists) {
  if (int e = Fault(kExists, path)) return e;
  return inner_->Exists(path, exists);
}
int FaultyFileSystem::KindOf(const std::string& path, NodeKind* kind) {
  // Shares kExists with Exists, so both advance the same countdown.
  if (int e = Fault(kExists, path)) return e;
  return inner_->KindOf(path, kind);
}
int FaultyFileSystem::CopyMode(const std::string& like, FileId to) {
  return inner_->CopyMode(like, to);
}
int FaultyFileSystem::MakeFolder(const std::string& path) {
  if (int e = Fault(kMakeFolder, path)) return e;
  return inner_->MakeFolder(path);
}
int FaultyFileSystem::RemoveFolder(const std::string& path) {
  if (int e = Fault(kRemoveFolder, path)) return e;
  // The reservations of the files inside go with them.
  const std::string inside = path + "/";
  for (auto it = reserved_end_.begin(); it != reserved_end_.end();) {
    it = it->first.starts_with(inside) ? reserved_end_.erase(it) : std::next(it);
  }
  return inner_->RemoveFolder(path);
}
int FaultyFileSystem::ListFolder(const std::string& path,
                                 std::vector<std::string>* names) {
  if (int e = Fault(kList, path)) return e;
  return inner_->ListFolder(path, names);
}
int FaultyFileSystem::Map(FileId id, std::uint64_t span, const std::uint8_t** view) {
  // Bytes read through a view bypass Read and its kRead faults; with views off, the caller gets
  // ENOSYS.
  return views_allowed_ ? inner_->Map(id, span, view) : ENOSYS;
}
void FaultyFileSystem::Unmap(const std::uint8_t* view, std::uint64_t span) {
  inner_->Unmap(view, span);
}

}  // namespace platform
