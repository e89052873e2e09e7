#pragma once
// The one writer's lock on a catalogue, held by the kernel for as long as
// the holder's descriptors are open: it dies with the process that holds
// it, so a crash or a kill never leaves a stale lock to clean up.
//
// The lock has two parts, and a program holds the catalogue only with both:
//  - a claim that no file operation can touch: a listening socket in the
//    kernel's abstract socket namespace, named after the folder (its device
//    and inode, so any path to the folder gives the same name, and renaming
//    the folder keeps it) and the lock file's name. Binding the name is the
//    claim; a second program's bind fails, and connecting to the name tells
//    it the holder's process number. A name bound by another user's process
//    is not believed (anyone may bind any name); the lock file then decides
//    alone.
//  - an open-file-description lock on the writer byte of the lock file
//    (GUNSXX.LCK), which holds the holder's process number. It reaches
//    programs the claim cannot (another network namespace, another machine
//    on a network file system).
// So deleting, renaming or replacing the lock file never lets a second
// writer in; the holder puts a lock file back before its next write
// (BeginWrite), so that the others find the holder's number there again.
//
// Readers run beside the writer (ReadBesideWriter): the writer changes the
// catalogue only in write sections (BeginWrite to EndWrite), each holding
// the section byte of the lock file exclusively, and a reader copies the
// catalogue's files while it holds that byte shared, so that it sees the
// files as they were between two sections. A writer that waits for the
// readers first takes the turnstile byte, which every reader passes on its
// way in, so that readers coming one after another cannot keep it waiting.
// Readers never create, change or lock a file exclusively.
//
// The lock file is opened without following a link and created 0600 (less
// what the umask takes); a link, a file with other names (hard links) or
// anything but a plain file at its name is refused and left as it is.
//
// Across a program start (platform::StartProgram) the lock is handed on:
// HandOnAtStart() keeps the descriptors open through execv and names them
// in the environment; the started program takes them over with Inherited(),
// so the catalogue is never unlocked in between.
//
// The lock file's bytes:
//   OFFSET  SIZE  WHAT
//   0       12    the holder's process number, decimal, padded with spaces,
//                 ended by a line end
//   12      20    the save count: 19 decimal digits and a line end, raised by
//                 one as each write section begins and as it ends (odd while
//                 the writer writes), so that a reader can tell whether
//                 anything was written since it last read
//   100     1     (past the end) the writer byte, locked while a writer holds
//                 the catalogue
//   101     1     the turnstile byte: exclusive while a writer waits for the
//                 readers, shared by a reader on its way to the section byte
//   102     1     the section byte: exclusive during each write section,
//                 shared by each reader while it reads

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class LockOutcome {
  kTaken,   // the lock is held now
  kHeld,    // another program holds it
  kFailed,  // the system could not lock the file (see LockAttempt::reason)
};

struct LockAttempt {
  LockOutcome outcome = LockOutcome::kFailed;
  int holder_pid = 0;  // kHeld: the holder's process number, 0 when unknown
  // kFailed: the errno of a lock file that cannot be opened at all, for
  // the caller to report as any file it cannot open; 0 when the file was
  // refused or could not be locked (then `reason` says why).
  int error = 0;
  std::string reason;  // kFailed: the system's words, or why the file was refused
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of the host file at `path`, creating the file when
  // missing, without waiting. kTaken: *lock holds it (a lock held there
  // before is released after the new one is taken) and the file holds this
  // process's number. kHeld and kFailed leave *lock unchanged and write
  // nothing.
  static LockAttempt Take(const std::string& path, FileLock* lock);

  // The lock handed on by the program that started this one, else an empty
  // lock. A lock file lost in between is put back (as BeginWrite does).
  // Forgets the hand-over either way.
  static FileLock Inherited();

  bool held() const { return file_ >= 0; }
  const std::string& path() const { return path_; }

  // Called before the holder changes any file of the catalogue; begins a
  // write section unless one is open. Waits until no reader reads, then
  // makes sure the name of the lock file names the file this lock holds:
  // one deleted, renamed away or replaced by a file nobody holds is put back
  // (a new file, or the replacement taken over) with this process's number
  // in it. 0 when the holder may write; EACCES when another program holds
  // the file now at the name (possible only for one the claim cannot
  // reach): then nothing may be written and no section is open. A name that
  // cannot be put back (a link planted there, a full disk) leaves the holder
  // writing: the claim still keeps every other writer out. Does nothing
  // when nothing is held.
  int BeginWrite();
  // Ends the write section, when one is open: the readers may read again.
  void EndWrite() noexcept;
  bool in_section() const { return in_section_; }
  // How long the last section waited for readers to finish, in nanoseconds.
  std::uint64_t last_wait_ns() const { return last_wait_ns_; }

  // Leaves the lock to the next program this process starts: the
  // descriptors stay open, also through execv, and the environment tells
  // the started program where to find them. This object holds nothing
  // afterwards; the process keeps the lock until it ends or execs. Ends a
  // write section first.
  void HandOnAtStart();

  // Lets go of the lock, ending a write section first. Safe to call when
  // nothing is held.
  void Release() noexcept;

 private:
  // Puts a lock file back at the name (see BeginWrite); 0 or EACCES.
  int PutBack();

  int file_ = -1;    // the lock file, its writer byte locked
  int claim_ = -1;   // the listening socket bound to the claim's name
  int folder_ = -1;  // the lock file's folder (O_PATH)
  std::string path_;
  std::uint64_t count_ = 0;  // the save count, as last written
  bool in_section_ = false;
  std::uint64_t last_wait_ns_ = 0;
};

// The save count of a catalogue without a lock file (no writer ever worked
// on it, or its lock file was removed).
inline constexpr std::uint64_t kNoSaveCount = ~std::uint64_t{0};

struct BesideWriter {
  // The save count at the moment of the read (kNoSaveCount without a lock
  // file), for SaveCount to compare with later.
  std::uint64_t count = kNoSaveCount;
  // A lock file that could not be used: its errno, or 0 with `reason` for
  // one refused (a link, a file with other names, not a plain file).
  int error = 0;
  std::string reason;
  bool ok() const { return error == 0 && reason.empty(); }
};

// Runs `read`, which copies the catalogue's files, while no writer writes
// them: it waits for a write section under way to end, and the writer's
// next section waits for it. Without a lock file, `read` runs at once and
// again (with the lock) should a lock file appear meanwhile, as a writer
// that starts or puts its lock file back makes one before it writes. An
// exception out of `read` passes through, the lock let go.
BesideWriter ReadBesideWriter(const std::string& lock_path, const std::function<void()>& read);

// The save count in the lock file now (kNoSaveCount without one), without
// waiting for anything; a reader compares it with the count of its read.
std::uint64_t SaveCount(const std::string& lock_path);

// Whether the program that started this one handed it a lock (before
// FileLock::Inherited takes it over): the program runs on for the one that
// started it, in its folder.
bool LockHandedOn();

}  // namespace platform
