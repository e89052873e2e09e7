#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "platform/retrying.h"

namespace platform {
namespace {

// Names the handed-on lock for the started program:
// "<lock file descriptor> <claim descriptor, -1 for none> <path>".
constexpr char kHandOverVariable[] = "ARMOTHEK_LOCK";

// The holder's number in the file: decimal digits, padded with spaces,
// ended by a line end.
constexpr std::size_t kHolderWidth = 12;

// The save count after it: 19 digits and a line end.
constexpr off_t kCountOffset = 12;
constexpr std::size_t kCountWidth = 20;

// The bytes whose locks say who does what. Past the texts, so that those
// are read and written without touching a locked byte (locks are advisory,
// but network file systems may enforce them).
constexpr off_t kWriterByte = 100;
constexpr off_t kTurnstileByte = 101;
constexpr off_t kSectionByte = 102;

// How long a reader sleeps between its tries of a byte a writer holds.
constexpr long kReaderPauseNs = 1'000'000;

// How often a lock file that vanishes or changes between its opening and
// its locking is tried again before the attempt gives up.
constexpr int kTries = 8;

constexpr char kClaimPrefix[] = "armothek-lock:";

// An open-file-description lock on one byte (F_WRLCK, F_RDLCK or
// F_UNLCK), waiting for it or not: 0, EAGAIN when another open file holds
// it, or the errno of the failure.
int LockByte(int fd, off_t byte, short type = F_WRLCK, bool wait = false) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  if (Retrying([&] { return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl); }) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

std::uint64_t Now() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

void Pause(long nanoseconds) {
  struct timespec t {0, nanoseconds};
  ::nanosleep(&t, nullptr);
}

// The writer's way into a write section: the turnstile first, so that no
// reader comes in after it, then the section byte once the readers in it
// are done. Gives how long it waited.
std::uint64_t WaitForReaders(int fd) {
  const std::uint64_t start = Now();
  LockByte(fd, kTurnstileByte, F_WRLCK, true);
  LockByte(fd, kSectionByte, F_WRLCK, true);
  LockByte(fd, kTurnstileByte, F_UNLCK);
  return Now() - start;
}

// A reader's way in: past the turnstile to the section byte, shared. It
// tries and sleeps rather than waits in the kernel, so that a signal to
// end the program is not held up by a long write section.
void WaitForWriter(int fd) {
  while (LockByte(fd, kTurnstileByte, F_RDLCK) == EAGAIN) Pause(kReaderPauseNs);
  while (LockByte(fd, kSectionByte, F_RDLCK) == EAGAIN) Pause(kReaderPauseNs);
  LockByte(fd, kTurnstileByte, F_UNLCK);
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// The save count in the file, or 0 when it holds none.
std::uint64_t ReadCount(int fd) {
  char text[kCountWidth] = {};
  const ssize_t n = ::pread(fd, text, kCountWidth - 1, kCountOffset);
  std::uint64_t count = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    count = count * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return n == static_cast<ssize_t>(kCountWidth - 1) ? count : 0;
}

void WriteCount(int fd, std::uint64_t count) {
  char text[32];
  constexpr unsigned long long kDigits = 10'000'000'000'000'000'000ull;  // 19 digits
  std::snprintf(text, sizeof text, "%019llu\n", static_cast<unsigned long long>(count) % kDigits);
  // A count that cannot be written leaves the readers copying once more
  // than needed, or once less: each read is whole either way.
  (void)!::pwrite(fd, text, kCountWidth, kCountOffset);
}

// The count a new holder goes on from: the one in the file, made even (a
// holder that ended inside a section left it odd).
std::uint64_t EvenCount(int fd) { return (ReadCount(fd) + 1) & ~std::uint64_t{1}; }

// What opening the lock file gave: a descriptor, an errno, or a refusal of
// what was found at the name (then nothing was opened).
struct Opened {
  int fd = -1;
  int error = 0;
  std::string refusal;
};

// Opens the lock file `name` in the folder for reading and writing (or,
// with O_RDONLY as `how`, for reading only), never through a link, and only
// when it is a plain file with no other name. `how` is O_RDONLY, or O_RDWR
// with 0, O_CREAT or O_CREAT | O_EXCL.
Opened OpenLockFile(int folder, const std::string& name, int how) {
  Opened o;
  struct stat st;
  // The type is looked at before the open, so that a device or a pipe
  // planted at the name is never opened.
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      o.refusal = name + " is a symbolic link";
      return o;
    }
    if (S_ISDIR(st.st_mode)) {
      o.error = EISDIR;
      return o;
    }
    if (!S_ISREG(st.st_mode)) {
      o.refusal = name + " is not a plain file";
      return o;
    }
  }
  const int fd = Retrying([&] {
    return ::openat(folder, name.c_str(), O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | how, 0600);
  });
  if (fd < 0) {
    o.error = errno;
    if (o.error == ELOOP) {
      o.error = 0;
      o.refusal = name + " is a symbolic link";
    }
    return o;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    o.refusal = name + (st.st_nlink > 1 ? " has other names (hard links)" : " is not a plain file");
    ::close(fd);
    return o;
  }
  o.fd = fd;
  return o;
}

// True while the name in the folder names the open file.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat held;
  struct stat named;
  return ::fstat(fd, &held) == 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named);
}

// The claim's socket address: an abstract name (a leading zero byte) made of
// the folder's identity and the lock file's name in upper case, as DOS names
// match whatever their case.
struct ClaimAddress {
  sockaddr_un addr{};
  socklen_t length = 0;
};

ClaimAddress ClaimAddressOf(int folder, const std::string& name) {
  ClaimAddress a;
  a.addr.sun_family = AF_UNIX;
  struct stat st;
  if (::fstat(folder, &st) != 0) return a;
  char id[64];
  std::snprintf(id, sizeof id, "%llx:%llx:", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string text = std::string(kClaimPrefix) + id + Upper(name);
  if (text.size() + 1 > sizeof a.addr.sun_path) return a;
  std::memcpy(a.addr.sun_path + 1, text.data(), text.size());
  a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + text.size());
  return a;
}

// Who holds a claim whose name is bound: true, with the holder's number
// (0 when it cannot be told), when the name's owner is to be believed: a
// process of this user or of the administrator. Another user's process may
// bind any name, so its claim counts for nothing (the lock file decides).
bool ClaimHolder(const ClaimAddress& a, int* holder_pid) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return false;
    const int r = Retrying(
        [&] { return ::connect(probe, reinterpret_cast<const sockaddr*>(&a.addr), a.length); });
    const int err = r == 0 ? 0 : errno;
    struct ucred cred {};
    socklen_t cred_length = sizeof cred;
    const bool told = r == 0 && ::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &cred, &cred_length) == 0;
    ::close(probe);
    if (told) {
      if (cred.uid != ::geteuid() && cred.uid != 0) return false;
      *holder_pid = cred.pid;
      return true;
    }
    // A holder whose queue of such questions is full has not drained it
    // since; one that refuses is between its bind and its listen.
    if (err == EAGAIN) return true;
    if (err != ECONNREFUSED) return false;
    Pause(2'000'000);
  }
  return false;  // bound but never listening: not one of these programs
}

// Binds the claim. The listening socket, or -1 with *held set when a
// believed holder has it (its number in *holder_pid), or -1 alone when
// there is no claim to be had (sockets refused, a name another user bound).
int Claim(const ClaimAddress& a, bool* held, int* holder_pid) {
  *held = false;
  if (a.length == 0) return -1;
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return -1;
  if (::bind(s, reinterpret_cast<const sockaddr*>(&a.addr), a.length) == 0 &&
      ::listen(s, SOMAXCONN) == 0) {
    return s;
  }
  const int err = errno;
  ::close(s);
  if (err == EADDRINUSE) *held = ClaimHolder(a, holder_pid);
  return -1;
}

// The holder answers nothing: the questions queued on its claim are only
// taken off, so that the queue never fills.
void Drain(int claim) {
  if (claim < 0) return;
  for (;;) {
    const int c = ::accept4(claim, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ::close(c);
  }
}

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
}

// The holder's number as the lock file says, for a claim that could not.
int HolderFromFile(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st;
  const int pid = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ReadHolder(fd) : 0;
  ::close(fd);
  return pid;
}

LockAttempt Refused(std::string reason) {
  LockAttempt a;
  a.reason = std::move(reason);
  return a;
}

LockAttempt Failed(int error) {
  LockAttempt a;
  a.error = error;
  a.reason = std::strerror(error);
  return a;
}

LockAttempt Held(int holder_pid) {
  LockAttempt a;
  a.outcome = LockOutcome::kHeld;
  a.holder_pid = holder_pid;
  return a;
}

bool ParseDescriptor(const std::string& text, int* fd) {
  if (text == "-1") {
    *fd = -1;
    return true;
  }
  if (text.empty() || text.size() > 9) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  *fd = n;
  return true;
}

// The handed-on claim: a listening socket bound to the claim's name.
bool IsClaim(int fd, const ClaimAddress& expected) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  sockaddr_un bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return false;
  return length == expected.length && std::memcmp(&bound, &expected.addr, length) == 0;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::exchange(other.file_, -1);
    claim_ = std::exchange(other.claim_, -1);
    folder_ = std::exchange(other.folder_, -1);
    path_ = std::move(other.path_);
    count_ = other.count_;
    in_section_ = std::exchange(other.in_section_, false);
    last_wait_ns_ = other.last_wait_ns_;
  }
  return *this;
}

LockAttempt FileLock::Take(const std::string& path, FileLock* lock) {
  const int folder = Retrying(
      [&] { return ::open(Folder(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  if (folder < 0) return Failed(errno);
  const std::string name = BaseName(path);

  bool claim_held = false;
  int holder = 0;
  const int claim = Claim(ClaimAddressOf(folder, name), &claim_held, &holder);
  if (claim_held) {
    if (holder == 0) holder = HolderFromFile(folder, name);
    ::close(folder);
    return Held(holder);
  }

  LockAttempt attempt = Failed(ENOENT);
  for (int tries = 0; tries < kTries; ++tries) {
    const Opened o = OpenLockFile(folder, name, O_RDWR | O_CREAT);
    if (o.fd < 0) {
      attempt = o.refusal.empty() ? Failed(o.error) : Refused(o.refusal);
      if (o.error == ENOENT) continue;  // removed between its check and its opening
      break;
    }
    if (const int err = LockByte(o.fd, kWriterByte); err != 0) {
      attempt = err == EAGAIN ? Held(ReadHolder(o.fd)) : Refused(std::strerror(err));
      ::close(o.fd);
      break;
    }
    // The file locked must be the one the name gives now: one removed or
    // replaced between the opening and the locking is tried again.
    if (!StillNamed(folder, name, o.fd)) {
      ::close(o.fd);
      continue;
    }
    WriteHolder(o.fd);
    *lock = FileLock();
    lock->file_ = o.fd;
    lock->claim_ = claim;
    lock->folder_ = folder;
    lock->path_ = path;
    lock->count_ = EvenCount(o.fd);
    WriteCount(o.fd, lock->count_);
    attempt = LockAttempt{};
    attempt.outcome = LockOutcome::kTaken;
    return attempt;
  }
  CloseIfOpen(claim);
  ::close(folder);
  return attempt;
}

FileLock FileLock::Inherited() {
  const char* value = std::getenv(kHandOverVariable);
  if (value == nullptr) return {};
  const std::string text = value;
  ::unsetenv(kHandOverVariable);

  const std::size_t first = text.find(' ');
  const std::size_t second = first == std::string::npos ? first : text.find(' ', first + 1);
  int file = -1;
  int claim = -1;
  if (second == std::string::npos || !ParseDescriptor(text.substr(0, first), &file) || file < 0 ||
      !ParseDescriptor(text.substr(first + 1, second - first - 1), &claim)) {
    return {};
  }
  const std::string path = text.substr(second + 1);
  struct stat st;
  if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int folder = Retrying(
      [&] { return ::open(Folder(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  const bool claim_ok = claim < 0 || (folder >= 0 && IsClaim(claim, ClaimAddressOf(folder, BaseName(path))));
  // The descriptor holds the writer byte already; locking it again through
  // the same open file only confirms that.
  if (folder < 0 || !claim_ok || LockByte(file, kWriterByte) != 0) {
    CloseIfOpen(folder);
    ::close(file);
    if (claim_ok) CloseIfOpen(claim);
    return {};
  }
  ::fcntl(file, F_SETFD, FD_CLOEXEC);
  if (claim >= 0) ::fcntl(claim, F_SETFD, FD_CLOEXEC);
  FileLock lock;
  lock.file_ = file;
  lock.claim_ = claim;
  lock.folder_ = folder;
  lock.path_ = path;
  lock.count_ = EvenCount(file);
  if (!StillNamed(folder, BaseName(path), file)) lock.PutBack();
  return lock;
}

int FileLock::BeginWrite() {
  if (file_ < 0 || in_section_) return 0;
  Drain(claim_);
  last_wait_ns_ = WaitForReaders(file_);
  if (!StillNamed(folder_, BaseName(path_), file_)) {
    if (const int err = PutBack(); err != 0) {
      LockByte(file_, kSectionByte, F_UNLCK);
      return err;
    }
  }
  WriteCount(file_, ++count_);
  in_section_ = true;
  return 0;
}

int FileLock::PutBack() {
  // The lock file was removed, renamed away or replaced: a file is put
  // back at its name, or the replacement taken over, before anything else
  // is written. The readers that reach the catalogue through it are waited
  // for too (those of the old file were, by the caller).
  const std::string name = BaseName(path_);
  for (int tries = 0; tries < kTries; ++tries) {
    struct stat st;
    const bool there = ::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    const Opened o = OpenLockFile(folder_, name, there ? O_RDWR : O_RDWR | O_CREAT | O_EXCL);
    if (o.fd < 0) {
      if (o.error == EEXIST || o.error == ENOENT) continue;  // changed in between
      break;
    }
    if (LockByte(o.fd, kWriterByte) != 0) {
      ::close(o.fd);
      return EACCES;  // another program holds the file at the name now
    }
    last_wait_ns_ += WaitForReaders(o.fd);
    if (!StillNamed(folder_, name, o.fd)) {
      ::close(o.fd);
      continue;
    }
    WriteHolder(o.fd);
    WriteCount(o.fd, count_);
    ::close(file_);
    file_ = o.fd;
    return 0;
  }
  // The name cannot be given a lock file. The claim still keeps every
  // other writer out; without one, nothing may be written.
  return claim_ >= 0 ? 0 : EACCES;
}

void FileLock::EndWrite() noexcept {
  if (!in_section_) return;
  in_section_ = false;
  WriteCount(file_, ++count_);
  LockByte(file_, kSectionByte, F_UNLCK);
}

void FileLock::HandOnAtStart() {
  if (file_ < 0) return;
  EndWrite();
  ::fcntl(file_, F_SETFD, 0);
  if (claim_ >= 0) ::fcntl(claim_, F_SETFD, 0);
  const std::string text = std::to_string(file_) + " " + std::to_string(claim_) + " " + path_;
  ::setenv(kHandOverVariable, text.c_str(), 1);
  CloseIfOpen(folder_);
  file_ = -1;
  claim_ = -1;
  folder_ = -1;
  path_.clear();
}

void FileLock::Release() noexcept {
  EndWrite();
  CloseIfOpen(file_);
  CloseIfOpen(claim_);
  CloseIfOpen(folder_);
  file_ = -1;
  claim_ = -1;
  folder_ = -1;
  path_.clear();
}

namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor {
  ~Descriptor() { CloseIfOpen(fd); }
  int fd = -1;
};

}  // namespace

BesideWriter ReadBesideWriter(const std::string& lock_path, const std::function<void()>& read) {
  BesideWriter result;
  Descriptor folder_hold;
  folder_hold.fd = Retrying(
      [&] { return ::open(Folder(lock_path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
  if (folder_hold.fd < 0) {
    result.error = errno;
    return result;
  }
  const int folder = folder_hold.fd;
  const std::string name = BaseName(lock_path);
  for (int tries = 0;; ++tries) {
    const Opened o = OpenLockFile(folder, name, O_RDONLY);
    if (o.fd < 0 && o.error == ENOENT) {
      // No writer has been here since the file went: one that comes makes
      // a lock file before it writes, so a read that ends with none there
      // saw no write.
      read();
      struct stat st;
      if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        result.count = kNoSaveCount;
        return result;
      }
      if (tries < kTries) continue;
    }
    if (o.fd < 0) {
      result.error = o.error;
      result.reason = o.refusal;
      return result;
    }
    Descriptor hold;
    hold.fd = o.fd;
    WaitForWriter(hold.fd);
    // The file waited on must still be the one at the name: a reader of a
    // file the writer no longer holds would not keep the writer out.
    if (!StillNamed(folder, name, hold.fd)) {
      if (tries < kTries) continue;
      result.error = EAGAIN;  // a lock file that keeps being replaced
      return result;
    }
    result.count = ReadCount(hold.fd);
    read();
    return result;
  }
}

std::uint64_t SaveCount(const std::string& lock_path) {
  const int fd = Retrying(
      [&] { return ::open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK); });
  if (fd < 0) return kNoSaveCount;
  const std::uint64_t count = ReadCount(fd);
  ::close(fd);
  return count;
}

bool LockHandedOn() { return std::getenv(kHandOverVariable) != nullptr; }

}  // namespace platform
