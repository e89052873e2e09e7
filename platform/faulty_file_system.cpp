#include "platform/faulty_file_system.h"

namespace platform {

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
  if (fired_ && sticky_) return err_;
  if (remaining_ <= 0) return 0;
  ++seen_;
  if (--remaining_ > 0) return 0;
  fired_ = true;
  return err_;
}

int FaultyFileSystem::Open(const std::string& path, OpenHow how, bool writable,
                           FileId* id) {
  if (int e = Fault(kOpen)) return e;
  return inner_->Open(path, how, writable, id);
}
int FaultyFileSystem::Close(FileId id) {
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
  return inner_->Write(id, offset, buf, len);
}
int FaultyFileSystem::Size(FileId id, std::uint64_t* size) {
  if (int e = Fault(kSize)) return e;
  return inner_->Size(id, size);
}
int FaultyFileSystem::Truncate(FileId id, std::uint64_t size) {
  if (int e = Fault(kTruncate)) return e;
  return inner_->Truncate(id, size);
}
int FaultyFileSystem::Sync(FileId id) {
  if (int e = Fault(kSync)) return e;
  return inner_->Sync(id);
}
int FaultyFileSystem::Remove(const std::string& path) {
  if (int e = Fault(kRemove)) return e;
  return inner_->Remove(path);
}
int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (int e = Fault(kRename)) return e;
  return inner_->Rename(from, to);
}
int FaultyFileSystem::Exists(const std::string& path, bool* exists) {
  if (int e = Fault(kExists)) return e;
  return inner_->Exists(path, exists);
}
int FaultyFileSystem::MakeFolder(const std::string& path) {
  if (int e = Fault(kMakeFolder)) return e;
  return inner_->MakeFolder(path);
}
int FaultyFileSystem::ListFolder(const std::string& path,
                                 std::vector<std::string>* names) {
  if (int e = Fault(kList)) return e;
  return inner_->ListFolder(path, names);
}
int FaultyFileSystem::Map(FileId id, std::uint64_t span, const std::uint8_t** view) {
  return views_allowed_ ? inner_->Map(id, span, view) : ENOSYS;
}
void FaultyFileSystem::Unmap(const std::uint8_t* view, std::uint64_t span) {
  inner_->Unmap(view, span);
}

}  // namespace platform
