#include "catalogue/entries/save_entry.h"

#include <algorithm>
#include <string>

#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/save_space.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/index_names.h"
#include "catalogue/indexes/entry_indexes.h"
#include "catalogue/indexes/held_save.h"

namespace catalogue {
namespace {

// The texts of the form's fields, each joined from its cells.
CatalogueEntry FormTexts(const Catalogue& cat) {
  CatalogueEntry e;
  for (int f = 0; f < kEntryFieldCount; ++f) {
    e.texts[static_cast<std::size_t>(f)] = FieldText(cat.form.grid, SlotOf(static_cast<EntryField>(f)));
  }
  return e;
}

// What a save in this mode does to the indexes: an entry of the
// alphabetical listing keeps its keys, an edited entry moves them, a saved
// match moves them and sets the indexed search back to its first match, a
// new entry adds its keys.
IndexUpdate IndexUpdateOf(int mode) {
  if (mode == IndexListing) return IndexUpdate::kNone;
  if (IsSearchResultMode(mode)) return IndexUpdate::kReplaceAndRewind;
  if (mode == EditEntry) return IndexUpdate::kReplace;
  return IndexUpdate::kAdd;
}

// Keeps the form in step with the writer as each step of saving entry n
// reaches the disk: the chain tail moves on with the chain (and two keys
// typed meanwhile are dropped), the page whose record was written is
// emptied, and the number moves on after the entry's last record (the
// search modes stay on their match).
void FollowStep(Catalogue& cat, int mode, int level, float n, EntryStep step) {
  const auto advance = [&] {
    if (!IsSearchResultMode(mode)) cat.state.current_entry_no = n + 1;
  };
  switch (step) {
    case EntryStep::kChain:
      cat.state.chain_tail = n;
      cat.keys.DiscardKey();
      cat.keys.DiscardKey();
      break;
    case EntryStep::kEntryRecord:
      if (mode == NewEntry) cat.state.entry_total = std::max(cat.state.entry_total, n);
      if (!UsesDetailFile(level)) advance();
      ClearPageCells(cat, 1);
      break;
    case EntryStep::kDetailRecord:
      if (!UsesAcquisitionFile(level)) advance();
      ClearPageCells(cat, 2);
      break;
    case EntryStep::kAcquisitionRecord:
      advance();
      ClearPageCells(cat, 3);
      break;
  }
}

}  // namespace

void ClearPageCells(Catalogue& cat, int page) {
  for (const FieldSlot& slot : PageSlots(page)) {
    for (int col = slot.first; col <= slot.last; ++col) cat.form.grid.Empty(slot.grid_row, col);
  }
}

EntryScreenEnd SaveEntry(Catalogue& cat) {
  console::Screen& s = cat.screen;
  const int mode = cat.display.form_mode;
  const int level = cat.state.level_code;
  const float n = cat.state.current_entry_no;

  cat.display.form_page = 1;
  cat.display.page_drawn = {};
  s.MoveCursor(25, 1);
  s.WriteText("   SAVING ENTRY " + std::string(30, ' '));

  CatalogueEntry texts = FormTexts(cat);
  texts.status = StatusEntry;
  // Nothing reaches a file before the save journal holds the whole save.
  HeldSave save(cat);
  const auto done = [&cat, mode, level, n](EntryStep step) { FollowStep(cat, mode, level, n, step); };
  // An edited entry's EntryRecord keeps its links and reserved bytes as
  // stored.
  const EntryRecords records =
      mode == NewEntry ? RecordsOfEntry(texts, UsesDetailFile(level), UsesAcquisitionFile(level))
                       : RecordsOfEntry(texts, UsesDetailFile(level), UsesAcquisitionFile(level),
                                        ReadEntryRecord(cat.files, n));
  ReserveSaveSpace(cat, n, mode == NewEntry, IndexUpdateOf(mode) != IndexUpdate::kNone,
                   KeyFieldsOf(records.entry));
  if (mode == NewEntry) {
    WriteNewEntry(cat.files, n, cat.state.chain_tail, records, done);
  } else {
    cat.keys.DiscardKey();
    cat.keys.DiscardKey();
    WriteEntryRecords(cat.files, n, records, done);
  }
  // A new entry is counted on disk as soon as its records are, so that no
  // way out of the program (a signal, a kill, a failed index update) leaves
  // it behind the count. Leaving the screen writes the count again.
  if (mode == NewEntry) WriteEntryCount(cat.files, cat.state.entry_total);

  UpdateEntryIndexes(cat, n, IndexUpdateOf(mode), cat.indexes.old_fields, KeyFieldsOf(records.entry));
  save.Commit();

  if (IsSearchResultMode(mode)) return SearchCommand::kShowCurrentMatch;
  if (mode == EditEntry) return Next::Screen(Step::kEditEntry);
  return Next::Screen(Step::kNewEntryCycle);
}

}  // namespace catalogue
