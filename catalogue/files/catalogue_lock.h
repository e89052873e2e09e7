#pragma once
// One program at a time works on a catalogue. The catalogue program,
// UTILITY and ndxtool's writing commands hold an exclusive lock on the
// catalogue's lock file (LockFileName: GUNSXX.LCK beside GUNS.DAT, in the
// drive's folder for B:ARMS) for as long as they have any of its files
// open. The lock is the kernel's and dies with its holder. A catalogue in
// the same folder under another name has a lock of its own; two names that
// give the same index names share theirs, as they share those files.
//
// A change of catalogue takes the new lock while the old one is still held,
// and the old is let go only after its files are closed; a hand-over to
// another program of the suite passes the lock on through execv.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/file_lock.h"
#include "platform/sectioned_file_system.h"

namespace catalogue {

class CatalogueLock {
 public:
  // Takes over the lock that the program that started this one handed on.
  void TakeOverHandedOn() { lock_ = platform::FileLock::Inherited(); }

  // Makes this the lock of the catalogue of `data_file_name`. When that
  // lock is held already, gives kTaken at once. Otherwise takes it while
  // the lock held before is kept: on kTaken that one moves to *previous,
  // for the caller to let go once the old catalogue's files are closed; on
  // kHeld or kFailed nothing changes. A lock file that cannot be opened
  // throws DosError with the number its failure maps to, as opening any of
  // the catalogue's files would (a write-protected disk gives 70); a data
  // file name DOS refuses (DosRefusesFileName) throws 64 before any file
  // is touched.
  platform::LockAttempt Take(const platform::DosNames& names, std::string_view data_file_name,
                             platform::FileLock* previous);

  bool held() const { return lock_.held(); }
  // True when the lock held is the one the last Take gave for this data
  // file name.
  bool Covers(std::string_view data_file_name) const {
    return lock_.held() && !data_file_.empty() && data_file_ == data_file_name;
  }
  void Release() noexcept {
    lock_.Release();
    data_file_.clear();
  }
  // The write sections of the catalogue's writer: see FileLock.
  int BeginWrite() { return lock_.BeginWrite(); }
  void EndWrite() noexcept { lock_.EndWrite(); }
  const platform::FileLock& file_lock() const { return lock_; }
  // Leaves the lock to the next program this one starts (see FileLock).
  void HandOnAtStart() {
    lock_.HandOnAtStart();
    data_file_.clear();
  }

  // How a lock file is locked; tests put a failing one here.
  std::function<platform::LockAttempt(const std::string&, platform::FileLock*)> take =
      platform::FileLock::Take;

 private:
  platform::FileLock lock_;
  std::string data_file_;  // the data file name the lock was taken for
};

// Has every change of the program's files begin a write section of the
// lock (CatalogueLock::BeginWrite), and EndSection end it. The program ends
// its sections.
void GuardWrites(platform::SectionedFileSystem& fs, CatalogueLock& lock);

// The lines that tell the user why the catalogue cannot be used: that
// another program holds it (with its process number when known), or the
// system's reason why it could not be locked. Upper case, each at most 80
// characters.
std::vector<std::string> LockProblemLines(const platform::LockAttempt& attempt,
                                          std::string_view catalogue_name);

}  // namespace catalogue
