#include "catalogue/entries/load_entry.h"

#include <span>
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

console::Key LoadEntry(Catalogue& cat, float n, RecordReads reads) {
  const bool ahead = reads == RecordReads::kAhead;
  console::Screen& s = cat.screen;
  const EntryRecord record =
      ahead ? DecodeEntryRecord(EntryBytesAhead(cat.files, n)) : ReadEntryRecord(cat.files, n);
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

  for (const TextPlace<EntryRecord>& p : std::span(kEntryRecordTexts).subspan(1)) {
    LoadShownField(cat, p.field, record.*p.member);
  }
  s.UseNormalStyle();

  if (UsesDetailFile(cat.state.level_code)) {
    const DetailRecord d =
        ahead ? DecodeDetailRecord(DetailBytesAhead(cat.files, n)) : ReadDetailRecord(cat.files, n);
    for (const TextPlace<DetailRecord>& p : kDetailRecordTexts) FillField(cat, p.field, d.*p.member);
  }
  if (UsesAcquisitionFile(cat.state.level_code)) {
    const AcquisitionRecord a = ahead ? DecodeAcquisitionRecord(AcquisitionBytesAhead(cat.files, n))
                                        : ReadAcquisitionRecord(cat.files, n);
    for (const TextPlace<AcquisitionRecord>& p : kAcquisitionRecordTexts) {
      FillField(cat, p.field, a.*p.member);
    }
    cat.search.total_cost += NumericValue(a.purch_price);
    cat.search.total_value += NumericValue(a.current_value);
  }

  cat.display.page_drawn[2] = false;
  cat.display.page_drawn[3] = false;
  WriteAt(s, 20, 3, std::string(20, ' '));
  return polled;
}

}  // namespace catalogue
