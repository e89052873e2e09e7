/*
 * Converts an entry between memory and its three fixed-length records in two stages. On the way
 * out the Put functions copy texts from a CatalogueEntry into a record struct, and the Encode
 * functions lay that struct out as bytes; Decode and then Take go the other way. The templates at
 * the top walk the tables of TextPlace, so both directions take a text's place from the same row.
 * Texts are cut or padded only in Encode.
 */
#include "catalogue/files/entry_records.h"

#include <algorithm>
#include <cmath>

#include "catalogue/files/encodings.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// Keeps the constness of rec, so one template serves reading and writing. The span points into
// rec, and the slot must lie within it.
template <typename Bytes>
auto Field(Bytes& rec, ByteSlot s) {
  return std::span(rec).subspan(s.offset, s.width);
}

template <typename Record, std::size_t N, typename Bytes>
void DecodeTexts(const std::array<TextPlace<Record>, N>& places, const Bytes& b, Record* r) {
  for (const TextPlace<Record>& p : places) r->*p.member = GetText(Field(b, p.slot));
}

template <typename Record, std::size_t N, typename Bytes>
void EncodeTexts(const std::array<TextPlace<Record>, N>& places, const Record& r, Bytes* b) {
  for (const TextPlace<Record>& p : places) PutText(Field(*b, p.slot), r.*p.member);
}

// Copies the text at its full length: a Note of 70 characters stays 70 in the record struct until
// EncodeTexts cuts it to 60.
template <typename Record, std::size_t N>
void PutTexts(const std::array<TextPlace<Record>, N>& places, const CatalogueEntry& e, Record* r) {
  for (const TextPlace<Record>& p : places) r->*p.member = e[p.field];
}

template <typename Record, std::size_t N>
void TakeTexts(const std::array<TextPlace<Record>, N>& places, const Record& r, CatalogueEntry* e) {
  for (const TextPlace<Record>& p : places) (*e)[p.field] = r.*p.member;
}

template <typename Record, std::size_t N>
constexpr void CollectSlots(const std::array<TextPlace<Record>, N>& places,
                  std::array<ByteSlot, kEntryFieldCount>* slots) {
  for (const TextPlace<Record>& p : places) (*slots)[static_cast<std::size_t>(p.field)] = p.slot;
}

// The slots of the 21 fields, in the order of EntryField.
constexpr std::array<ByteSlot, kEntryFieldCount> kFieldSlots = [] {
  std::array<ByteSlot, kEntryFieldCount> slots{};
  CollectSlots(kEntryRecordTexts, &slots);
  CollectSlots(kDetailRecordTexts, &slots);
  CollectSlots(kAcquisitionRecordTexts, &slots);
  return slots;
}();

}  // namespace

std::uint32_t RecordNumberOf(double entry_no) {
  double n = std::nearbyint(entry_no);  // NaN stays NaN and fails both tests
  // Negated so that NaN is refused, and done before the cast, which is undefined for a double the
  // integer cannot hold. The rounding comes first: 0.7 gives 1, while 0.5 ties to 0 and is
  // refused.
  if (!(n >= 1 && n <= double{kLargestEntryNo})) {
    throw platform::DosError(kErrBadRecordNumber);
  }
  return static_cast<std::uint32_t>(n);
}

bool IsStoredEntryStatus(int status) { return status >= 1 && status <= 10 && status != 9; }
bool IsDeletedStatus(int status) { return status == StatusDeleted; }
// Takes in 9, 11 and 12, which IsStoredEntryStatus leaves out, so a deleted entry still holds its
// number.
bool IsOccupiedStatus(int status) { return status >= 1 && status <= 12; }

ByteSlot SlotOfField(EntryField field) { return kFieldSlots[static_cast<std::size_t>(field)]; }

int FieldWidth(EntryField field) { return static_cast<int>(SlotOfField(field).width); }

// The field must be one of the six in kEntryRecordTexts, as the result of find is used without a
// test for the end. The reference points into record.
const std::string& GeneralText(const EntryRecord& record, EntryField field) {
  const auto p = std::ranges::find(kEntryRecordTexts, field, &TextPlace<EntryRecord>::field);
  return record.*p->member;
}

std::span<const std::uint8_t> SlotBytes(std::span<const std::uint8_t> record, ByteSlot slot) {
  return record.subspan(slot.offset, slot.width);
}

std::string_view SlotText(std::span<const std::uint8_t> record, ByteSlot slot) {
  const std::span<const std::uint8_t> b = SlotBytes(record, slot);
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The slots cover all 196 bytes without a gap, so each stored byte has a place in the struct; a
// slot added or moved must keep that.
EntryRecord DecodeEntryRecord(std::span<const std::uint8_t, kDataRecordLength> b) {
  EntryRecord r;
  DecodeTexts(kEntryRecordTexts, b, &r);
  r.next_link = GetSingle(Field(b, kNextLinkSlot));
  std::ranges::copy(Field(b, kReserved144Slot), r.reserved_144.begin());
  r.prev_link = GetSingle(Field(b, kPrevLinkSlot));
  std::ranges::copy(Field(b, kReserved170Slot), r.reserved_170.begin());
  r.status = GetInteger(Field(b, kEntryStatusSlot));
  return r;
}

EntryBytes EncodeEntryRecord(const EntryRecord& r) {
  EntryBytes b{};
  EncodeTexts(kEntryRecordTexts, r, &b);
  PutSingle(Field(b, kNextLinkSlot), r.next_link);
  std::ranges::copy(r.reserved_144, Field(b, kReserved144Slot).begin());
  PutSingle(Field(b, kPrevLinkSlot), r.prev_link);
  std::ranges::copy(r.reserved_170, Field(b, kReserved170Slot).begin());
  PutInteger(Field(b, kEntryStatusSlot), r.status);
  return b;
}

DetailRecord DecodeDetailRecord(std::span<const std::uint8_t, kDetailRecordLength> b) {
  DetailRecord r;
  DecodeTexts(kDetailRecordTexts, b, &r);
  r.in_use = GetInteger(Field(b, kDetailInUseSlot));
  return r;
}

DetailBytes EncodeDetailRecord(const DetailRecord& r) {
  DetailBytes b{};
  EncodeTexts(kDetailRecordTexts, r, &b);
  // A DetailRecord starts with in_use 0 and PutDetailFields leaves it so; the caller sets
  // kRecordInUse before encoding.
  PutInteger(Field(b, kDetailInUseSlot), r.in_use);
  return b;
}

AcquisitionRecord DecodeAcquisitionRecord(
    std::span<const std::uint8_t, kAcquisitionRecordLength> b) {
  AcquisitionRecord r;
  DecodeTexts(kAcquisitionRecordTexts, b, &r);
  r.in_use = GetInteger(Field(b, kAcquisitionInUseSlot));
  return r;
}

AcquisitionBytes EncodeAcquisitionRecord(const AcquisitionRecord& r) {
  AcquisitionBytes b{};
  EncodeTexts(kAcquisitionRecordTexts, r, &b);
  PutInteger(Field(b, kAcquisitionInUseSlot), r.in_use);
  return b;
}

void PutGeneralFields(const CatalogueEntry& e, EntryRecord* r) { PutTexts(kEntryRecordTexts, e, r); }
void PutDetailFields(const CatalogueEntry& e, DetailRecord* r) { PutTexts(kDetailRecordTexts, e, r); }
void PutAcquisitionFields(const CatalogueEntry& e, AcquisitionRecord* r) {
  PutTexts(kAcquisitionRecordTexts, e, r);
}

void TakeGeneralFields(const EntryRecord& r, CatalogueEntry* e) {
  TakeTexts(kEntryRecordTexts, r, e);
  // The links and the entry's number are not set here; the record has no slot for its own number.
  e->status = r.status;
}
void TakeDetailFields(const DetailRecord& r, CatalogueEntry* e) { TakeTexts(kDetailRecordTexts, r, e); }
void TakeAcquisitionFields(const AcquisitionRecord& r, CatalogueEntry* e) {
  TakeTexts(kAcquisitionRecordTexts, r, e);
}

}  // namespace catalogue
