#include "catalogue/search/candidate_check.h"

#include <string_view>

#include "catalogue/files/entry_store.h"
#include "catalogue/search/search_criteria.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

using F = EntryField;

// Tests the criteria of `fields` (in order) against the stored texts;
// false at the first active criterion that fails.
template <std::size_t N>
bool FieldsPass(Catalogue& cat, const std::array<F, N>& fields,
                const std::array<std::string_view, N>& stored) {
  for (std::size_t i = 0; i < N; ++i) {
    const SearchCriterion& c = cat.search.criteria[static_cast<std::size_t>(fields[i])];
    if (!c.active) continue;
    cat.search.tested = true;
    if (!CriterionPasses(c.text, stored[i])) return false;
  }
  return true;
}

constexpr std::array<F, 6> kGeneral = {F::Classification, F::Type, F::Manufacturer,
                                       F::ModelNo, F::Note, F::SerialNo};
constexpr std::array<F, 9> kDetail = {F::CaliberGauge, F::BarrelLength, F::Choke,
                                      F::StockGrip, F::SightType, F::SightMfgr,
                                      F::Comment1, F::Comment2, F::Comment3};
constexpr std::array<F, 6> kAcquisition = {F::PurchFrom, F::Address, F::PurchDate,
                                           F::PurchPrice, F::CurrentValue, F::Misc};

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

  if (!FieldsPass(cat, kGeneral,
                  {record.classification, record.type, record.manufacturer,
                   record.model_no, record.note, record.serial_no})) {
    return CandidateResult::kNoMatch;
  }
  if (cat.state.level_code > 2) {
    const DetailRecord d = ReadDetailRecord(cat.files, entry_no);
    if (!FieldsPass(cat, kDetail,
                    {d.caliber_gauge, d.barrel_length, d.choke, d.stock_grip, d.sight_type,
                     d.sight_mfgr, d.comment1, d.comment2, d.comment3})) {
      return CandidateResult::kNoMatch;
    }
    if (cat.state.level_code > 4) {
      const AcquisitionRecord a = ReadAcquisitionRecord(cat.files, entry_no);
      if (!FieldsPass(cat, kAcquisition,
                      {a.purch_from, a.address, a.purch_date, a.purch_price,
                       a.current_value, a.misc})) {
        return CandidateResult::kNoMatch;
      }
    }
  }
  return cat.search.tested ? CandidateResult::kMatch : CandidateResult::kMatchWithoutCriterion;
}

}  // namespace catalogue
