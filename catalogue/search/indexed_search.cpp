/*
 * Searches through one index instead of reading every entry. IndexedSearch picks the index, finds
 * the first match and hands its record to RunFromCandidate; NextIndexMatch then walks on from the
 * engine's position until an entry no longer holds the match text. FindFirstIndexMatch must run
 * before NextIndexMatch, because it sets the position and the match text. When the index gives
 * nothing more or fails, the search can go on as a SequentialScan, with index_use switched off
 * first.
 */
#include "catalogue/search/indexed_search.h"

#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/index_names.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/search/search_run.h"

namespace catalogue {
namespace {

using index_engine::FindMode;
using index_engine::IndexStatus;

constexpr IndexStatus kNotFound = IndexStatus::kKeyNotFound;
constexpr IndexStatus kNoMore = IndexStatus::kNoMoreEntries;

// The index, in the order of kIndexKinds, that a search with these
// criteria walks: type first, then manufacturer, then classification.
int ChosenIndex(const SearchCriteria& criteria) {
  // The first active criterion in this order decides: with type and classification both filled in,
  // the answer is 1. The final 0 also covers the case where none of the three is active.
  if (criteria[static_cast<std::size_t>(EntryField::Type)].active) return 1;
  if (criteria[static_cast<std::size_t>(EntryField::Manufacturer)].active) return 2;
  return 0;
}

// Esc ends the search; F1 makes a new entry of what was typed; any other
// key runs the scan of every entry with the same criteria.
Next NotInIndexChoice(Catalogue& cat) {
  console::Screen& s = cat.screen;
  WriteAt(s, 21, 48, "Push ESC, F1, or any other");
  WriteAt(s, 22, 48, "key for non-indexed search...");
  const console::Key key = cat.keys.PollUntilKey();
  if (key == console::KeyEsc) return FinishSearch(cat);
  if (key == console::KeyF1) {
    cat.display.page_drawn[1] = false;
    cat.display.form_mode = NewEntry;
    cat.form.title = std::string(FormTitle(NewEntry));
    // The new entry takes the number after the last one: with 120 entries it is 121.
    cat.state.current_entry_no = cat.state.entry_total + 1;
    cat.search.source = SearchSource::kNone;
    DrawFormPage(cat, 1);
    PaintPageValues(cat, 1);
    return Next::Screen(Step::kNewEntryCycle);
  }
  cat.state.index_use = false;
  for (int row = 20; row <= 22; ++row) {
    s.MoveCursor(row, 48);
    s.WriteLine(std::string(32, ' '));
  }
  return SequentialScan(cat);
}

// Reached both at the end of the index and at the first entry whose field lacks the match text.
Next NoMoreMatches(Catalogue& cat) {
  BlankAt(cat.screen, 16, 48, 30);
  WriteAt(cat.screen, 20, 48, "NO OTHER MATCHES IN INDEX.");
  return NotInIndexChoice(cat);
}

// The index cannot be searched: the scan of every entry instead. Rows 20
// to 22 are blanked whole, so the message and the prompt go.
Next FallBackToScan(Catalogue& cat) {
  cat.state.index_use = false;
  WriteAt(cat.screen, 22, 1, "Push any key for non-indexed search... ");
  cat.keys.WaitAnyKey();
  for (int row = 20; row <= 22; ++row) BlankAt(cat.screen, row, 1, 79);
  return SequentialScan(cat);
}

// Reads the candidate of the record number the index gave.
void TakeCandidate(Catalogue& cat, double record_no, EntryBytes* record) {
  // The number must be above zero; both callers deal with index entries without a record before
  // they come here.
  cat.search.candidate_no = static_cast<float>(record_no);
  cat.state.current_entry_no = cat.search.candidate_no;
  cat.files.data().Read(RecordNumberOf(cat.search.candidate_no), *record);
}

}  // namespace

Next IndexedSearch(Catalogue& cat) {
  const int index = ChosenIndex(cat.search.criteria);
  const EntryField field = kIndexKinds[static_cast<std::size_t>(index)].field;
  cat.search.source = SearchSource::kIndexed;
  // The handle is set before the find, which searches whatever working_handle names;
  // NextIndexMatch later relies on the same handle and on match_field.
  cat.search.working_handle = cat.indexes.handles[static_cast<std::size_t>(index)];
  cat.search.match_field = field;
  const IndexStatus status =
      FindFirstIndexMatch(cat, cat.search.criteria[static_cast<std::size_t>(field)].text);
  if (status == IndexStatus::kDone) {
    // An index entry without a record is passed over like any later one.
    if (cat.indexes.search_record_no <= 0) return SearchAgain(cat, 1);
    EntryBytes record{};
    TakeCandidate(cat, cat.indexes.search_record_no, &record);
    return RunFromCandidate(cat, record);
  }
  cat.screen.MoveCursor(20, 1);
  // These two answers only mean that no key fits, so the user gets a choice. Any other status is
  // an engine failure and leads to the full scan after one key.
  if (status == kNotFound || status == kNoMore) {
    cat.screen.UseNormalStyle();
    WriteAt(cat.screen, 20, 48, "CAN'T FIND IN INDEX   ");
    return NotInIndexChoice(cat);
  }
  cat.screen.WriteText("7660 - ERROR DETECTED IN SEARCHING INDEX - CODE: " +
                       console::PlainNumber(StatusNumber(status)));
  return FallBackToScan(cat);
}

// Also used by the alphabetical listing. The caller sets working_handle first; search_record_no
// changes only when a key was found.
IndexStatus FindFirstIndexMatch(Catalogue& cat, const std::string& criterion) {
  SearchState& search = cat.search;
  IndexState& ix = cat.indexes;
  search.step_direction = 0;
  // The criterion is cut to the length of an index key, and the cut text is also what
  // NextIndexMatch compares with later entries.
  ix.search_key = criterion.substr(0, kIndexKeyLength);
  search.match_text = ix.search_key;
  // A copy is passed because the engine writes the key it found into it, while search_key keeps
  // the text asked for.
  std::string key = ix.search_key;
  double record_no = ix.search_record_no;
  ix.status = ix.engine.FindKey(search.working_handle, &key, &record_no, FindMode::kExact);
  ix.search_index = search.working_handle;
  if (ix.status == IndexStatus::kDone) ix.search_record_no = record_no;
  return ix.status;
}

// The direction is cast straight to FindMode, so it must be the value of a mode that steps. An
// empty result means that *record holds the new candidate.
std::optional<Next> NextIndexMatch(Catalogue& cat, int direction, EntryBytes* record) {
  SearchState& search = cat.search;
  IndexState& ix = cat.indexes;
  search.step_direction = direction;
  std::string key;
  double record_no = 0;
  // Steps over index entries without a record: with record numbers 0, 0 and 14 ahead, the third
  // find ends the loop.
  do {
    record_no = 0;
    ix.status = ix.engine.FindKey(search.working_handle, &key, &record_no,
                                  static_cast<FindMode>(direction));
  } while (ix.status == IndexStatus::kDone && record_no <= 0);
  if (ix.status == kNoMore) return NoMoreMatches(cat);
  if (ix.status != IndexStatus::kDone) {
    WriteAt(cat.screen, 19, 1,
            "CAN'T FIND ANY OTHER MATCHING ENTRY IN INDEX.  CODE:" +
                console::PlainNumber(StatusNumber(ix.status)));
    WriteAt(cat.screen, 20, 1, "Push any key for menu... ");
    cat.keys.WaitAnyKey();
    search.step_direction = 0;
    search.source = SearchSource::kNone;
    return Next::Screen(Step::kMainMenu);
  }
  ix.search_record_no = record_no;
  TakeCandidate(cat, record_no, record);
  // Equal beginnings lie together in key order, so the first entry without the text ends the
  // matches. For BOLT, a field BOLT ACTION passes and LEVER ends the walk.
  if (SlotText(*record, SlotOfField(search.match_field)).find(search.match_text) ==
      std::string_view::npos) {
    return NoMoreMatches(cat);
  }
  // TestCandidate only ever sets this flag, so it is cleared here for each new candidate.
  search.tested = false;
  return std::nullopt;
}

}  // namespace catalogue
