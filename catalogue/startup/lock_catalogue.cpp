#include "catalogue/startup/lock_catalogue.h"

#include "catalogue/startup/close_everything.h"

namespace catalogue {
namespace {

enum class LockChoice { kAnotherCatalogue, kTryAgain, kLeave };

LockChoice ShowLockScreen(Catalogue& cat, const platform::LockAttempt& attempt) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  for (const std::string& line : LockProblemLines(attempt, cat.files.names.catalogue)) s.WriteLine(line);
  s.WriteLine();
  s.WriteLine();
  s.WriteLine("Push F1 to enter a new drive and filename.");
  s.WriteLine();
  s.WriteLine("Push F5 to try again.");
  s.WriteLine();
  s.WriteLine("Push ESC to exit.");
  for (;;) {
    const console::Key key = cat.keys.WaitAnyKey();
    if (key == console::KeyF1) return LockChoice::kAnotherCatalogue;
    if (key == console::KeyF5) return LockChoice::kTryAgain;
    if (key == console::KeyEsc) return LockChoice::kLeave;
  }
}

}  // namespace

std::optional<Next> LockCatalogue(Catalogue& cat) {
  for (;;) {
    platform::FileLock previous;
    const platform::LockAttempt attempt =
        cat.lock.Take(cat.files.dos_names(), cat.files.names.data, &previous);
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
      case LockChoice::kTryAgain: break;
    }
  }
}

}  // namespace catalogue
