#include "catalogue/startup/lock_catalogue.h"

#include "catalogue/startup/close_everything.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

enum class LockChoice { kAnotherCatalogue, kTryAgain, kReadOnly, kLeave };

LockChoice ShowLockScreen(Catalogue& cat, const platform::LockAttempt& attempt) {
  // A catalogue another program holds can still be read beside it.
  const bool offer_reading = attempt.outcome == platform::LockOutcome::kHeld &&
                             cat.copy != nullptr && !cat.session.read_only;
  console::Screen& s = cat.screen;
  s.ClearPage();
  for (const std::string& line : LockProblemLines(attempt, cat.files.names.catalogue)) s.WriteLine(line);
  s.WriteLine();
  s.WriteLine();
  s.WriteLine("Push F1 to enter a new drive and filename.");
  s.WriteLine();
  if (offer_reading) {
    s.WriteLine("Push F3 to open the catalog read only.");
    s.WriteLine();
  }
  s.WriteLine("Push F5 to try again.");
  s.WriteLine();
  s.WriteLine("Push ESC to exit.");
  for (;;) {
    const console::Key key = cat.keys.WaitAnyKey();
    if (key == console::KeyF1) return LockChoice::kAnotherCatalogue;
    if (key == console::KeyF3 && offer_reading) return LockChoice::kReadOnly;
    if (key == console::KeyF5) return LockChoice::kTryAgain;
    if (key == console::KeyEsc) return LockChoice::kLeave;
  }
}

// A read-only run's lock: a copy of the catalogue, taken anew unless the
// one held is of this catalogue and nothing was written since.
platform::LockAttempt CopyCatalogue(Catalogue& cat) {
  platform::LockAttempt attempt;
  attempt.outcome = platform::LockOutcome::kTaken;
  if (cat.copy->Covers(cat.files.names.data) && !cat.copy->Stale()) return attempt;
  CloseEverything(cat);
  const platform::BesideWriter read = cat.copy->Take(cat.files.dos_names(), cat.files.names.data);
  if (read.error != 0) throw platform::ErrorFromErrno(read.error, true);
  if (!read.ok()) {
    attempt.outcome = platform::LockOutcome::kFailed;
    attempt.reason = read.reason;
  }
  return attempt;
}

}  // namespace

void ReadOnlyFromNowOn(Catalogue& cat) {
  cat.session.read_only = true;
  cat.copy->TakeSettings(cat.files.dos_names());
}

std::optional<Next> LockCatalogue(Catalogue& cat) {
  for (;;) {
    platform::FileLock previous;
    const platform::LockAttempt attempt =
        cat.session.read_only ? CopyCatalogue(cat)
                              : cat.lock.Take(cat.files.dos_names(), cat.files.names.data, &previous);
    if (attempt.outcome == platform::LockOutcome::kTaken) {
      // The old catalogue's files are closed while its lock is still held;
      // `previous` lets go of it on the way out.
      if (previous.held()) CloseEverything(cat);
      return std::nullopt;
    }
    // The settings name a catalogue this program may not use: nothing of
    // the one before stays open or locked.
    CloseEverything(cat);
    cat.lock.Release();
    switch (ShowLockScreen(cat, attempt)) {
      case LockChoice::kAnotherCatalogue: return Next::Screen(Step::kChangeCatalogueName);
      case LockChoice::kLeave: return Next::Screen(Step::kExitToDos);
      case LockChoice::kReadOnly:
        ReadOnlyFromNowOn(cat);
        return Next::Startup(StartupFrom::kSettings);
      case LockChoice::kTryAgain: break;
    }
  }
}

}  // namespace catalogue
