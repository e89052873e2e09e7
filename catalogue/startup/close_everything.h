#pragma once
// The one place where the catalogue program lets go of everything it holds
// open, on every way out of its main loop: the index files (which writes
// their headers), the catalogue's three channels and its save journal,
// emptied and removed once what was written has reached the disk (else
// kept, for the next start to write again). A save cut short by a failure
// is abandoned first. Safe to call more than once.

#include "catalogue/state/catalogue.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept;

// Has every catalogue file and index file written since the last time
// reach the disk (fdatasync), and then empties the save journal, so that
// the journal stays short and nothing after this point needs it. Failures
// are thrown as DosError.
void FlushWrittenFiles(Catalogue& cat);

}  // namespace catalogue
