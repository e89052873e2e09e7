#pragma once
// The three records of one catalogue entry. Entry n is record n of the
// DataFile (EntryRecord, 196 bytes), the DetailFile (DetailRecord, 340
// bytes) and the AcquisitionFile (AcquisitionRecord, 118 bytes). Where each
// field lies is stated once, in the tables below (kEntryRecordTexts and the
// slots after it, kDetailRecordTexts, kAcquisitionRecordTexts); everything
// that reads or writes a field's bytes goes through them. Texts are
// text(n), integers and singles as in encodings.h.
//
// A record past the end of its file reads as zero bytes: status 0 and texts
// of zero bytes. The reserved bytes are carried through a read and a write
// unchanged; a record made from nothing holds zero bytes there, as a record
// past the end of the file reads.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"

namespace catalogue {

// BASIC's "Bad record number": an entry number no record can have.
inline constexpr int kErrBadRecordNumber = 63;
// Entry numbers are held as single precision, which counts every whole
// number exactly up to 2^24 and no further.
inline constexpr float kLargestEntryNo = 16777216.0f;

// The record number of entry n: n rounded to the nearest whole number (ties
// to even), as record numbers are taken. Throws DosError(kErrBadRecordNumber)
// when that is below 1 or past kLargestEntryNo, or n is NaN.
std::uint32_t RecordNumberOf(double entry_no);

// The values this program writes into the status word.
enum EntryStatus : std::int16_t {
  StatusEmpty = 0,
  StatusEntry = 2,
  StatusDeleted = 9,
};
// How readers take a stored status word.
bool IsStoredEntryStatus(int status);  // 1 to 10 except 9 (loading an entry)
bool IsDeletedStatus(int status);      // 9
bool IsOccupiedStatus(int status);     // 1 to 12 (looking for a free number)

inline constexpr std::int16_t kRecordInUse = 2;  // DetailInUse, AcquisitionInUse

// The 21 text fields of an entry, in the order of the form's pages.
enum class EntryField {
  Classification, Type, Manufacturer, ModelNo, Note, SerialNo,  // EntryRecord
  CaliberGauge, BarrelLength, Choke, StockGrip, SightType, SightMfgr,
  Comment1, Comment2, Comment3,                                 // DetailRecord
  PurchFrom, Address, PurchDate, PurchPrice, CurrentValue, Misc,  // AcquisitionRecord
};
inline constexpr int kEntryFieldCount = 21;

// One entry in memory. Texts are as stored (all of the field's bytes, padding
// included) after a load, and are cut or padded to the field's width when
// stored.
struct CatalogueEntry {
  float number = 0;
  std::int16_t status = StatusEmpty;
  std::array<std::string, kEntryFieldCount> texts;

  std::string& operator[](EntryField f) { return texts[static_cast<int>(f)]; }
  const std::string& operator[](EntryField f) const { return texts[static_cast<int>(f)]; }
};

using EntryBytes = std::array<std::uint8_t, kDataRecordLength>;
using DetailBytes = std::array<std::uint8_t, kDetailRecordLength>;
using AcquisitionBytes = std::array<std::uint8_t, kAcquisitionRecordLength>;

struct EntryRecord {
  std::string type, manufacturer, model_no, note;
  // Links as stored, so that a record read and written back keeps them to
  // the bit whatever they hold.
  double next_link = 0;
  std::array<std::uint8_t, 4> reserved_144{};
  double prev_link = 0;
  std::string serial_no;
  std::array<std::uint8_t, 4> reserved_170{};
  std::string classification;
  std::int16_t status = StatusEmpty;
};

struct DetailRecord {
  std::string caliber_gauge, barrel_length, choke, stock_grip, sight_type;
  std::string comment1, comment2, comment3;
  std::int16_t in_use = 0;
  std::string sight_mfgr;
};

struct AcquisitionRecord {
  std::string purch_from, address, purch_date, purch_price, current_value, misc;
  std::int16_t in_use = 0;
};

// Where a stretch of a record's bytes lies.
struct ByteSlot {
  std::size_t offset;
  std::size_t width;
};

// Where a text field lies in its record, and the member of the decoded
// record that holds it.
template <typename Record>
struct TextPlace {
  EntryField field;
  ByteSlot slot;
  std::string Record::*member;
};

// EntryRecord: the six texts, in the order of EntryField, then the other
// slots. Bytes 140-193 in order: NextLink, reserved, PrevLink, SerialNo,
// reserved, Classification; the status word last.
inline constexpr std::array<TextPlace<EntryRecord>, 6> kEntryRecordTexts = {{
    {EntryField::Classification, {174, 20}, &EntryRecord::classification},
    {EntryField::Type, {0, 24}, &EntryRecord::type},
    {EntryField::Manufacturer, {24, 30}, &EntryRecord::manufacturer},
    {EntryField::ModelNo, {54, 26}, &EntryRecord::model_no},
    {EntryField::Note, {80, 60}, &EntryRecord::note},
    {EntryField::SerialNo, {152, 18}, &EntryRecord::serial_no},
}};
// The entry made after this one, single; the last entry made holds its own
// number.
inline constexpr ByteSlot kNextLinkSlot{140, 4};
inline constexpr ByteSlot kReserved144Slot{144, 4};
// The entry made before this one, single; 1 for the first entry.
inline constexpr ByteSlot kPrevLinkSlot{148, 4};
inline constexpr ByteSlot kReserved170Slot{170, 4};
// EntryStatus, integer: 02 00 an entry, 09 00 deleted.
inline constexpr ByteSlot kEntryStatusSlot{194, 2};

// DetailRecord, in the order of EntryField; SightMfgr comes after the in-use
// word.
inline constexpr std::array<TextPlace<DetailRecord>, 9> kDetailRecordTexts = {{
    {EntryField::CaliberGauge, {0, 15}, &DetailRecord::caliber_gauge},
    {EntryField::BarrelLength, {15, 8}, &DetailRecord::barrel_length},
    {EntryField::Choke, {23, 20}, &DetailRecord::choke},
    {EntryField::StockGrip, {43, 60}, &DetailRecord::stock_grip},
    {EntryField::SightType, {103, 25}, &DetailRecord::sight_type},
    {EntryField::SightMfgr, {310, 30}, &DetailRecord::sight_mfgr},
    {EntryField::Comment1, {128, 60}, &DetailRecord::comment1},
    {EntryField::Comment2, {188, 60}, &DetailRecord::comment2},
    {EntryField::Comment3, {248, 60}, &DetailRecord::comment3},
}};
// DetailInUse, integer: 2 whenever written.
inline constexpr ByteSlot kDetailInUseSlot{308, 2};

// AcquisitionRecord, in the order of EntryField. PurchPrice and
// CurrentValue are numbers written as text.
inline constexpr std::array<TextPlace<AcquisitionRecord>, 6> kAcquisitionRecordTexts = {{
    {EntryField::PurchFrom, {0, 35}, &AcquisitionRecord::purch_from},
    {EntryField::Address, {35, 35}, &AcquisitionRecord::address},
    {EntryField::PurchDate, {70, 10}, &AcquisitionRecord::purch_date},
    {EntryField::PurchPrice, {80, 8}, &AcquisitionRecord::purch_price},
    {EntryField::CurrentValue, {88, 8}, &AcquisitionRecord::current_value},
    {EntryField::Misc, {96, 20}, &AcquisitionRecord::misc},
}};
// AcquisitionInUse, integer: 2 whenever written.
inline constexpr ByteSlot kAcquisitionInUseSlot{116, 2};

// The slot of a field in its record, and its stored width.
ByteSlot SlotOfField(EntryField field);
int FieldWidth(EntryField field);

// The text of a field of the EntryRecord (Classification to SerialNo).
const std::string& GeneralText(const EntryRecord& record, EntryField field);

// The stored bytes of a slot, read in place.
std::span<const std::uint8_t> SlotBytes(std::span<const std::uint8_t> record, ByteSlot slot);
std::string_view SlotText(std::span<const std::uint8_t> record, ByteSlot slot);

// Decoding never fails. Encoding throws DosError(kErrOverflow) when a link
// is no MBF single (NaN, infinite, too large); texts are cut or padded.
EntryRecord DecodeEntryRecord(std::span<const std::uint8_t, kDataRecordLength> bytes);
EntryBytes EncodeEntryRecord(const EntryRecord& record);
DetailRecord DecodeDetailRecord(std::span<const std::uint8_t, kDetailRecordLength> bytes);
DetailBytes EncodeDetailRecord(const DetailRecord& record);
AcquisitionRecord DecodeAcquisitionRecord(
    std::span<const std::uint8_t, kAcquisitionRecordLength> bytes);
AcquisitionBytes EncodeAcquisitionRecord(const AcquisitionRecord& record);

// Moving an entry's texts between the form of memory and its records. The
// Put functions set the texts only (links, status and in-use words are the
// caller's); the Take functions copy the texts and, for the EntryRecord, the
// status.
void PutGeneralFields(const CatalogueEntry& entry, EntryRecord* record);
void PutDetailFields(const CatalogueEntry& entry, DetailRecord* record);
void PutAcquisitionFields(const CatalogueEntry& entry, AcquisitionRecord* record);
void TakeGeneralFields(const EntryRecord& record, CatalogueEntry* entry);
void TakeDetailFields(const DetailRecord& record, CatalogueEntry* entry);
void TakeAcquisitionFields(const AcquisitionRecord& record, CatalogueEntry* entry);

}  // namespace catalogue
