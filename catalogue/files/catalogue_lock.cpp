/*
 * Moves the program's lock from one catalogue to another and words the refusal when that cannot be
 * done. Take locks into a local object and replaces the held lock only on success, so a failed
 * attempt leaves the old catalogue covered. GuardWrites ties the file system's changes to
 * whichever lock is held at the time.
 */
#include "catalogue/files/catalogue_lock.h"

#include "catalogue/files/file_names.h"
#include "catalogue/files/index_names.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

platform::LockAttempt CatalogueLock::Take(const platform::DosNames& names,
                                          std::string_view data_file_name,
                                          platform::FileLock* previous) {
  // Linux would make files of a name DOS refuses: it fails here, before
  // the lock, the first file of a catalogue.
  if (DosRefusesFileName(data_file_name)) throw platform::DosError(platform::kErrBadFileName);
  std::string path;
  int err = names.Resolve(LockFileName(data_file_name), &path);
  if (err != 0) throw platform::DosError(platform::ErrorNumberFromErrno(err, true));
  // Two data file names can share a lock file; then only the remembered name changes, for Covers,
  // and *previous is left alone.
  if (lock_.held() && lock_.path() == path) {
    data_file_ = data_file_name;
    platform::LockAttempt kept;
    kept.outcome = platform::LockOutcome::kTaken;
    return kept;
  }

  platform::FileLock taken;
  platform::LockAttempt attempt = take(path, &taken);
  // A failure without an error number is not thrown: the caller gets the attempt with its reason.
  if (attempt.outcome == platform::LockOutcome::kFailed && attempt.error != 0) {
    throw platform::DosError(platform::ErrorNumberFromErrno(attempt.error, true));
  }
  if (attempt.outcome == platform::LockOutcome::kTaken) {
    *previous = std::move(lock_);
    lock_ = std::move(taken);
    data_file_ = data_file_name;
  }
  return attempt;
}

void GuardWrites(platform::SectionedFileSystem& fs, CatalogueLock& lock) {
  // Both hooks keep a reference to the lock, which must outlive their use.
  fs.before_change = [&lock] { return lock.BeginWrite(); };
  fs.end_section = [&lock] { lock.EndWrite(); };
}

std::vector<std::string> LockProblemLines(const platform::LockAttempt& attempt,
                                          std::string_view catalogue_name) {
  const std::string name = Upper(catalogue_name);
  if (attempt.outcome == platform::LockOutcome::kHeld) {
    std::string holder = "ANOTHER PROGRAM";
    if (attempt.holder_pid > 0) holder += " (PROCESS " + std::to_string(attempt.holder_pid) + ")";
    return {"CATALOG IN USE.",
            "",
            "THE CATALOG " + name + " IS OPEN IN " + holder + ".",
            "ONLY ONE PROGRAM AT A TIME MAY WORK ON A CATALOG."};
  }
  // Any outcome but kHeld ends here. A reason of 100 characters is cut to 79, so the full stop
  // makes 80.
  return {"CATALOG CANNOT BE LOCKED.",
          "",
          "THE CATALOG " + name + " CANNOT BE RESERVED FOR THIS PROGRAM:",
          Upper(attempt.reason).substr(0, 79) + "."};
}

}  // namespace catalogue
