#include "catalogue/entries/save_entry.h"

#include <algorithm>
#include <string>

#include "catalogue/entries/field_slots.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/indexes/entry_indexes.h"
#include "catalogue/indexes/index_names.h"

namespace catalogue {
namespace {

std::string Text(const Catalogue& cat, EntryField field) {
  return FieldText(cat.form.grid, SlotOf(field));
}

// The EntryRecord to write: a new entry starts from zero bytes with the
// chain's links; any other keeps its links and reserved bytes as stored.
EntryRecord EntryToWrite(Catalogue& cat, float n) {
  EntryRecord r;
  if (cat.display.form_mode == NewEntry) {
    const ChainLinks links = ExtendChain(cat.files, n, cat.state.chain_tail);
    cat.state.chain_tail = n;
    r.prev_link = links.prev_link;
    r.next_link = links.next_link;
  } else {
    r = ReadEntryRecord(cat.files, n);
  }
  r.classification = Text(cat, EntryField::Classification);
  r.type = Text(cat, EntryField::Type);
  r.manufacturer = Text(cat, EntryField::Manufacturer);
  r.model_no = Text(cat, EntryField::ModelNo);
  r.note = Text(cat, EntryField::Note);
  r.serial_no = Text(cat, EntryField::SerialNo);
  r.status = StatusEntry;
  return r;
}

DetailRecord DetailToWrite(const Catalogue& cat) {
  DetailRecord d;
  d.caliber_gauge = Text(cat, EntryField::CaliberGauge);
  d.barrel_length = Text(cat, EntryField::BarrelLength);
  d.choke = Text(cat, EntryField::Choke);
  d.stock_grip = Text(cat, EntryField::StockGrip);
  d.sight_type = Text(cat, EntryField::SightType);
  d.sight_mfgr = Text(cat, EntryField::SightMfgr);
  d.comment1 = Text(cat, EntryField::Comment1);
  d.comment2 = Text(cat, EntryField::Comment2);
  d.comment3 = Text(cat, EntryField::Comment3);
  d.in_use = kRecordInUse;
  return d;
}

AcquisitionRecord AcquisitionToWrite(const Catalogue& cat) {
  AcquisitionRecord a;
  a.purch_from = Text(cat, EntryField::PurchFrom);
  a.address = Text(cat, EntryField::Address);
  a.purch_date = Text(cat, EntryField::PurchDate);
  a.purch_price = Text(cat, EntryField::PurchPrice);
  a.current_value = Text(cat, EntryField::CurrentValue);
  a.misc = Text(cat, EntryField::Misc);
  a.in_use = kRecordInUse;
  return a;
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

  const EntryRecord record = EntryToWrite(cat, n);
  cat.keys.DiscardKey();
  cat.keys.DiscardKey();
  WriteEntryRecord(cat.files, n, record);
  if (mode == NewEntry) cat.state.entry_total = std::max(cat.state.entry_total, n);
  if (!UsesDetailFile(level)) advance();
  ClearPageCells(cat, 1);

  if (UsesDetailFile(level)) {
    WriteDetailRecord(cat.files, n, DetailToWrite(cat));
    if (!UsesAcquisitionFile(level)) advance();
    ClearPageCells(cat, 2);
  }
  if (UsesAcquisitionFile(level)) {
    WriteAcquisitionRecord(cat.files, n, AcquisitionToWrite(cat));
    advance();
    ClearPageCells(cat, 3);
  }

  UpdateEntryIndexes(cat, n, mode, cat.indexes.old_fields, KeyFieldsOf(record));

  if (IsSearchResultMode(mode)) return {Next::Screen(Step::kMainMenu), SearchCommand::kShowCurrentMatch};
  if (mode == EditEntry) return {Next::Screen(Step::kEditEntry)};
  return {Next::Screen(Step::kNewEntryCycle)};
}

}  // namespace catalogue
