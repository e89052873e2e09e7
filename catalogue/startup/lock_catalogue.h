#pragma once
// Locking the catalogue at each start-up pass, before any of its files is
// opened, and the screen a second program shows when the catalogue is in
// use or cannot be locked.

#include <optional>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Locks the catalogue that cat.files.names name. A change of catalogue
// takes the new lock first, then closes the old catalogue's files and lets
// go of its lock. When the lock is refused, every file is closed, no lock
// is kept, and the lock screen offers F1 (the catalogue name screen), F5
// (try again), F3 when another program holds the catalogue (read only) and
// Esc (leave the program). Gives nothing when the lock is held, else the
// screen to go on with. A lock file that cannot be opened throws DosError.
// A read-only run copies the catalogue instead (unless its copy of this
// catalogue is still current); a copy refused goes to the same screen.
[[nodiscard]] std::optional<Next> LockCatalogue(Catalogue& cat);

// The program only reads from now on: it copies the settings file, and each
// later start-up pass copies the catalogue instead of locking it.
void ReadOnlyFromNowOn(Catalogue& cat);

}  // namespace catalogue
