#include "catalogue/search/candidate_check.h"

#include <string_view>

#include "catalogue/files/entry_store.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

// Tests the criteria of a record's fields (in the order of its table)
// against the stored texts; false at the first active criterion that fails.
template <typename Record, std::size_t N>
bool FieldsPass(Catalogue& cat, const std::array<TextPlace<Record>, N>& places,
                const Record& record) {
  for (const TextPlace<Record>& p : places) {
    const SearchCriterion& c = cat.search.criteria[static_cast<std::size_t>(p.field)];
    if (!c.active) continue;
    cat.search.tested = true;
    if (!CriterionPasses(c.text, record.*p.member)) return false;
  }
  return true;
}

// F8 pauses until a key; F9 and Esc leave the search. True after a pause.
bool PollDuringSearch(Catalogue& cat) {
  console::Key key = cat.keys.PollKey();
  if (key == console::KeyF9) {
    throw Transfer(Next::Search(SearchFrom::kFresh));
  }
  if (key == console::KeyEsc) throw Transfer(Next::Startup(StartupFrom::kBeginning));
  if (key != console::KeyF8) return false;
  cat.screen.MoveCursor(25, 25);
  cat.screen.WriteText("Push any key... ");
  cat.keys.WaitAnyKey();
  cat.screen.MoveCursor(25, 25);
  cat.screen.WriteText(std::string(16, ' '));
  return true;
}

}  // namespace

CandidateResult TestCandidate(Catalogue& cat, float entry_no, const EntryRecord& record) {
  do {
    cat.display.page_drawn[2] = false;
    cat.display.page_drawn[3] = false;
    if (record.status != StatusEntry) return CandidateResult::kNoMatch;
  } while (PollDuringSearch(cat));

  if (!FieldsPass(cat, kEntryRecordTexts, record)) return CandidateResult::kNoMatch;
  if (cat.state.level_code > 2) {
    const DetailRecord d = ReadDetailRecord(cat.files, entry_no);
    if (!FieldsPass(cat, kDetailRecordTexts, d)) return CandidateResult::kNoMatch;
    if (cat.state.level_code > 4) {
      const AcquisitionRecord a = ReadAcquisitionRecord(cat.files, entry_no);
      if (!FieldsPass(cat, kAcquisitionRecordTexts, a)) return CandidateResult::kNoMatch;
    }
  }
  return cat.search.tested ? CandidateResult::kMatch : CandidateResult::kMatchWithoutCriterion;
}

}  // namespace catalogue
