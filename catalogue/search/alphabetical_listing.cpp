/*
 * Lists the catalogue in the order of one index. AlphabeticalListing puts the engine's position on
 * the starting entry, writes the heading and passes control to RunFromCandidate; NextListingEntry
 * then moves that position one entry on per call. The position belongs to
 * cat.search.working_handle, with its record number kept in cat.indexes.search_record_no and
 * copied to cat.search.candidate_no. In the helpers an empty optional means that the candidate is
 * ready, and a Next means that the listing is over.
 */
#include "catalogue/search/alphabetical_listing.h"

#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/index_names.h"
#include "catalogue/indexes/entry_indexes.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/search/indexed_search.h"
#include "catalogue/search/output_mode.h"
#include "catalogue/search/report_output.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/search/search_run.h"

namespace catalogue {
namespace {

using index_engine::FindMode;
using index_engine::IndexStatus;

constexpr Next kToMainMenu = Next::Screen(Step::kMainMenu);

Next IndexRequiredScreen(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  WriteAt(s, 5, 10, "INDEXING IS REQUIRED FOR THIS FUNCTION.");
  WriteAt(s, 7, 10, "THE INDEX IS OFF OR THERE IS NO INDEX FOR THE");
  WriteAt(s, 9, 10, "SELECTED CATALOG FILE.");
  WriteAt(s, 12, 10, "Push any key for menu... ");
  cat.keys.WaitAnyKey();
  return kToMainMenu;
}

// The index picked with F1, F2 or F3 (in the order of kIndexKinds), or
// nothing for Esc and F10.
std::optional<int> ChooseIndex(Catalogue& cat) {
  console::Screen& s = cat.screen;
  for (;;) {
    for (int row = 19; row <= 23; ++row) BlankAt(s, row, 1, 79);
    WriteAt(s, 19, 48, "ALPHABETICAL LIST:");
    WriteAt(s, 21, 48, "F1 - By Classification ");
    WriteAt(s, 22, 48, "F2 - By Type");
    s.MoveCursor(23, 48);
    s.WriteLine("F3 - By Manufacturer");
    const console::Key key = cat.keys.PollUntilKey();
    if (key == console::KeyEsc) return std::nullopt;
    // The result indexes both kIndexKinds and cat.indexes.handles, so keys and numbers must keep
    // this pairing: F2 gives 1, the type index.
    if (key == console::KeyF1) return 0;
    if (key == console::KeyF2) return 1;
    if (key == console::KeyF3) return 2;
  }
}

// The listing's criterion begins no key of its index: the listing is
// abandoned.
Next NotFoundInIndex(Catalogue& cat) {
  cat.state.index_use = false;
  WriteAt(cat.screen, 22, 1, "NOT FOUND IN INDEX.  Push any key... ");
  cat.keys.WaitAnyKey();
  cat.search.source = SearchSource::kNone;
  return Next::Search(SearchFrom::kReset);
}

// A step of the listing that failed: its code, a key, the main menu.
Next StepFailed(Catalogue& cat) {
  // The code shown comes from cat.indexes.status, so callers store the engine's answer there
  // first.
  WriteAt(cat.screen, 19, 1,
          "CAN'T FIND ANY OTHER MATCHING ENTRY IN INDEX.  CODE:" +
              console::PlainNumber(StatusNumber(cat.indexes.status)));
  WriteAt(cat.screen, 20, 1, "Push any key for menu... ");
  cat.keys.WaitAnyKey();
  cat.search.source = SearchSource::kNone;
  return kToMainMenu;
}

// The index one entry on; the end of the index ends the listing.
std::optional<Next> ListingStep(Catalogue& cat) {
  IndexState& ix = cat.indexes;
  std::string key;
  double record_no = ix.search_record_no;
  ix.status = ix.engine.FindKey(cat.search.working_handle, &key, &record_no, FindMode::kNext);
  // The end of the index is tested before the general failure check, else a complete listing would
  // end with an error code.
  if (ix.status == IndexStatus::kNoMoreEntries) return FinishSearch(cat);
  if (ix.status != IndexStatus::kDone) return StepFailed(cat);
  ix.search_record_no = record_no;
  return std::nullopt;
}

// Shows the current index entry: the candidate when it has a record, else
// "NO ENTRY" and on to the next. F9 and Esc leave the listing.
std::optional<Next> ListingCurrent(Catalogue& cat) {
  // The keys are polled on every pass, so a long run of index entries without records can still be
  // left.
  for (;;) {
    const console::Key key = PollSearchKeys(cat);
    if (key == console::KeyF9 || key == console::KeyEsc) {
      cat.search.source = SearchSource::kNone;
      FinishReport(cat);
      return Next::Search(SearchFrom::kFresh);
    }
    if (cat.indexes.search_record_no > 0) {
      cat.search.candidate_no = static_cast<float>(cat.indexes.search_record_no);
      return std::nullopt;
    }
    WriteAt(cat.screen, 1, 60, "NO ENTRY          ");
    if (std::optional<Next> n = ListingStep(cat)) return n;
  }
}

void WriteHeading(Catalogue& cat) {
  const int mode = cat.search.output_mode;
  WriteReportLine(cat, mode, "ALPHABETICAL LISTING OF ALL ENTRIES");
  WriteReportLine(cat, mode, "");
  WriteReportLine(cat, mode, "");
  // Counts the three lines just written.
  cat.reports.line_counter = 3;
}

}  // namespace

Next AlphabeticalListing(Catalogue& cat) {
  console::Screen& s = cat.screen;
  cat.display.page_drawn = {};
  s.UseNormalStyle();
  if (!cat.state.index_use) return IndexRequiredScreen(cat);
  // The reopening comes before the handle is copied into working_handle below, so the listing
  // walks an index that was just opened.
  if (std::optional<Next> n = ReopenIndexes(cat)) return *n;

  const std::optional<int> chosen = ChooseIndex(cat);
  if (!chosen) return kToMainMenu;
  const IndexKindInfo& kind = kIndexKinds[static_cast<std::size_t>(*chosen)];
  cat.search.working_handle = cat.indexes.handles[static_cast<std::size_t>(*chosen)];
  cat.search.match_field = kind.field;
  cat.display.form_mode = IndexCriteria;
  BuildSearchCriteria(cat, true);

  BlankAt(s, 25, 1, 79);
  for (int row = 19; row <= 23; ++row) BlankAt(s, row, 47, 32);
  s.MoveCursor(22, 48, true);
  s.WriteText("SORTING BY ");
  s.WriteText(*chosen == 0 ? "CLASSIFICATION..." : *chosen == 1 ? "TYPE... " : "MANUFACTURER... ");

  IndexState& ix = cat.indexes;
  std::string key;
  double record_no = ix.search_record_no;
  // This first find tells a missing index and an empty one apart from a failure, and gives the
  // starting entry when no criterion is filled in.
  ix.status = ix.engine.FindKey(cat.search.working_handle, &key, &record_no, FindMode::kFirst);
  if (ix.status == IndexStatus::kBadHandle) {
    WriteAt(s, 20, 48, "THERE IS NO INDEX FILE FOR");
    s.MoveCursor(21, 48);
    s.WriteLine("THE SELECTED DATA FILE.");
    WriteAt(s, 22, 48, "Push any key for menu... ");
    cat.keys.WaitAnyKey();
    return kToMainMenu;
  }
  const bool empty = ix.status == IndexStatus::kNoMoreEntries;
  if (!empty && ix.status != IndexStatus::kDone) return StepFailed(cat);
  ix.search_record_no = record_no;

  const SearchCriterion& start = cat.search.criteria[static_cast<std::size_t>(kind.field)];
  // Moves the position from the first entry to the first match. With keys A, M and R and the
  // criterion M, the listing starts at M and goes on to R. An empty index skips this, so it ends
  // as an empty listing and not as a criterion that was not found.
  if (!empty && start.active && FindFirstIndexMatch(cat, start.text) != IndexStatus::kDone) {
    return NotFoundInIndex(cat);
  }
  cat.display.form_mode = IndexListing;
  cat.search.source = SearchSource::kListing;
  WriteHeading(cat);
  if (empty) return FinishSearch(cat);
  // The first entry is taken without a step, as the position is already on it; NextListingEntry
  // would pass over it.
  if (std::optional<Next> n = ListingCurrent(cat)) return *n;
  return RunFromCandidate(cat, EntryBytes{});
}

std::optional<Next> NextListingEntry(Catalogue& cat) {
  if (std::optional<Next> n = ListingStep(cat)) return n;
  return ListingCurrent(cat);
}

// Runs after the record is written: the new keys are read back from the stored entry, while
// cat.indexes.old_fields must still hold the fields from before the save.
void UpdateListingKeys(Catalogue& cat) {
  IndexState& ix = cat.indexes;
  const float entry_no = cat.search.candidate_no;
  const KeyFields old_fields = ix.old_fields;
  const KeyFields new_fields = KeyFieldsOf(ReadEntryRecord(cat.files, entry_no));
  bool changed = false;
  for (int i = 0; i < kIndexCount; ++i) {
    // Compares the keys and not the raw fields, so an edit that leaves all three keys alike writes
    // nothing to the indexes and leaves the position alone.
    changed |= IndexKey(old_fields[static_cast<std::size_t>(i)]) !=
               IndexKey(new_fields[static_cast<std::size_t>(i)]);
  }
  if (!changed || !cat.state.index_use) return;

  // The entry after the saved one, where the listing is to go on.
  const index_engine::IndexHandle h = cat.search.working_handle;
  // Must be looked up before the keys change. With C saved as Z in A, C, F, the successor is F;
  // after the change, a step from the saved entry would no longer lead there.
  std::string next_key;
  double next_record = 0;
  const bool has_next = ix.engine.FindKey(h, &next_key, &next_record, FindMode::kNext) ==
                        IndexStatus::kDone;

  RemoveEntryKeys(cat, old_fields, entry_no);
  AddEntryKeys(cat, new_fields, entry_no);
  // A second save of the same entry must remove the keys just added, not the first ones.
  ix.old_fields = new_fields;

  std::string key;
  double record_no = 0;
  // Without a successor the position goes to the last entry, so the next step meets the end of the
  // index and finishes the listing.
  if (!has_next) {
    (void)ix.engine.FindKey(h, &key, &record_no, FindMode::kLast);
    return;
  }
  // Equal keys keep the order they were added in, so the successor is
  // found among them by its record number; the position is then put just
  // in front of it.
  key = next_key;
  // If the successor is record 12 and its key is shared by records 5, 9 and 12 in that order, the
  // walk stops at 12 and the final kPrevious goes back to 9, so that the next kNext gives 12.
  IndexStatus st = ix.engine.FindKey(h, &key, &record_no, FindMode::kExact);
  while (st == IndexStatus::kDone && record_no != next_record) {
    st = ix.engine.FindKey(h, &key, &record_no, FindMode::kNext);
  }
  (void)ix.engine.FindKey(h, &key, &record_no, FindMode::kPrevious);
}

}  // namespace catalogue
