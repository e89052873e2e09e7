#pragma once
// The start-up pass: sets up the display pages, reads the settings, locks
// the catalogue and puts back or finishes an import or a restore that
// UTILITY was stopped in, reads the catalogue's control file, opens the
// catalogue's files for its level and ends in the main menu. It runs at
// program start and again after every change of a setting and most
// recoveries, from one of the points of StartupFrom.

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// The program's first steps: clears page 0 and writes the banner.
void ShowBanner(Catalogue& cat);

Next StartupPass(Catalogue& cat, StartupFrom from);

}  // namespace catalogue
