#pragma once
// Main-menu item 6: chooses the user level of the current catalogue with
// one key. F1, F3 and F5 store COLLECTOR, ADVANCED and LICENSED in the
// control file and repeat the start-up pass from the beginning; any other
// key stores nothing and repeats it from the settings step.
//
//   row 1   ◄ SELECT VERSION ►
//   row 5   Current version is: COLLECTOR
//   rows 7, 9, 11: F1 - Collector, F3 - Advanced, F5 - Licensed
//   row 15  Select One:  (the key is read at column 13)

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

Next SelectLevel(Catalogue& cat);

}  // namespace catalogue
