#pragma once
// An exclusive advisory lock on a host file, held by the kernel for as long
// as the lock's descriptor is open: it dies with the process that holds it,
// so a crash or a kill never leaves a stale lock to clean up. The holder
// writes its process number into the file, so that a program that finds the
// lock taken can say who holds it.
//
// The lock is a whole-file flock(2) on a descriptor of its own. Opening and
// closing other descriptors of the same file never touches it, unlike a
// POSIX record lock, which any close of the file would drop.
//
// Across a program start (platform::StartProgram) the lock can be handed on:
// HandOnAtStart() keeps the descriptor open through execv and names it in
// the environment; the started program takes it over with Inherited(), so
// the catalogue is never unlocked in between.

#include <string>

namespace platform {

enum class LockOutcome {
  kTaken,   // the lock is held now
  kHeld,    // another open file (another program) holds it
  kFailed,  // the system could not lock the file (see LockAttempt::reason)
};

struct LockAttempt {
  LockOutcome outcome = LockOutcome::kFailed;
  int holder_pid = 0;  // kHeld: the holder's process number, 0 when unknown
  int error = 0;       // the errno of a failure to open (kFailed: of the lock)
  std::string reason;  // kFailed: the system's words for the failure
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the host file at `path`, creating it when missing, without
  // waiting. kTaken: *lock holds it (a lock held there before is released
  // after the new one is taken) and the file holds this process's number.
  // kHeld and kFailed leave *lock unchanged. A file that cannot be opened
  // gives kFailed with `error` set, so that the caller can report it as it
  // reports any other file it cannot open.
  static LockAttempt Take(const std::string& path, FileLock* lock);

  // The lock handed on by the program that started this one, when it is
  // the lock of a file that is still at the path it was taken at; else an
  // empty lock. Forgets the hand-over either way.
  static FileLock Inherited();

  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Leaves the lock to the next program this process starts: the
  // descriptor stays open, also through execv, and the environment tells
  // the started program where to find it. This object holds nothing
  // afterwards; the process keeps the lock until it ends or execs.
  void HandOnAtStart();

  // Lets go of the lock. Safe to call when nothing is held.
  void Release() noexcept;

 private:
  FileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::string path_;
};

// Whether the program that started this one handed it a lock (before
// FileLock::Inherited takes it over): the program runs on for the one that
// started it, in its folder.
bool LockHandedOn();

}  // namespace platform
