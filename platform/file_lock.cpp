#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {
namespace {

// Names the handed-on lock for the started program: "<descriptor> <path>".
constexpr char kHandOverVariable[] = "ARMOTHEK_LOCK";

// The holder's number in the file: decimal digits, padded with spaces,
// ended by a line end.
constexpr std::size_t kHolderWidth = 12;

int LockNow(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

// The process number the holder wrote into the file, or 0.
int ReadHolder(int fd) {
  char text[kHolderWidth] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  int pid = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i) {
    pid = pid * 10 + (text[i] - '0');
  }
  return pid;
}

void WriteHolder(int fd) {
  // Always the same width, so that the number replaces the one before
  // without truncating the file (which some file systems answer with a
  // flush of the file at its close).
  std::string text = std::to_string(::getpid());
  text.resize(kHolderWidth - 1, ' ');
  text += '\n';
  // A holder whose number cannot be written still holds the lock; the
  // others then only cannot name it.
  (void)!::pwrite(fd, text.data(), text.size(), 0);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

LockAttempt FileLock::Take(const std::string& path, FileLock* lock) {
  LockAttempt attempt;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    attempt.error = errno;
    attempt.reason = std::strerror(attempt.error);
    return attempt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    attempt.error = EISDIR;
    attempt.reason = std::strerror(attempt.error);
    return attempt;
  }
  const int err = LockNow(fd);
  if (err == EWOULDBLOCK) {
    attempt.outcome = LockOutcome::kHeld;
    attempt.holder_pid = ReadHolder(fd);
    ::close(fd);
    return attempt;
  }
  if (err != 0) {
    ::close(fd);
    attempt.reason = std::strerror(err);
    return attempt;
  }
  WriteHolder(fd);
  *lock = FileLock(fd, path);
  attempt.outcome = LockOutcome::kTaken;
  return attempt;
}

FileLock FileLock::Inherited() {
  const char* value = std::getenv(kHandOverVariable);
  if (value == nullptr) return {};
  const std::string text = value;
  ::unsetenv(kHandOverVariable);

  const std::size_t space = text.find(' ');
  if (space == std::string::npos || space == 0 || space > 9) return {};
  int fd = 0;
  for (std::size_t i = 0; i < space; ++i) {
    if (text[i] < '0' || text[i] > '9') return {};
    fd = fd * 10 + (text[i] - '0');
  }
  const std::string path = text.substr(space + 1);
  struct stat held;
  struct stat named;
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::stat(path.c_str(), &named) != 0 ||
      !SameFile(held, named)) {
    return {};
  }
  // The descriptor holds the lock already; taking it again through the
  // same open file only confirms that.
  if (LockNow(fd) != 0) return {};
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return FileLock(fd, path);
}

void FileLock::HandOnAtStart() {
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, 0);
  const std::string text = std::to_string(fd_) + " " + path_;
  ::setenv(kHandOverVariable, text.c_str(), 1);
  fd_ = -1;
  path_.clear();
}

void FileLock::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool LockHandedOn() { return std::getenv(kHandOverVariable) != nullptr; }

}  // namespace platform
