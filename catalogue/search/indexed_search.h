#pragma once
// The indexed search: the candidates of a search come from one index, from
// the first key that begins with the criterion for as long as the entries
// carry the criterion's text in their field. The other criteria are still
// tested by TestCandidate.
//
// The index is chosen by the first active criterion of: type, manufacturer,
// classification. MatchText is the criterion's first ten characters (the
// length of a key); the first candidate is the index's first key that
// begins with it, every later one must contain it somewhere in its field.

#include <optional>

#include "catalogue/files/entry_records.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// Starts the indexed search from StartSearch.
Next IndexedSearch(Catalogue& cat);

// The first step on cat.search.working_handle, shared with the listing:
// finds the first key that begins with the first ten characters of
// `criterion` (MatchText), and records the search's key, handle and record
// number for a rewind after a save. Gives the engine's status.
index_engine::IndexStatus FindFirstIndexMatch(Catalogue& cat, const std::string& criterion);

// The next candidate of the indexed search, one index entry on in
// `direction` (1 Next, -1 Previous), its stored EntryRecord read into *record.
// Index entries without a record are passed over. Gives a Next when the
// search leaves: the no-more-matches screen when the index ends or the
// entry no longer carries MatchText, the main menu after a failing step.
std::optional<Next> NextIndexMatch(Catalogue& cat, int direction, EntryBytes* record);

}  // namespace catalogue
