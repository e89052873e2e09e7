#include "catalogue/entries/save_entry.h"

#include <algorithm>
#include <string>

#include "catalogue/entries/field_slots.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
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

// The EntryRecord to write: a new entry starts from zero bytes with the
// chain's links; any other keeps its links and reserved bytes as stored.
EntryRecord EntryToWrite(Catalogue& cat, float n, const CatalogueEntry& texts) {
  EntryRecord r;
  if (cat.display.form_mode == NewEntry) {
    const ChainLinks links = ExtendChain(cat.files, n, cat.state.chain_tail);
    cat.state.chain_tail = n;
    r.prev_link = links.prev_link;
    r.next_link = links.next_link;
  } else {
    r = ReadEntryRecord(cat.files, n);
  }
  PutGeneralFields(texts, &r);
  r.status = StatusEntry;
  return r;
}

DetailRecord DetailToWrite(const CatalogueEntry& texts) {
  DetailRecord d;
  PutDetailFields(texts, &d);
  d.in_use = kRecordInUse;
  return d;
}

AcquisitionRecord AcquisitionToWrite(const CatalogueEntry& texts) {
  AcquisitionRecord a;
  PutAcquisitionFields(texts, &a);
  a.in_use = kRecordInUse;
  return a;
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
  // The number after the entry's last record is written: the search modes
  // stay on their match.
  const auto advance = [&] {
    if (!IsSearchResultMode(mode)) cat.state.current_entry_no = n + 1;
  };

  cat.display.form_page = 1;
  cat.display.page_drawn = {};
  s.MoveCursor(25, 1);
  s.WriteText("   SAVING ENTRY " + std::string(30, ' '));

  const CatalogueEntry texts = FormTexts(cat);
  // Nothing reaches a file before the save journal holds the whole save.
  HeldSave save(cat);
  // A new entry's records lie past the ends of the files: their space is
  // taken before the chain changes. An edited entry's are there already.
  if (mode == NewEntry) ReserveEntryRecords(cat.files, n, level);
  const EntryRecord record = EntryToWrite(cat, n, texts);
  cat.keys.DiscardKey();
  cat.keys.DiscardKey();
  WriteEntryRecord(cat.files, n, record);
  if (mode == NewEntry) cat.state.entry_total = std::max(cat.state.entry_total, n);
  if (!UsesDetailFile(level)) advance();
  ClearPageCells(cat, 1);

  if (UsesDetailFile(level)) {
    WriteDetailRecord(cat.files, n, DetailToWrite(texts));
    if (!UsesAcquisitionFile(level)) advance();
    ClearPageCells(cat, 2);
  }
  if (UsesAcquisitionFile(level)) {
    WriteAcquisitionRecord(cat.files, n, AcquisitionToWrite(texts));
    advance();
    ClearPageCells(cat, 3);
  }
  // A new entry is counted on disk as soon as its records are, so that no
  // way out of the program (a signal, a kill, a failed index update) leaves
  // it behind the count. Leaving the screen writes the count again.
  if (mode == NewEntry) WriteEntryCount(cat.files, cat.state.entry_total);

  UpdateEntryIndexes(cat, n, IndexUpdateOf(mode), cat.indexes.old_fields, KeyFieldsOf(record));
  save.Commit();

  if (IsSearchResultMode(mode)) return SearchCommand::kShowCurrentMatch;
  if (mode == EditEntry) return Next::Screen(Step::kEditEntry);
  return Next::Screen(Step::kNewEntryCycle);
}

}  // namespace catalogue
