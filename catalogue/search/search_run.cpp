#include "catalogue/search/search_run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/entry_screen.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/search/alphabetical_listing.h"
#include "catalogue/search/indexed_search.h"
#include "catalogue/search/output_mode.h"
#include "catalogue/search/report_writer.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/search/search_screen.h"

namespace catalogue {
namespace {

constexpr Next kToSearchScreen = Next::Search(SearchFrom::kFresh);

CriterionTexts TextsOf(const SearchCriteria& criteria) {
  CriterionTexts texts;
  for (std::size_t i = 0; i < criteria.size(); ++i) texts[i] = criteria[i].text;
  return texts;
}

// The candidate was no match (or F1 asked for the next one).
void NonMatchStep(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.UseNormalStyle();
  BlankAt(s, 16, 48, 30);
  BlankAt(s, 17, 48, 30);
  s.MoveCursor(16, 48, false);
  s.WriteText("SEARCHING...        ");
}

// HandleMatch's steps 1 to 3: page 1 in view, the match screen's hints.
void PrepareMatchScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  if (!cat.display.single_page) s.SetPages(1, 1);
  cat.display.form_page = 1;
  s.UseNormalStyle();
  BlankAt(s, 21, 1, 40);
  cat.state.current_entry_no = cat.search.candidate_no;
  cat.form.row = 4;
  cat.form.col = 17;
  BlankAt(s, 25, 1, 66);
  BlankAt(s, 14, 48, 30);
  BlankAt(s, 15, 48, 30);
  s.UseReverseStyle();
  WriteAt(s, 25, 1, " F1 - SEARCH AGAIN ");
  WriteAt(s, 25, 49, " F9 - END SEARCH ");
  WriteAt(s, 25, 27, " F5 - SAVE CHANGES ");
  s.UseNormalStyle();
  s.MoveCursor(s.CursorRow(), s.CursorCol(), true);
  BlankAt(s, 16, 48, 30);
  BlankAt(s, 17, 48, 30);
}

// Takes the scan to its next entry and reads it; the end of the scan
// finishes the search.
std::optional<Next> NextScanEntry(Catalogue& cat, EntryBytes* record) {
  SearchState& search = cat.search;
  search.tested = false;
  search.scan_no += 1;
  if (search.scan_no > search.scan_last) return FinishSearch(cat);
  // One block copy: a ranges::copy of the span is compiled as a loop of bytes.
  std::memcpy(record->data(), EntryBytesAhead(cat.files, search.scan_no).data(), record->size());
  search.candidate_no = search.scan_no;
  cat.screen.MoveCursor(1, 68, false);
  cat.screen.WriteText(ScanCounterText(search.scan_no));
  return std::nullopt;
}

// NextCandidate: the next candidate of the search's source, read.
std::optional<Next> NextCandidate(Catalogue& cat, int direction, EntryBytes* record) {
  switch (cat.search.source) {
    case SearchSource::kIndexed: return NextIndexMatch(cat, direction, record);
    case SearchSource::kListing: return NextListingEntry(cat);
    case SearchSource::kSequential: return NextScanEntry(cat, record);
    case SearchSource::kNone: break;
  }
  return kToSearchScreen;
}

// Tests the candidate and deals with it: a Next when control leaves the
// search, nothing when the search goes on with the next candidate.
// *searching_shown says that rows 16 and 17 hold the non-match step's text
// from the candidate before, so that a run of non-matches writes it once.
std::optional<Next> Examine(Catalogue& cat, const EntryBytes& record, bool* searching_shown) {
  CandidateResult result = CandidateResult::kMatch;
  switch (cat.display.form_mode) {
    case IndexListing: break;
    case DeletedSearch:
      if (GetInteger(SlotBytes(record, kEntryStatusSlot)) != StatusDeleted) result = CandidateResult::kNoMatch;
      else cat.search.tested = true;
      break;
    default: result = TestCandidate(cat, cat.search.candidate_no, record);
  }
  if (result == CandidateResult::kNoMatch) {
    if (!*searching_shown) NonMatchStep(cat);
    *searching_shown = true;
    return std::nullopt;
  }
  *searching_shown = false;
  return HandleMatch(cat, result);
}

// Feeds candidates from the source until control leaves the search.
// Only the scan's counter and the index's "NO ENTRY" are written between
// two candidates, so the non-match step's text stays where it was.
Next RunCandidates(Catalogue& cat, int direction, bool searching_shown) {
  // Control leaving the search (a match shown, the end, an error, a key
  // that ends it) drops what the scan read ahead.
  const ReadAheadScope scope{cat.files};
  EntryBytes record{};
  for (;;) {
    if (std::optional<Next> n = NextCandidate(cat, direction, &record)) return *n;
    direction = 1;
    if (std::optional<Next> n = Examine(cat, record, &searching_shown)) return *n;
  }
}

// FinishSearch's last step.
Next ZeroTotalsAndReset(Catalogue& cat) {
  cat.search.total_cost = 0;
  cat.search.total_value = 0;
  cat.search.source = SearchSource::kNone;
  cat.keys.WaitAnyKey();
  return Next::Search(SearchFrom::kReset);
}

}  // namespace

std::string ScanCounterText(float entry_no) {
  auto n = static_cast<std::uint32_t>(entry_no);
  char out[10];
  int pos = 10;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) out[--pos] = ',';
    out[--pos] = static_cast<char>('0' + n % 10);
    n /= 10;
    ++digits;
  } while (n != 0 && pos > 0);
  while (pos > 0) out[--pos] = ' ';
  return std::string(out, 10);
}

Next StartSearch(Catalogue& cat) {
  console::Screen& s = cat.screen;
  cat.search.total_cost = 0;
  cat.search.total_value = 0;
  WriteAt(s, 16, 48, "SEARCH IN PROGRESS     ");
  BlankAt(s, 17, 48, 30);
  cat.display.form_mode = SearchMatch;
  if (cat.keys.PollKey() == console::KeyEsc) return Next::Screen(Step::kMainMenu);
  for (int row = 20; row <= 23; ++row) BlankAt(s, row, 1, 79);
  BuildSearchCriteria(cat, false);
  PrintReportHeader(cat, cat.search.output_mode, TextsOf(cat.search.criteria));
  if (cat.state.index_use && AnyIndexedCriterionActive(cat.search.criteria)) {
    return IndexedSearch(cat);
  }
  return SequentialScan(cat);
}

Next FindDeletedEntries(Catalogue& cat) {
  cat.state.index_use = false;
  cat.display.form_mode = DeletedSearch;
  WriteAt(cat.screen, 16, 48, "FINDING DELETED ENTRIES ");
  BlankAt(cat.screen, 17, 48, 30);
  return SequentialScan(cat);
}

Next SequentialScan(Catalogue& cat) {
  console::Screen& s = cat.screen;
  BlankAt(s, 25, 1, 67);
  s.UseReverseStyle();
  WriteAt(s, 25, 1, " F8 - PAUSE ");
  s.UseNormalStyle();
  WriteAt(s, 3, 63, "SEQUENTIAL SEARCH");
  cat.search.source = SearchSource::kSequential;
  cat.search.scan_no = 0;
  cat.search.scan_last = cat.state.entry_total;
  return RunCandidates(cat, 1, false);
}

Next RunFromCandidate(Catalogue& cat, const EntryBytes& record) {
  bool searching_shown = false;
  if (std::optional<Next> n = Examine(cat, record, &searching_shown)) return *n;
  return RunCandidates(cat, 1, searching_shown);
}

std::optional<Next> HandleMatch(Catalogue& cat, CandidateResult result) {
  const int mode = cat.search.output_mode;
  if (mode == Monitor && result != CandidateResult::kMatchWithoutCriterion) {
    return Next::Match(MatchFrom::kFound);
  }
  PrepareMatchScreen(cat);
  if (result == CandidateResult::kMatchWithoutCriterion) return kToSearchScreen;
  // The load's poll is there for Esc; F9, and in a search F8, are the
  // search's keys, and its next poll takes them.
  const console::Key taken = LoadEntry(cat, cat.search.candidate_no);
  const bool listing = cat.search.source == SearchSource::kListing;
  if (taken == console::KeyF9 || (taken == console::KeyF8 && !listing)) {
    cat.search.key_from_load = taken;
  }
  WriteEntryReport(cat, mode, cat.entries.loaded);
  cat.screen.MoveCursor(1, 60, false);
  WriteEntryNumber(cat);
  return std::nullopt;
}

Next ShowMatch(Catalogue& cat, MatchFrom from) {
  bool fresh_screen = from == MatchFrom::kFound;
  if (from == MatchFrom::kAfterSave && cat.display.form_mode == IndexListing) {
    UpdateListingKeys(cat);
    fresh_screen = true;
  }
  if (fresh_screen) PrepareMatchScreen(cat);
  if (!cat.display.single_page) cat.screen.SetPages(1, 1);
  DrawFormPage(cat, 1);
  LoadEntry(cat, cat.search.candidate_no);
  cat.screen.UseNormalStyle();
  WriteEntryNumber(cat);
  return AfterSearchForm(EntryScreenStart(cat));
}

Next SearchAgain(Catalogue& cat, int direction) {
  NonMatchStep(cat);
  return RunCandidates(cat, direction, true);
}

Next FinishSearch(Catalogue& cat) {
  console::Screen& s = cat.screen;
  cat.search.step_direction = 0;
  cat.search.tested = false;
  BlankAt(s, 1, 68, 11);
  BlankAt(s, 17, 48, 30);
  BlankAt(s, 18, 48, 30);
  BlankAt(s, 16, 48, 30);
  s.MoveCursor(18, 48, true);
  s.WriteText("NO OTHER MATCHES FOUND");
  BlankAt(s, 21, 48, 30);
  BlankAt(s, 22, 48, 30);
  WriteAt(s, 19, 48, console::NumberMask("TOTAL VALUE: $#######,.##", cat.search.total_value));
  BlankAt(s, 20, 48, 30);
  WriteAt(s, 20, 48, "Push any key... ");
  if (cat.search.output_mode != Monitor) {
    WriteReportTotals(cat, cat.search.output_mode, cat.search.total_cost,
                      cat.search.total_value);
  }
  return ZeroTotalsAndReset(cat);
}

Next EndOfListing(Catalogue& cat) {
  console::Screen& s = cat.screen;
  BlankAt(s, 14, 48, 30);
  BlankAt(s, 15, 48, 30);
  WriteAt(s, 16, 48, "END OF LISTING");
  WriteAt(s, 17, 48, "Push any key to continue... ");
  return ZeroTotalsAndReset(cat);
}

}  // namespace catalogue
