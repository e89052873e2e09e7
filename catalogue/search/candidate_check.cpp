#include "catalogue/search/candidate_check.h"

#include <string_view>
#include <utility>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

// Tests the criteria of a record's fields (in the order of its table)
// against the stored bytes, in place; false at the first active criterion
// that fails.
template <typename Record, std::size_t N>
bool FieldsPass(Catalogue& cat, const std::array<TextPlace<Record>, N>& places,
                std::span<const std::uint8_t> record) {
  for (const TextPlace<Record>& p : places) {
    const SearchCriterion& c = cat.search.criteria[static_cast<std::size_t>(p.field)];
    if (!c.active) continue;
    cat.search.tested = true;
    if (!CriterionPasses(c.text, SlotText(record, p.slot))) return false;
  }
  return true;
}

// The later records of a candidate: read ahead in the scan, which passes
// over every entry in order; read by themselves into *own for a candidate
// from an index.
std::span<const std::uint8_t, kDetailRecordLength> DetailOf(Catalogue& cat, float entry_no,
                                                           DetailBytes* own) {
  if (cat.search.source == SearchSource::kSequential) return DetailBytesAhead(cat.files, entry_no);
  cat.files.detail().Read(RecordNumberOf(entry_no), *own);
  return *own;
}

std::span<const std::uint8_t, kAcquisitionRecordLength> AcquisitionOf(Catalogue& cat,
                                                                     float entry_no,
                                                                     AcquisitionBytes* own) {
  if (cat.search.source == SearchSource::kSequential) {
    return AcquisitionBytesAhead(cat.files, entry_no);
  }
  const std::uint32_t n = RecordNumberOf(entry_no);
  cat.files.UseAcquisitionFile();
  cat.files.third().Read(n, *own);
  return *own;
}

// F8 pauses until a key; F9 and Esc leave the search. True after a pause.
bool PollDuringSearch(Catalogue& cat) {
  const console::Key key = PollSearchKeys(cat);
  if (key == console::KeyF9) {
    throw Transfer(Next::Search(SearchFrom::kFresh));
  }
  if (key == console::KeyEsc) throw Transfer(Next::Startup(StartupFrom::kBeginning));
  if (key != console::KeyF8) return false;
  cat.screen.MoveCursor(25, 25);
  cat.screen.WriteText("Push any key... ");
  cat.keys.WaitAnyKey();
  cat.files.DropReadAhead();  // the files may have been written meanwhile
  cat.screen.MoveCursor(25, 25);
  cat.screen.WriteText(std::string(16, ' '));
  return true;
}

}  // namespace

console::Key PollSearchKeys(Catalogue& cat) {
  const console::Key carried = std::exchange(cat.search.key_from_load, console::KeyNone);
  return carried.IsNone() ? cat.keys.PollKey() : carried;
}

CandidateResult TestCandidate(Catalogue& cat, float entry_no,
                              std::span<const std::uint8_t, kDataRecordLength> record) {
  const std::int16_t status = GetInteger(SlotBytes(record, kEntryStatusSlot));
  do {
    cat.display.page_drawn[2] = false;
    cat.display.page_drawn[3] = false;
    if (status != StatusEntry) return CandidateResult::kNoMatch;
  } while (PollDuringSearch(cat));

  if (!FieldsPass(cat, kEntryRecordTexts, record)) return CandidateResult::kNoMatch;
  if (cat.state.level_code > 2) {
    // Filled only for a candidate from an index; left unset otherwise, as
    // clearing it for every entry of a scan costs more than testing it.
    DetailBytes detail;
    if (!FieldsPass(cat, kDetailRecordTexts, DetailOf(cat, entry_no, &detail))) {
      return CandidateResult::kNoMatch;
    }
    if (cat.state.level_code > 4) {
      AcquisitionBytes acquisition;
      if (!FieldsPass(cat, kAcquisitionRecordTexts, AcquisitionOf(cat, entry_no, &acquisition))) {
        return CandidateResult::kNoMatch;
      }
    }
  }
  return cat.search.tested ? CandidateResult::kMatch : CandidateResult::kMatchWithoutCriterion;
}

}  // namespace catalogue
