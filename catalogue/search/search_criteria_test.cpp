// Criteria read off the form's cells and tested against stored fields.

#include "catalogue/search/search_criteria.h"

#include <gtest/gtest.h>

#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/form_test_support.h"
#include "catalogue/console/masks.h"
#include "catalogue/search/search_run.h"

namespace catalogue {
namespace {

using F = EntryField;

// Puts `cells` into the field: "." leaves a cell empty, other bytes are typed.
void Fill(Catalogue& cat, F field, std::string_view cells) {
  const FieldSlot& slot = SlotOf(field);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != '.') {
      cat.form.grid.Put(slot.grid_row, slot.first + static_cast<int>(i),
                        static_cast<std::uint8_t>(cells[i]));
    }
  }
}

TEST(BuildSearchCriteria, JoinsTheCellsAndALeadingSpaceMakesACriterionInactive) {
  struct Case {
    std::string_view cells;
    std::string_view text;
    bool active;
  };
  const Case cases[] = {
      {"AB", "AB", true},
      {"A.B", "AB", true},      // a skipped cell leaves no gap
      {"...AB", "AB", true},
      {"COLT ", "COLT ", true},  // a typed trailing space is kept
      {" COLT", " COLT", false},
      {"", "", false},
      {"a b", "a b", true},     // case and inner spaces kept
  };
  for (const Case& c : cases) {
    FormProgram p(LevelCollector, CriteriaTyping);
    Fill(p.cat, F::Manufacturer, c.cells);
    BuildSearchCriteria(p.cat, false);
    const SearchCriterion& got = p.cat.search.criteria[static_cast<std::size_t>(F::Manufacturer)];
    EXPECT_EQ(got.text, c.text) << c.cells;
    EXPECT_EQ(got.active, c.active) << c.cells;
  }
}

TEST(BuildSearchCriteria, ReadsTheLaterPagesOnlyAtTheirLevelAndKeepsTheOthersOldValues) {
  FormProgram p(LevelAdvanced, CriteriaTyping);
  Catalogue& cat = p.cat;
  cat.search.criteria[static_cast<std::size_t>(F::Misc)] = {"OLD", true};
  Fill(cat, F::Type, "T");
  Fill(cat, F::Comment3, "C");
  Fill(cat, F::Misc, "M");

  BuildSearchCriteria(cat, true);  // the indexed criteria only
  EXPECT_EQ(cat.search.criteria[static_cast<std::size_t>(F::Type)].text, "T");
  EXPECT_EQ(cat.search.criteria[static_cast<std::size_t>(F::Comment3)].text, "");

  BuildSearchCriteria(cat, false);
  EXPECT_EQ(cat.search.criteria[static_cast<std::size_t>(F::Comment3)].text, "C");
  EXPECT_EQ(cat.search.criteria[static_cast<std::size_t>(F::Misc)].text, "OLD");

  cat.state.level_code = LevelLicensed;
  BuildSearchCriteria(cat, false);
  EXPECT_EQ(cat.search.criteria[static_cast<std::size_t>(F::Misc)].text, "M");
}

TEST(CriterionPasses, IsAnExactSubstringOfTheWholePaddedField) {
  const std::string field = "COLT PYTHON" + std::string(13, ' ');
  struct Case {
    std::string_view criterion;
    bool passes;
  };
  const Case cases[] = {
      {"OLT", true},       {"olt", false},       {"PYTHON ", true},  // the padding counts
      {"COLT ", true},     {"COLTP", false},     {"N  ", true},
      {"PYTHON X", false}, {field, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CriterionPasses(c.criterion, field), c.passes) << c.criterion;
  // Four letters and a space: the letters followed by the padding or by a
  // space and more text, but not by another letter.
  EXPECT_TRUE(CriterionPasses("COLT ", "COLT" + std::string(20, ' ')));
  EXPECT_FALSE(CriterionPasses("COLT ", "COLTS" + std::string(19, ' ')));
}

TEST(ScanCounterText, WritesWhatTheCounterMaskWrites) {
  for (float n : {1.0f, 9.0f, 999.0f, 1000.0f, 12345.0f, 999999.0f, 1000000.0f, 16777216.0f}) {
    EXPECT_EQ(ScanCounterText(n), console::NumberMask("#########,", n)) << n;
  }
}

}  // namespace
}  // namespace catalogue
