#pragma once
// Main-menu item 5: chooses the catalogue to work on. The user types a drive
// and name without extension ("A:ARMS"); a valid name is stored with ".DAT"
// as the data file name in the settings and the start-up pass opens the new
// catalogue, creating its files empty. Esc (or F10) returns to the menu
// with nothing stored; Enter alone stands for GUNS. An invalid name (see
// IsValidCatalogueName) gets a message and the prompt again below it.

#include "catalogue/files/file_names.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

Next ChangeCatalogueName(Catalogue& cat);

}  // namespace catalogue
