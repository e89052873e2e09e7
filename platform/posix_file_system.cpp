#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/retrying.h"

namespace platform {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, OpenHow how, bool writable, FileId* id,
           Links links) override {
    const bool guarded = links == Links::kRefused;
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | (guarded ? O_NOFOLLOW : 0);
    if (how == OpenHow::kCreateIfMissing) flags |= O_CREAT;
    if (how == OpenHow::kCreateNew) flags |= O_CREAT | O_EXCL;
    // A pipe opened to read and write would take bytes with no reader and
    // lose them at the close; opened to write only, it waits for its reader,
    // which then sees the end when this program closes it.
    struct stat named;
    if (writable && ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode)) {
      flags = (flags & ~O_RDWR) | O_WRONLY;
    }
    int fd = Retrying([&] { return ::open(path.c_str(), flags, 0600); });
    if (fd < 0) return errno;
    struct stat st;
    int refusal = 0;
    if (::fstat(fd, &st) == 0) {
      if (S_ISDIR(st.st_mode)) refusal = EISDIR;
      // A second name for a file this program did not make: writing
      // through it would change a file elsewhere.
      if (guarded && writable && S_ISREG(st.st_mode) && st.st_nlink > 1) refusal = EMLINK;
    }
    if (refusal != 0) {
      ::close(fd);
      return refusal;
    }
    *id = fd + 1;  // keeps 0 free as "no file"
    return 0;
  }

  int Close(FileId id) override {
    // Not retried after a signal: Linux has freed the descriptor by then, and a second close could
    // hit a file opened meanwhile under the same number.
    return ::close(id - 1) == 0 ? 0 : errno;
  }

  int Read(FileId id, std::uint64_t offset, void* buf, std::size_t len,
           std::size_t* got) override {
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < len) {
      ssize_t n = Retrying([&] {
        return ::pread(id - 1, p + done, len - done,
                       static_cast<off_t>(offset + done));
      });
      if (n < 0) return errno;
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    *got = done;
    return 0;
  }

  int Write(FileId id, std::uint64_t offset, const void* buf,
            std::size_t len) override {
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < len) {
      ssize_t n = Retrying([&] {
        return ::pwrite(id - 1, p + done, len - done,
                        static_cast<off_t>(offset + done));
      });
      // A file without positions (a pipe, a terminal) takes the bytes in
      // the order they are written.
      if (n < 0 && errno == ESPIPE) n = Retrying([&] { return ::write(id - 1, p + done, len - done); });
      if (n <= 0) return CutWrite(id, offset, done, n < 0 ? errno : EIO);
      done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  int Reserve(FileId id, std::uint64_t offset, std::uint64_t len) override {
    if (Retrying([&] {
          return ::fallocate(id - 1, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                             static_cast<off_t>(len));
        }) == 0) {
      return 0;
    }
    return errno == EOPNOTSUPP ? 0 : errno;
  }

  int ReleaseReserved(FileId id) override {
    // Cutting a file to its own length frees the blocks reserved past it
    // (ext4 and tmpfs do; punching a hole there does not on ext4).
    std::uint64_t size = 0;
    if (int err = Size(id, &size); err != 0) return err;
    return Truncate(id, size);
  }

  int Size(FileId id, std::uint64_t* size) override {
    struct stat st;
    if (::fstat(id - 1, &st) != 0) return errno;
    *size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  int Truncate(FileId id, std::uint64_t size) override {
    return Retrying([&] { return ::ftruncate(id - 1, static_cast<off_t>(size)); }) == 0
               ? 0
               : errno;
  }

  int Sync(FileId id) override {
    return Retrying([&] { return ::fdatasync(id - 1); }) == 0 ? 0 : errno;
  }

  int SyncFolder(const std::string& path) override {
    const int fd = Retrying([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return errno;
    const int err = Retrying([&] { return ::fsync(fd); }) == 0 ? 0 : errno;
    ::close(fd);
    return err;
  }

  int Remove(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
  }

  int Rename(const std::string& from, const std::string& to) override {
    // A file already at `to` is replaced in one step, with no moment at which that name is
    // missing.
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int Exists(const std::string& path, bool* exists) override {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
      *exists = true;
      return 0;
    }
    // ENOTDIR means that a part of the path before the last is not a folder, so nothing can be
    // there. Other errors, such as a folder that may not be searched, leave the question open and
    // are returned with *exists unset.
    if (errno == ENOENT || errno == ENOTDIR) {
      *exists = false;
      return 0;
    }
    return errno;
  }

  int KindOf(const std::string& path, NodeKind* kind) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return errno;
      *kind = NodeKind::kMissing;
      return 0;
    }
    *kind = S_ISREG(st.st_mode)   ? NodeKind::kFile
            : S_ISDIR(st.st_mode) ? NodeKind::kFolder
            : S_ISLNK(st.st_mode) ? NodeKind::kLink
                                  : NodeKind::kOther;
    return 0;
  }

  int CopyMode(const std::string& like, FileId to) override {
    struct stat st;
    if (::lstat(like.c_str(), &st) != 0) return errno;
    return ::fchmod(to - 1, st.st_mode & 07777) == 0 ? 0 : errno;
  }

  int MakeFolder(const std::string& path) override {
    return ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno;
  }

  int RemoveFolder(const std::string& path) override {
    const int fd = Retrying([&] {
      return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    });
    if (fd < 0) return errno;
    const int err = EmptyFolder(fd);
    ::close(fd);
    if (err != 0) return err;
    // A link put in the folder's place since it was opened is refused here
    // (ENOTDIR): rmdir never follows one.
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
  }

  int ListFolder(const std::string& path,
                 std::vector<std::string>* names) override {
    DIR* d = ::opendir(path.c_str());
    if (d == nullptr) return errno;
    // Cleared only once the folder is open, so a failed open leaves the caller's list as it was.
    // The names come in the folder's own order, unsorted.
    names->clear();
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      names->push_back(n);
    }
    ::closedir(d);
    return 0;
  }

  int Map(FileId id, std::uint64_t span, const std::uint8_t** view) override {
    // MAP_SHARED is what lets later writes to the file show in the view. A span of 0 is refused
    // with EINVAL.
    void* at = ::mmap(nullptr, span, PROT_READ, MAP_SHARED, id - 1, 0);
    if (at == MAP_FAILED) return errno;
    *view = static_cast<const std::uint8_t*>(at);
    return 0;
  }

  void Unmap(const std::uint8_t* view, std::uint64_t span) override {
    ::munmap(const_cast<std::uint8_t*>(view), span);
  }

 private:
  // Removes everything in the open folder fd, every name looked up in the
  // folder it was found in, so that no link met on the way is followed and
  // a folder swapped for a link part-way is refused instead of entered.
  static int EmptyFolder(int fd) {
    const int listing = ::dup(fd);
    if (listing < 0) return errno;
    DIR* d = ::fdopendir(listing);
    if (d == nullptr) {
      ::close(listing);
      return errno;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    for (const std::string& n : names) {
      struct stat st;
      if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      if (S_ISDIR(st.st_mode)) {
        const int sub = Retrying([&] {
          return ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        });
        if (sub < 0) return errno;
        const int err = EmptyFolder(sub);
        ::close(sub);
        if (err != 0) return err;
        if (::unlinkat(fd, n.c_str(), AT_REMOVEDIR) != 0) return errno;
      } else if (::unlinkat(fd, n.c_str(), 0) != 0) {
        return errno;
      }
    }
    return 0;
  }

  // After a write that failed when `done` bytes were written: a file that
  // now ends where those bytes end was made longer by them (a full disk
  // takes a write part-way only past the old end), so it is cut back to
  // where the write began. Costs nothing on the way of a write that works.
  // Returns err, the failure to report.
  int CutWrite(FileId id, std::uint64_t offset, std::size_t done, int err) {
    std::uint64_t size = 0;
    // For example, 300 bytes go to the end of a 1000-byte file and the disk takes 100: the size is
    // now 1100 = 1000 + 100, so the file is cut to 1000. Had the same happened at offset 200, the
    // size of 1000 would not equal 300 and the file would be left alone.
    if (done > 0 && Size(id, &size) == 0 && size == offset + done) Truncate(id, offset);
    return err;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  // Built at the first call, which the language makes safe even when several threads come at once.
  static PosixFileSystem fs;
  return fs;
}

}  // namespace platform
