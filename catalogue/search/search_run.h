#pragma once
// A search from the search screen: its start, the candidates fed one by one
// through the test and the handling of a match, and its end with the
// totals. The candidates come from the scan of every entry by number, from
// an index (indexed_search.h) or from the alphabetical listing
// (alphabetical_listing.h); cat.search.source says which.
//
// The position lives in cat.search, so a match shown on the screen hands
// control to the form's key loop (Step::kShowMatch) and the search goes on
// when the user asks for it (Step::kSearchAgain). Matches for the printer
// or the report file are written at once and the search runs on.

#include <optional>
#include <string>

#include "catalogue/files/entry_records.h"
#include "catalogue/search/candidate_check.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// F6, and F8 once it has turned the indexes off: the totals set to zero,
// the criteria built, the report heading for the printer or the report
// file, then the indexed search when the indexes are on and the
// classification, type or manufacturer is a criterion, else the scan.
Next StartSearch(Catalogue& cat);

// F7: the scan for deleted entries (status 9), whatever the criteria. The
// criteria and totals are kept and no heading is written; for the disk
// group the report file is asked for when none is open yet.
Next FindDeletedEntries(Catalogue& cat);

// The scan of entries 1 to EntryTotal (as it is when the scan starts),
// also the fall-back of an indexed search that cannot use its index.
Next SequentialScan(Catalogue& cat);

// Feeds the candidate whose stored EntryRecord was just read (its number
// in cat.search.candidate_no) through the test and the match handling,
// then the candidates after it, until control leaves the search. The scan
// reads its entries through the read-ahead windows, which are dropped
// whenever control leaves the search.
Next RunFromCandidate(Catalogue& cat, const EntryBytes& record);

// Deals with a candidate that passed. Monitor: gives the display of the
// match. Printer and disk groups: loads and writes the entry and gives
// nothing, so the search runs on. A match without any active criterion
// ends the search at the search screen, nothing shown or written.
std::optional<Next> HandleMatch(Catalogue& cat, CandidateResult result);

// The form showing the current match: the match screen prepared (when
// just found, or after a save in the alphabetical listing, whose position
// follows the saved keys), the form drawn, the entry loaded, then the key
// loop of the match.
Next ShowMatch(Catalogue& cat, MatchFrom from);

// F1 on a shown match (direction 1), F2 on page 1 in SearchMatch (-1: an
// indexed search steps back through its index): the non-match step, then
// the next candidate.
Next SearchAgain(Catalogue& cat, int direction);

// "NO OTHER MATCHES FOUND", TOTAL VALUE on the screen, the totals in the
// report, a key, and the search screen reset.
Next FinishSearch(Catalogue& cat);

// F9 on page 2 or 3 of a shown match: "END OF LISTING", then FinishSearch's
// last step (totals to zero, a key, the search screen reset).
Next EndOfListing(Catalogue& cat);

// The scan's counter at row 1, column 68, as NumberMask("#########,")
// writes it for the whole numbers an entry can have: ten places,
// right-aligned, thousands separated by commas. Written for every entry
// scanned, so without the mask's general formatting.
std::string ScanCounterText(float entry_no);

}  // namespace catalogue
