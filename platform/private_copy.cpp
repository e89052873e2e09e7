/*
 * Makes a locked temporary folder for the process and copies regular files whole. Making one first
 * clears out folders of the same prefix that nobody holds locked, then creates, opens and locks a
 * new one. The object keeps that descriptor, and with it the lock, until its destructor has
 * removed the folder. The copying does not depend on the folder and deletes its own partial output
 * on failure.
 */
#include "platform/private_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/file_system.h"
#include "platform/retrying.h"

namespace platform {
namespace {

// A folder younger than this is never taken for abandoned: between its
// making and its locking, its maker does not hold it yet.
constexpr time_t kAbandonedAfterSeconds = 60;

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

void RemoveAbandoned(const std::string& folder, std::string_view prefix) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).starts_with(prefix)) found.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string& name : found) {
    const std::string path = folder + "/" + name;
    struct stat st;
    // lstat does not follow links, so a link with a matching name is no directory here and is
    // skipped. A folder changed 59 seconds ago is skipped too; at 60 it goes on to the lock test.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_mtime > std::time(nullptr) - kAbandonedAfterSeconds) {
      continue;
    }
    const int fd = Retrying([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0) continue;
    // A live owner's lock makes this fail at once instead of waiting; the kernel drops the lock
    // when the owner dies.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) HostFileSystem().RemoveFolder(path);
    ::close(fd);
  }
}

}  // namespace

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  // Removed while still locked, so that no other process takes it for abandoned halfway through.
  HostFileSystem().RemoveFolder(path_);
  ::close(fd_);
}

int PrivateFolder::Make(std::string_view prefix) {
  const std::string folder = TemporaryFolder();
  RemoveAbandoned(folder, prefix);
  std::string name = folder + "/" + std::string(prefix) + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) return errno;  // made 0700
  const int fd = Retrying([&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::rmdir(name.c_str());
    return err;
  }
  // Set only once the lock is held, so a failed first Make leaves nothing for the destructor to
  // do.
  path_ = name;
  fd_ = fd;
  return 0;
}

int CopyWholeFile(const std::string& from, const std::string& to) {
  const int in = Retrying([&] { return ::open(from.c_str(), O_RDONLY | O_CLOEXEC); });
  if (in < 0) return errno;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(in);
    return err;
  }
  // O_EXCL fails on an existing name, so the unlink at the end only concerns a file made here.
  const int out = Retrying(
      [&] { return ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return err;
  }
  int err = 0;
  // The kernel copies where it can (on one file system, without the bytes
  // passing through this process); read and write do the rest.
  off_t left = st.st_size;
  bool by_kernel = true;
  std::vector<char> buffer;
  while (left > 0 && err == 0) {
    ssize_t n = -1;
    if (by_kernel) {
      // Null offsets advance both files' own positions, so read and write can carry on where the
      // kernel stopped.
      n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
      if (n < 0 && errno != EINTR) {
        by_kernel = false;
        continue;
      }
    } else {
      buffer.resize(1 << 20);
      n = ::read(in, buffer.data(), buffer.size());
      for (ssize_t done = 0; n > 0 && done < n;) {
        const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
          n = -1;
          break;
        }
        done += w;
      }
    }
    if (n < 0 && errno != EINTR) err = errno;
    if (n == 0) break;  // the file was shortened while it was copied
    if (n > 0) left -= n;
  }
  ::close(in);
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(to.c_str());
  return err;
}

}  // namespace platform
