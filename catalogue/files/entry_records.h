#pragma once
// The three records of one catalogue entry. Entry n is record n of the
// DataFile, the DetailFile and the AcquisitionFile. Texts are text(n),
// integers and singles as in encodings.h.
//
// EntryRecord (DataFile, 196 bytes):
//   OFFSET SIZE ENCODING  FIELD
//   0      24   text      Type
//   24     30   text      Manufacturer
//   54     26   text      ModelNo
//   80     60   text      Note
//   140    4    single    NextLink: the entry made after this one; the last
//                         entry made holds its own number
//   144    4    -         reserved
//   148    4    single    PrevLink: the entry made before this one; 1 for the
//                         first entry of a catalogue
//   152    18   text      SerialNo
//   170    4    -         reserved
//   174    20   text      Classification
//   194    2    integer   EntryStatus: 02 00 an entry, 09 00 deleted
//
// DetailRecord (DetailFile, 340 bytes):
//   OFFSET SIZE ENCODING  FIELD
//   0      15   text      CaliberGauge
//   15     8    text      BarrelLength
//   23     20   text      Choke
//   43     60   text      StockGrip
//   103    25   text      SightType
//   128    60   text      Comment1
//   188    60   text      Comment2
//   248    60   text      Comment3
//   308    2    integer   DetailInUse: 2 whenever written
//   310    30   text      SightMfgr (after the in-use word)
//
// AcquisitionRecord (AcquisitionFile, 118 bytes):
//   OFFSET SIZE ENCODING  FIELD
//   0      35   text      PurchFrom
//   35     35   text      Address
//   70     10   text      PurchDate
//   80     8    text      PurchPrice (a number written as text)
//   88     8    text      CurrentValue (a number written as text)
//   96     20   text      Misc
//   116    2    integer   AcquisitionInUse: 2 whenever written
//
// A record past the end of its file reads as zero bytes: status 0 and texts
// of zero bytes. The reserved bytes are carried through a read and a write
// unchanged; a record made from nothing holds zero bytes there, as a record
// past the end of the file reads.

#include <array>
#include <cstdint>
#include <span>
#include <string>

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
// The stored width of a field.
int FieldWidth(EntryField field);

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
