/*
 * Shows why the lock was refused and turns the next F5 or Esc into the caller's choice; trying the
 * lock again is left to the caller.
 */
#include "utility/lock_screen.h"

#include "catalogue/files/catalogue_lock.h"
#include "utility/screen_parts.h"

namespace utility {

bool CatalogueUnavailableScreen(Utility& u, const platform::LockAttempt& attempt) {
  BeginScreen(u, " CATALOG UTILITIES ");
  int row = 3;
  for (const std::string& line : catalogue::LockProblemLines(attempt, u.files.names.catalogue)) {
    WriteAt(u, row++, 1, line);
  }
  // The prompts follow the message: four lines from row 3 leave row at 7, so they stand on 9 and
  // 11.
  WriteAt(u, row + 2, 1, "Push F5 to try again.");
  WriteAt(u, row + 4, 1, "Push ESC to exit.");
  for (;;) {
    const console::Key key = WaitKey(u);
    if (key == console::KeyF5) return true;
    if (key == console::KeyEsc) return false;
  }
}

}  // namespace utility
