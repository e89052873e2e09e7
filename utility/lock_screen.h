#pragma once
// The screen UTILITY shows when the catalogue's lock is refused: which
// catalogue, and that another program holds it (or why it cannot be
// locked).

#include "platform/file_lock.h"
#include "utility/utility.h"

namespace utility {

// Shows the screen and waits: F5 gives true (try again), Esc false (leave).
bool CatalogueUnavailableScreen(Utility& u, const platform::LockAttempt& attempt);

}  // namespace utility
