#pragma once
// The host file system behind a small interface, so that tests can swap in a
// layer that fails on purpose. Paths here are host paths (already resolved
// from DOS names by DosNames). Every call returns 0 on success or the host's
// errno value for the failure; nothing here throws.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An open host file. 0 is never a valid id.
using FileId = int;

enum class OpenHow {
  kExisting,          // fail with ENOENT when the file is missing
  kCreateIfMissing,   // open, creating an empty file when it is missing
  kCreateNew,         // create; fail with EEXIST when the file is there
};

// Whether an open may go through a symbolic link in the path's last name.
// An open refuses one (ELOOP), and a writable open a file with other hard
// links (EMLINK), unless the file is one the user may have made a link on
// purpose: the catalogue's own files (onto another disk, say) and a file
// the user names for reading.
enum class Links { kRefused, kFollowed };

// What is at a path, its last name not followed.
enum class NodeKind { kMissing, kFile, kFolder, kLink, kOther };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // New files are made 0600 (less what the umask takes away).
  virtual int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
                   Links links = Links::kRefused) = 0;
  virtual int Close(FileId id) = 0;
  // Reads up to len bytes at offset; *got is the number read (short at the
  // end of the file).
  virtual int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
                   std::size_t* got) = 0;
  // Writes all len bytes at offset, extending the file when needed. A write
  // that fails leaves none of its bytes past the old end of the file: one
  // that a full disk took part-way is cut back to where it began, which for
  // a write at the end is the old length (one that began past the end
  // leaves the gap before it as zero bytes).
  virtual int Write(FileId id, std::uint64_t offset, const void* buf,
                    std::size_t len) = 0;
  // Takes disk space for bytes offset .. offset + len - 1, so that writes
  // there cannot fail for want of space. The file keeps its length: space
  // past its end waits there for the writes. Where the file system cannot
  // reserve space that way, nothing is reserved and 0 returned.
  virtual int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) = 0;
  // Gives back the disk space reserved past the file's end, so that other
  // files can have it; the file keeps its length and bytes.
  virtual int ReleaseReserved(FileId id) = 0;
  virtual int Size(FileId id, std::uint64_t* size) = 0;
  virtual int Truncate(FileId id, std::uint64_t size) = 0;
  // Forces the file's written data and its length to the disk. Its name
  // is not made durable by this: that takes a sync of its folder.
  virtual int Sync(FileId id) = 0;
  // Forces the names created, renamed or removed in a folder to the disk.
  // A new or renamed file's name survives a power cut only once the folder
  // that holds it (both folders, for a rename from one to another) has been
  // synced; the order of changes in different folders is not kept.
  virtual int SyncFolder(const std::string& path) = 0;
  virtual int Remove(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // *exists is true for any file system object at path.
  virtual int Exists(const std::string& path, bool* exists) = 0;
  virtual int KindOf(const std::string& path, NodeKind* kind) = 0;
  // Gives the open file the permissions of the file at `like` (its last
  // name not followed), so that a file made to replace another keeps the
  // old one's; ENOENT when there is none.
  virtual int CopyMode(const std::string& like, FileId to) = 0;
  // Makes a folder 0700 (less what the umask takes away).
  virtual int MakeFolder(const std::string& path) = 0;
  // Removes a folder with everything in it. A link inside is removed as a
  // link, never followed; a link at path itself is refused (ELOOP or
  // ENOTDIR) and nothing is removed.
  virtual int RemoveFolder(const std::string& path) = 0;
  // Lists the names in a folder (without "." and "..").
  virtual int ListFolder(const std::string& path,
                         std::vector<std::string>* names) = 0;

  // A read-only view of the first `span` bytes of an open file, so that
  // many small reads cost no system call each. The span may pass the end of
  // the file, but only bytes inside the file may be read through the view;
  // writes to the file show in it at once. The view lasts until Unmap,
  // which comes before the file is closed. ENOSYS when this file system has
  // no views: the caller reads instead.
  virtual int Map(FileId id, std::uint64_t span, const std::uint8_t** view) {
    (void)id, (void)span, (void)view;
    return ENOSYS;
  }
  virtual void Unmap(const std::uint8_t* view, std::uint64_t span) { (void)view, (void)span; }
};

// The folder that holds a host path ("." for a bare name).
inline std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The real file system, through POSIX calls.
FileSystem& HostFileSystem();

}  // namespace platform
