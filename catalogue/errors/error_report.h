#pragma once
// The pieces of the error handler's screens that the paper prompt shares.

#include "catalogue/state/catalogue.h"

namespace catalogue {

// The two key discards every failure begins with, so that keys typed
// before the failure (and the Enter of an F10) do not answer its prompt.
void DiscardPendingKeys(Catalogue& cat);

// Clears the active page and writes "AN ERROR HAS BEEN DETECTED", an empty
// line and "ERROR CODE: " with the number (rows 1 to 3); the cursor is left
// at the start of row 4.
void WriteGeneralReport(Catalogue& cat, int number);

}  // namespace catalogue
