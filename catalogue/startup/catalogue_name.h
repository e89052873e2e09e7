#pragma once
// Main-menu item 5: chooses the catalogue to work on. The user types a drive
// and name without extension ("A:ARMS"); a valid name is stored with ".DAT"
// as the data file name in the settings and the start-up pass opens the new
// catalogue, creating its files empty. Esc (or F10) returns to the menu
// with nothing stored; Enter alone stands for GUNS.
//
// A name is invalid when it is longer than 8 characters (10 with a drive
// prefix, whose second character is ":"), or holds a ".", a digit 1 to 9,
// or a character of code 128 or more, or begins with a character below "0".
// The last two would be replaced by GUNS.DAT when the settings are read,
// and the digits would break the index file names made from the catalogue
// name. An invalid name gets a message and the prompt again below it.

#include <string_view>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

bool IsValidCatalogueName(std::string_view entry);

Next ChangeCatalogueName(Catalogue& cat);

}  // namespace catalogue
