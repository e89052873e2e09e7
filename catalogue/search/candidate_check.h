#pragma once
// Testing one candidate entry of a search against the criteria.

#include "catalogue/files/entry_records.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

enum class CandidateResult {
  kNoMatch,
  kMatch,
  kMatchWithoutCriterion,  // passed, but no criterion was active
};

// Tests entry `entry_no`, whose stored EntryRecord is `record`, against
// cat.search.criteria: only a stored entry (status 2) can match. The
// general criteria are tested first, in field order; the DetailRecord is
// read only when they passed and the level code is above 2, the
// AcquisitionRecord only when the detail criteria passed too and the
// level code is above 4 (in a scan, through the read-ahead windows). The
// criteria are tested on the stored bytes; nothing is decoded. The first
// failing criterion ends the test.
// cat.search.tested is set when an active criterion was tested.
//
// The keyboard is polled once for a stored entry: F9 throws Transfer to
// the search screen, Esc to the start-up pass from the beginning, and F8 pauses
// ("Push any key... " at row 25, column 25) until a key and examines the
// entry again, the read-ahead windows dropped. Other keys are dropped.
CandidateResult TestCandidate(Catalogue& cat, float entry_no,
                              std::span<const std::uint8_t, kDataRecordLength> record);

// The poll of a search or listing for its own keys: the key that the load
// of the entry printed before took for it (cat.search.key_from_load), when
// there is one, else a PollKey.
console::Key PollSearchKeys(Catalogue& cat);

}  // namespace catalogue
