/*
 * Reads the form's grid into cat.search.criteria page by page, stopping at the last page the level
 * code allows. BuildCriterion overwrites both text and flag, so a field emptied on the form also
 * loses its old criterion.
 */
#include "catalogue/search/search_criteria.h"

#include "catalogue/entries/field_slots.h"

namespace catalogue {
namespace {

void BuildCriterion(Catalogue& cat, const FieldSlot& slot) {
  SearchCriterion& c = cat.search.criteria[static_cast<std::size_t>(slot.field)];
  c.text = FieldText(cat.form.grid, slot);
  // The empty test must come first, because front() needs at least one character.
  c.active = !c.text.empty() && c.text.front() != ' ';
}

}  // namespace

void BuildSearchCriteria(Catalogue& cat, bool indexed_only) {
  std::span<const FieldSlot> general = PageSlots(1);
  for (const FieldSlot& slot : general.first(indexed_only ? 3 : general.size())) {
    BuildCriterion(cat, slot);
  }
  if (indexed_only || cat.state.level_code <= 2) return;
  for (const FieldSlot& slot : PageSlots(2)) {
    if (slot.field == EntryField::CaliberGauge || slot.field == EntryField::Comment2) {
      cat.keys.DiscardKey();
    }
    BuildCriterion(cat, slot);
  }
  if (cat.state.level_code <= 4) return;
  cat.keys.DiscardKey();
  for (const FieldSlot& slot : PageSlots(3)) BuildCriterion(cat, slot);
}

bool AnyIndexedCriterionActive(const SearchCriteria& criteria) {
  // Relies on the first three fields being the indexed ones.
  return criteria[0].active || criteria[1].active || criteria[2].active;
}

}  // namespace catalogue
