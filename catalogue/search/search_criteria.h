#pragma once
// Search criteria: read off the entry form's cells and tested against the
// stored fields of an entry.

#include <span>
#include <string_view>

#include "catalogue/files/entry_records.h"
#include "catalogue/state/catalogue.h"
#include "catalogue/state/search_state.h"

namespace catalogue {

// Fills cat.search.criteria from the form's cells, in field order. A text
// is the field's cells joined from left to right (empty cells add nothing);
// it is active when it is not empty and does not begin with a space.
// Nothing is trimmed or converted. The page-2 criteria are built when the
// level code is above 2, the page-3 ones when it is above 4; a page the
// level excludes keeps its old criteria, which no test looks at. With
// indexed_only only the classification, type and manufacturer are built.
// One pending key is dropped before the 7th, the 14th and the 16th.
void BuildSearchCriteria(Catalogue& cat, bool indexed_only);

// True when the criterion occurs in the stored field as a contiguous run of
// bytes, case significant; the field is compared at its full width, so a
// trailing space in the criterion matches the field's padding.
inline bool CriterionPasses(std::string_view criterion, std::string_view stored_field) {
  return stored_field.find(criterion) != std::string_view::npos;
}

// The three indexed criteria (classification, type, manufacturer).
bool AnyIndexedCriterionActive(const SearchCriteria& criteria);

}  // namespace catalogue
