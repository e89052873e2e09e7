#include "catalogue/entries/new_entries.h"

#include <cmath>
#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/entry_screen.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/entries/save_entry.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/numeric_value.h"

namespace catalogue {
namespace {

// No entry number lies past the largest one that single precision holds
// exactly: a larger one would be taken as another entry's number.
Next RefuseFullCatalogue(Catalogue& cat) {
  console::Screen& s = cat.screen;
  WriteAt(s, 22, 1, "THE CATALOG IS FULL: ENTRY NUMBERS END AT 16,777,216.");
  WriteAt(s, 23, 1, "Push any key for menu... ");
  cat.keys.WaitAnyKey();
  return LeaveEntryScreen(cat);
}

}  // namespace

Next StartNewEntries(Catalogue& cat) {
  cat.display.form_mode = NewEntry;
  cat.form.title = std::string(FormTitle(NewEntry));
  for (int page = 1; page <= 3; ++page) ClearPageCells(cat, page);
  return NewEntryCycle(cat);
}

Next NewEntryCycle(Catalogue& cat) {
  cat.screen.UseNormalStyle();
  DrawFormPage(cat, 1);
  if (!FindFreeEntryNo(cat)) return RefuseFullCatalogue(cat);
  return AfterEntryScreen(EntryScreenStart(cat));
}

bool FindFreeEntryNo(Catalogue& cat) {
  CatalogueState& st = cat.state;
  while (IsOccupiedStatus(ReadEntryStatus(cat.files, st.current_entry_no))) {
    if (st.current_entry_no >= kLargestEntryNo) return false;
    st.current_entry_no += 1;
    WriteAt(cat.screen, 10, 50, console::NumberMask("SEARCHING #########, ... ", st.entry_total));
    st.entry_total += 1;
  }
  WriteAt(cat.screen, 10, 50, std::string(29, ' '));
  return true;
}

void CopyLastEntry(Catalogue& cat) {
  console::Screen& s = cat.screen;
  const float n = cat.state.current_entry_no;
  float& copy = cat.entries.copy_number;
  if (copy == 0) copy = n - 1;

  WriteAt(s, 23, 1, std::string(79, ' '));
  s.UseReverseStyle();
  WriteAt(s, 23, 10,
          console::NumberMask(" ENTRY TO COPY: ########,  TO CHANGE ENTER NEW NUMBER: ", copy));
  const std::string line = cat.keys.ReadLine();
  // Esc (or F10) takes the question back: nothing is copied.
  if (line == "\x1b") {
    s.UseNormalStyle();
    WriteAt(s, 23, 1, std::string(78, ' '));
    return;
  }

  // An entry number is whole: the whole part of a typed fraction is taken.
  float m = copy;
  if (!line.empty()) {
    const double v = std::trunc(NumericValue(line));
    if (v > n || v <= 0) {
      m = n - 1;
      copy = m;
    } else if (v > n - 1) {
      WriteAt(s, 23, 10, "THE NUMBER YOU ENTERED IS GREATER THAN THE TOTAL ENTRIES.      ");
      s.UseNormalStyle();
      return;
    } else {
      m = static_cast<float>(v);
      copy = m;
    }
  }
  s.UseNormalStyle();
  WriteAt(s, 23, 1, std::string(78, ' '));
  // The first entry of a catalogue has no entry before it to copy.
  if (m < 1) return;

  LoadEntry(cat, m);
  cat.keys.DiscardKey();
  cat.state.current_entry_no = n;
  WriteAt(s, 1, 68, console::NumberMask("#########, ", n));
  if (cat.state.level_code < 2) return;
  if (!cat.display.single_page) s.SetPages(1, 1);
  if (copy == n - 1) copy = 0;
  s.UseNormalStyle();
}

}  // namespace catalogue
