#pragma once
// The alphabetical listing (F4 on the search screen): every entry in the
// order of the index the user picks, from the index's first key, or from
// the first key that begins with that index's criterion when it is filled
// in, to the end of the index. Each entry goes through HandleMatch in
// IndexListing, to the screen, the printer or the report file.
//
// A step of the listing that fails ends it with the engine's code shown,
// so a damaged index cannot list one entry over and over; an empty index
// is an empty listing.

#include <optional>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Entered from the listing start (RangeListing with the alphabetical flag),
// which has asked for the report file when one is needed.
Next AlphabeticalListing(Catalogue& cat);

// The listing's next entry: the index one step on; index entries without a
// record show "NO ENTRY          " and are stepped over. Gives a Next when
// the listing ends or is left (F9, Esc).
std::optional<Next> NextListingEntry(Catalogue& cat);

// A save of a listed entry: when its key fields changed, the indexes get
// the new keys, and the listing is set to go on with the entry that came
// after the saved one.
void UpdateListingKeys(Catalogue& cat);

}  // namespace catalogue
