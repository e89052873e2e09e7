#pragma once
// The one place where the catalogue program lets go of everything it holds
// open, on every way out of its main loop: the index files (which writes
// their headers) and the catalogue's three channels. Safe to call more than
// once.

#include "catalogue/state/catalogue.h"

namespace catalogue {

void CloseEverything(Catalogue& cat) noexcept;

}  // namespace catalogue
