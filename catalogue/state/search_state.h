#pragma once
// The search screen's part of the program state: the criteria read off the
// form, where results go, the running totals, and the position of the
// search or listing in progress. A search is resumed from here each time
// the user asks for the next match, so nothing of its position lives on
// the stack of a key loop.

#include <array>
#include <string>

#include "catalogue/console/key.h"
#include "catalogue/files/entry_records.h"
#include "index_engine/index_engine.h"

namespace catalogue {

// One criterion: its text as typed (empty cells closed up, nothing
// trimmed) and whether it takes part: a text that is empty or begins with
// a space does not.
struct SearchCriterion {
  std::string text;
  bool active = false;
};
using SearchCriteria = std::array<SearchCriterion, kEntryFieldCount>;

// What feeds the candidates of the search in progress.
enum class SearchSource {
  kNone,        // no search runs
  kSequential,  // the scan of every entry by number
  kIndexed,     // one index, for as long as its keys carry the criterion
  kListing,     // the alphabetical listing: one index to its end
};

struct SearchState {
  SearchCriteria criteria;
  int output_mode = 1;  // an OutputMode

  // SearchTotals: LoadEntry adds the numeric values of PurchPrice and
  // CurrentValue each time it reads an AcquisitionRecord.
  double total_cost = 0;
  double total_value = 0;

  SearchSource source = SearchSource::kNone;
  // The sequential scan: the entry examined, the last one (EntryTotal when
  // the scan started), and whether an active criterion was tested on the
  // current candidate.
  float scan_no = 1;
  float scan_last = 0;
  bool tested = false;

  // The indexed search and the listing: the index walked, the criterion
  // text every further candidate must contain (MatchText) and the field it
  // must be found in, the direction of the next step (1 Next, -1
  // Previous, 0 ended), and the entry number of the current candidate.
  index_engine::IndexHandle working_handle = 0;
  std::string match_text;
  EntryField match_field = EntryField::Type;
  int step_direction = 0;
  float candidate_no = 0;

  // A key of the search's own (F8, F9) that the load of a printed entry
  // took with its poll, for the search's next poll; KeyNone otherwise.
  console::Key key_from_load;
};

}  // namespace catalogue
