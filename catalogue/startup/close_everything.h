#pragma once
// The one place where the catalogue program lets go of everything it holds
// open, on every way out of its main loop: the index files (which writes
// their headers) and the catalogue's three channels, after what was written
// has reached the disk. Safe to call more than once.

#include "catalogue/state/catalogue.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept;

// Has every catalogue file and index file written since the last time
// reach the disk (fdatasync), so that a power cut after the program is back
// at its main menu loses nothing of what it did. Failures are thrown as
// DosError.
void FlushWrittenFiles(Catalogue& cat);

}  // namespace catalogue
