#include "catalogue/entries/load_entry.h"

#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/entries/entry_form.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/glyph_output.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/numeric_value.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

// Fills the field's cells from the stored text (byte k at column first + k)
// and keeps the sanitized text as loaded.
void FillField(Catalogue& cat, EntryField field, const std::string& stored) {
  const FieldSlot& slot = SlotOf(field);
  std::string& loaded = cat.entries.loaded[field];
  for (int col = slot.first; col <= slot.last; ++col) {
    const auto k = static_cast<std::size_t>(col - slot.first);
    const auto byte = static_cast<std::uint8_t>(k < stored.size() ? stored[k] : ' ');
    const std::uint8_t ch = SanitizeChar(byte);
    cat.form.grid.Put(slot.grid_row, col, ch);
    loaded.push_back(static_cast<char>(ch));
  }
}

// Fills a page-1 field and shows it, as its cells hold it, from the field's
// first column in the style in force. The cells are shown rather than the
// stored bytes so that a control byte never reaches the row the field
// editor reads back, and what the user sees is what a save writes.
void LoadShownField(Catalogue& cat, EntryField field, const std::string& stored) {
  FillField(cat, field, stored);
  const FieldSlot& slot = SlotOf(field);
  cat.screen.MoveCursor(slot.row, slot.first);
  WriteGlyphs(cat.screen, cat.entries.loaded[field]);
}

void ShowEntryState(Catalogue& cat, int status) {
  console::Screen& s = cat.screen;
  if (!IsStoredEntryStatus(status) && !IsDeletedStatus(status)) {
    WriteAt(s, 22, 12, " NO INFORMATION HAS BEEN ENTERED ");
  } else if (IsDeletedStatus(status)) {
    WriteAt(s, 4, 60, " ENTRY DELETED ");
  } else {
    s.UseNormalStyle();
    WriteAt(s, 4, 60, std::string(15, ' '));
    s.UseReverseStyle();
  }
}

}  // namespace

std::uint8_t SanitizeChar(std::uint8_t byte) {
  if (byte < 32 || (byte >= 176 && byte <= 223) || byte >= 254) return ' ';
  return byte;
}

console::Key LoadEntry(Catalogue& cat, float n) {
  console::Screen& s = cat.screen;
  const EntryRecord record = ReadEntryRecord(cat.files, n);
  cat.state.current_entry_no = n;
  WriteEntryNumber(cat);
  WriteAt(s, 22, 12, std::string(35, ' '));
  WriteAt(s, 20, 5, "LOADING... ");

  CatalogueEntry& loaded = cat.entries.loaded;
  loaded = CatalogueEntry{};
  loaded.number = n;
  loaded.status = record.status;

  s.UseReverseStyle();
  FillField(cat, EntryField::Classification, record.classification);
  ShowEntryState(cat, record.status);
  cat.indexes.old_fields = KeyFieldsOf(record);
  s.MoveCursor(4, 17);
  WriteGlyphs(s, loaded[EntryField::Classification]);

  const console::Key polled = cat.keys.PollKey();
  if (polled == console::KeyEsc) throw Transfer(Next::Startup(StartupFrom::kBeginning));

  LoadShownField(cat, EntryField::Type, record.type);
  LoadShownField(cat, EntryField::Manufacturer, record.manufacturer);
  LoadShownField(cat, EntryField::ModelNo, record.model_no);
  LoadShownField(cat, EntryField::Note, record.note);
  LoadShownField(cat, EntryField::SerialNo, record.serial_no);
  s.UseNormalStyle();

  if (UsesDetailFile(cat.state.level_code)) {
    const DetailRecord d = ReadDetailRecord(cat.files, n);
    FillField(cat, EntryField::CaliberGauge, d.caliber_gauge);
    FillField(cat, EntryField::BarrelLength, d.barrel_length);
    FillField(cat, EntryField::Choke, d.choke);
    FillField(cat, EntryField::StockGrip, d.stock_grip);
    FillField(cat, EntryField::SightType, d.sight_type);
    FillField(cat, EntryField::SightMfgr, d.sight_mfgr);
    FillField(cat, EntryField::Comment1, d.comment1);
    FillField(cat, EntryField::Comment2, d.comment2);
    FillField(cat, EntryField::Comment3, d.comment3);
  }
  if (UsesAcquisitionFile(cat.state.level_code)) {
    const AcquisitionRecord a = ReadAcquisitionRecord(cat.files, n);
    FillField(cat, EntryField::PurchFrom, a.purch_from);
    FillField(cat, EntryField::Address, a.address);
    FillField(cat, EntryField::PurchDate, a.purch_date);
    cat.search.total_cost += NumericValue(a.purch_price);
    FillField(cat, EntryField::PurchPrice, a.purch_price);
    cat.search.total_value += NumericValue(a.current_value);
    FillField(cat, EntryField::CurrentValue, a.current_value);
    FillField(cat, EntryField::Misc, a.misc);
  }

  cat.display.page_drawn[2] = false;
  cat.display.page_drawn[3] = false;
  WriteAt(s, 20, 3, std::string(20, ' '));
  return polled;
}

}  // namespace catalogue
