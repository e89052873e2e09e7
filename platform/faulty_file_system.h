#pragma once
// A file system that passes every call to another one and fails on purpose:
// the n-th call (counted from 1 after Arm) of the chosen kinds gives the
// chosen errno instead of doing anything. Tests use it to reach every
// recovery point, including a failure part-way through a multi-record write.
// It can also play a full disk, on which only the calls that would make a
// file longer fail.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/file_system.h"

namespace platform {

class FaultyFileSystem final : public FileSystem {
 public:
  enum Kind : unsigned {
    kOpen = 1, kClose = 2, kRead = 4, kWrite = 8, kSize = 16, kTruncate = 32,
    kSync = 64, kRemove = 128, kRename = 256, kExists = 512, kMakeFolder = 1024,
    kList = 2048, kReserve = 4096, kSyncFolder = 8192, kRemoveFolder = 16384, kAll = 32767,
  };

  explicit FaultyFileSystem(FileSystem& inner) : inner_(&inner) {}

  // From now on, the n-th call whose kind is in `kinds` fails with err;
  // with `sticky`, every later call of those kinds fails too.
  void Arm(int n, int err, unsigned kinds = kAll, bool sticky = false);
  void Disarm() { remaining_ = 0; sticky_ = false; }
  // How many calls of the armed kinds were seen since Arm.
  int calls_seen() const { return seen_; }
  // Views of files are refused unless allowed, so that every read is a
  // call that can be counted or failed; allowed, they pass to the inner
  // file system and the reads made through them are not seen here.
  void AllowViews(bool allow) { views_allowed_ = allow; }
  // Syncs of files and folders answer done without reaching the inner
  // file system, as on a disk whose cache is never lost: the benchmarks
  // time a save's own work apart from its syncs.
  void SkipSyncs(bool skip) { syncs_skipped_ = skip; }

  // From the n-th call on (counted from 1) that needs new space, a write or
  // a reservation past the end of the file and of what was reserved for
  // it, every such call fails with ENOSPC and changes nothing, as on a disk
  // without a free block; calls within that space still work. 0 gives the
  // disk its space back.
  void FillDiskAt(int n) { full_from_ = n; growths_seen_ = 0; }
  // How many calls that needed new space were seen since FillDiskAt.
  int growths_seen() const { return growths_seen_; }

  // Runs `before` with the path of every call of the kinds that names one
  // (open, remove, rename's source, exists, make and remove folder, list),
  // just before the call goes on: a test changes the files there between a
  // program's check and its use. An empty function ends it.
  void BeforeEach(unsigned kinds, std::function<void(const std::string& path)> before) {
    hook_kinds_ = kinds;
    hook_ = std::move(before);
  }

  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links = Links::kRefused) override;
  int Close(FileId id) override;
  int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
           std::size_t* got) override;
  int Write(FileId id, std::uint64_t offset, const void* buf, std::size_t len) override;
  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override;
  int ReleaseReserved(FileId id) override;
  int Size(FileId id, std::uint64_t* size) override;
  int Truncate(FileId id, std::uint64_t size) override;
  int Sync(FileId id) override;
  int SyncFolder(const std::string& path) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Exists(const std::string& path, bool* exists) override;
  int KindOf(const std::string& path, NodeKind* kind) override;
  int CopyMode(const std::string& like, FileId to) override;
  int MakeFolder(const std::string& path) override;
  int RemoveFolder(const std::string& path) override;
  int ListFolder(const std::string& path, std::vector<std::string>* names) override;
  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override;
  void Unmap(const std::uint8_t* view, std::uint64_t span) override;

 private:
  // The error this call must give, or 0 to let it through.
  int Fault(Kind kind);
  // Fault, after the hook of BeforeEach for a call on a path.
  int Fault(Kind kind, const std::string& path);
  // ENOSPC when the disk is full and bytes up to `end` do not fit in the
  // file and the space reserved for it, else 0.
  int NoSpace(FileId id, std::uint64_t end);

  FileSystem* inner_;
  unsigned hook_kinds_ = 0;
  std::function<void(const std::string&)> hook_;
  unsigned kinds_ = 0;
  int remaining_ = 0;
  int err_ = 0;
  bool sticky_ = false;
  bool fired_ = false;
  int seen_ = 0;
  bool views_allowed_ = false;
  bool syncs_skipped_ = false;
  int full_from_ = 0;
  int growths_seen_ = 0;
  // Space reserved past a file's end belongs to the file, not to one open
  // of it, as on a real disk.
  std::map<FileId, std::string> paths_;
  std::map<std::string, std::uint64_t> reserved_end_;
};

}  // namespace platform
