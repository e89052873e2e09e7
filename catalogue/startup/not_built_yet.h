#pragma once
// The main-menu functions whose screens are still to come: each says so on
// one line and returns to the menu after a key.

#include "catalogue/startup/catalogue.h"
#include "catalogue/startup/next.h"

namespace catalogue {

Next FunctionNotBuiltYet(Catalogue& cat);

}  // namespace catalogue
