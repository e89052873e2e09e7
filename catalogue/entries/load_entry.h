#pragma once
// Loading an entry into the form: its records by level into the FormGrid
// and the loaded texts (cat.entries.loaded), page 1's values on the screen
// in the reverse style, the entry's state message, its index keys as
// stored (cat.indexes.old_fields, the keys a save removes), and its price
// and value added to the search totals.
//
// Screen texts of a load: " ENTRY: #########," at row 1, column 60;
// "LOADING... " at row 20, column 5 while it runs; " ENTRY DELETED " at
// row 4, column 60 (status 9), cleared by a stored entry (1-10 but 9) and
// kept by one with no information, which shows " NO INFORMATION HAS BEEN
// ENTERED " at row 22, column 12.

#include <cstdint>

#include "catalogue/console/key.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

// A stored byte as the form shows and keeps it: below 32, 176-223, 254
// and 255 become a space; the rest (32-175, 224-253) stay.
std::uint8_t SanitizeChar(std::uint8_t byte);

// Loads entry n, which becomes the current entry number. The keyboard is
// polled once, after the classification: Esc abandons the load and
// whatever called it (Transfer to the start-up pass from the beginning). Any
// other key the poll took is returned (KeyNone when there was none), so
// that a caller that polls for keys of its own, such as a listing, can act
// on it; the others let it go. Pages 2 and 3 are marked for drawing
// afresh; nothing of them is written. Ends in the normal style. Record
// failures are thrown as DosError.
//
// A pass that loads entry after entry in order reads them ahead
// (kAhead: through the read-ahead windows of cat.files, which the pass
// drops whenever it waits or ends); a single load reads each record by
// itself.
enum class RecordReads { kEach, kAhead };
console::Key LoadEntry(Catalogue& cat, float n, RecordReads reads = RecordReads::kEach);

}  // namespace catalogue
