#include "catalogue/files/entry_records.h"

#include <algorithm>
#include <cmath>

#include "catalogue/files/encodings.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

struct Slot {
  std::size_t offset;
  std::size_t width;
};

// EntryRecord.
constexpr Slot kType{0, 24}, kManufacturer{24, 30}, kModelNo{54, 26}, kNote{80, 60};
constexpr Slot kNextLink{140, 4}, kReserved144{144, 4}, kPrevLink{148, 4};
constexpr Slot kSerialNo{152, 18}, kReserved170{170, 4}, kClassification{174, 20};
constexpr Slot kStatus{194, 2};
// DetailRecord.
constexpr Slot kCaliberGauge{0, 15}, kBarrelLength{15, 8}, kChoke{23, 20};
constexpr Slot kStockGrip{43, 60}, kSightType{103, 25}, kComment1{128, 60};
constexpr Slot kComment2{188, 60}, kComment3{248, 60}, kDetailInUse{308, 2};
constexpr Slot kSightMfgr{310, 30};
// AcquisitionRecord.
constexpr Slot kPurchFrom{0, 35}, kAddress{35, 35}, kPurchDate{70, 10};
constexpr Slot kPurchPrice{80, 8}, kCurrentValue{88, 8}, kMisc{96, 20};
constexpr Slot kAcquisitionInUse{116, 2};

// Stored widths, in the order of EntryField.
constexpr std::array<int, kEntryFieldCount> kFieldWidths = {
    20, 24, 30, 26, 60, 18,              // general
    15, 8, 20, 60, 25, 30, 60, 60, 60,   // detail
    35, 35, 10, 8, 8, 20,                // acquisition
};

template <typename Bytes>
auto Field(Bytes& rec, Slot s) {
  return std::span(rec).subspan(s.offset, s.width);
}

}  // namespace

std::uint32_t RecordNumberOf(double entry_no) {
  double n = std::nearbyint(entry_no);  // NaN stays NaN and fails both tests
  if (!(n >= 1 && n <= double{kLargestEntryNo})) {
    throw platform::DosError(kErrBadRecordNumber);
  }
  return static_cast<std::uint32_t>(n);
}

bool IsStoredEntryStatus(int status) { return status >= 1 && status <= 10 && status != 9; }
bool IsDeletedStatus(int status) { return status == StatusDeleted; }
bool IsOccupiedStatus(int status) { return status >= 1 && status <= 12; }

int FieldWidth(EntryField field) { return kFieldWidths[static_cast<std::size_t>(field)]; }

EntryRecord DecodeEntryRecord(std::span<const std::uint8_t, kDataRecordLength> b) {
  EntryRecord r;
  r.type = GetText(Field(b, kType));
  r.manufacturer = GetText(Field(b, kManufacturer));
  r.model_no = GetText(Field(b, kModelNo));
  r.note = GetText(Field(b, kNote));
  r.next_link = GetSingle(Field(b, kNextLink));
  std::ranges::copy(Field(b, kReserved144), r.reserved_144.begin());
  r.prev_link = GetSingle(Field(b, kPrevLink));
  r.serial_no = GetText(Field(b, kSerialNo));
  std::ranges::copy(Field(b, kReserved170), r.reserved_170.begin());
  r.classification = GetText(Field(b, kClassification));
  r.status = GetInteger(Field(b, kStatus));
  return r;
}

EntryBytes EncodeEntryRecord(const EntryRecord& r) {
  EntryBytes b{};
  PutText(Field(b, kType), r.type);
  PutText(Field(b, kManufacturer), r.manufacturer);
  PutText(Field(b, kModelNo), r.model_no);
  PutText(Field(b, kNote), r.note);
  PutSingle(Field(b, kNextLink), r.next_link);
  std::ranges::copy(r.reserved_144, Field(b, kReserved144).begin());
  PutSingle(Field(b, kPrevLink), r.prev_link);
  PutText(Field(b, kSerialNo), r.serial_no);
  std::ranges::copy(r.reserved_170, Field(b, kReserved170).begin());
  PutText(Field(b, kClassification), r.classification);
  PutInteger(Field(b, kStatus), r.status);
  return b;
}

DetailRecord DecodeDetailRecord(std::span<const std::uint8_t, kDetailRecordLength> b) {
  DetailRecord r;
  r.caliber_gauge = GetText(Field(b, kCaliberGauge));
  r.barrel_length = GetText(Field(b, kBarrelLength));
  r.choke = GetText(Field(b, kChoke));
  r.stock_grip = GetText(Field(b, kStockGrip));
  r.sight_type = GetText(Field(b, kSightType));
  r.comment1 = GetText(Field(b, kComment1));
  r.comment2 = GetText(Field(b, kComment2));
  r.comment3 = GetText(Field(b, kComment3));
  r.in_use = GetInteger(Field(b, kDetailInUse));
  r.sight_mfgr = GetText(Field(b, kSightMfgr));
  return r;
}

DetailBytes EncodeDetailRecord(const DetailRecord& r) {
  DetailBytes b{};
  PutText(Field(b, kCaliberGauge), r.caliber_gauge);
  PutText(Field(b, kBarrelLength), r.barrel_length);
  PutText(Field(b, kChoke), r.choke);
  PutText(Field(b, kStockGrip), r.stock_grip);
  PutText(Field(b, kSightType), r.sight_type);
  PutText(Field(b, kComment1), r.comment1);
  PutText(Field(b, kComment2), r.comment2);
  PutText(Field(b, kComment3), r.comment3);
  PutInteger(Field(b, kDetailInUse), r.in_use);
  PutText(Field(b, kSightMfgr), r.sight_mfgr);
  return b;
}

AcquisitionRecord DecodeAcquisitionRecord(
    std::span<const std::uint8_t, kAcquisitionRecordLength> b) {
  AcquisitionRecord r;
  r.purch_from = GetText(Field(b, kPurchFrom));
  r.address = GetText(Field(b, kAddress));
  r.purch_date = GetText(Field(b, kPurchDate));
  r.purch_price = GetText(Field(b, kPurchPrice));
  r.current_value = GetText(Field(b, kCurrentValue));
  r.misc = GetText(Field(b, kMisc));
  r.in_use = GetInteger(Field(b, kAcquisitionInUse));
  return r;
}

AcquisitionBytes EncodeAcquisitionRecord(const AcquisitionRecord& r) {
  AcquisitionBytes b{};
  PutText(Field(b, kPurchFrom), r.purch_from);
  PutText(Field(b, kAddress), r.address);
  PutText(Field(b, kPurchDate), r.purch_date);
  PutText(Field(b, kPurchPrice), r.purch_price);
  PutText(Field(b, kCurrentValue), r.current_value);
  PutText(Field(b, kMisc), r.misc);
  PutInteger(Field(b, kAcquisitionInUse), r.in_use);
  return b;
}

void PutGeneralFields(const CatalogueEntry& e, EntryRecord* r) {
  r->classification = e[EntryField::Classification];
  r->type = e[EntryField::Type];
  r->manufacturer = e[EntryField::Manufacturer];
  r->model_no = e[EntryField::ModelNo];
  r->note = e[EntryField::Note];
  r->serial_no = e[EntryField::SerialNo];
}

void PutDetailFields(const CatalogueEntry& e, DetailRecord* r) {
  r->caliber_gauge = e[EntryField::CaliberGauge];
  r->barrel_length = e[EntryField::BarrelLength];
  r->choke = e[EntryField::Choke];
  r->stock_grip = e[EntryField::StockGrip];
  r->sight_type = e[EntryField::SightType];
  r->sight_mfgr = e[EntryField::SightMfgr];
  r->comment1 = e[EntryField::Comment1];
  r->comment2 = e[EntryField::Comment2];
  r->comment3 = e[EntryField::Comment3];
}

void PutAcquisitionFields(const CatalogueEntry& e, AcquisitionRecord* r) {
  r->purch_from = e[EntryField::PurchFrom];
  r->address = e[EntryField::Address];
  r->purch_date = e[EntryField::PurchDate];
  r->purch_price = e[EntryField::PurchPrice];
  r->current_value = e[EntryField::CurrentValue];
  r->misc = e[EntryField::Misc];
}

void TakeGeneralFields(const EntryRecord& r, CatalogueEntry* e) {
  (*e)[EntryField::Classification] = r.classification;
  (*e)[EntryField::Type] = r.type;
  (*e)[EntryField::Manufacturer] = r.manufacturer;
  (*e)[EntryField::ModelNo] = r.model_no;
  (*e)[EntryField::Note] = r.note;
  (*e)[EntryField::SerialNo] = r.serial_no;
  e->status = r.status;
}

void TakeDetailFields(const DetailRecord& r, CatalogueEntry* e) {
  (*e)[EntryField::CaliberGauge] = r.caliber_gauge;
  (*e)[EntryField::BarrelLength] = r.barrel_length;
  (*e)[EntryField::Choke] = r.choke;
  (*e)[EntryField::StockGrip] = r.stock_grip;
  (*e)[EntryField::SightType] = r.sight_type;
  (*e)[EntryField::SightMfgr] = r.sight_mfgr;
  (*e)[EntryField::Comment1] = r.comment1;
  (*e)[EntryField::Comment2] = r.comment2;
  (*e)[EntryField::Comment3] = r.comment3;
}

void TakeAcquisitionFields(const AcquisitionRecord& r, CatalogueEntry* e) {
  (*e)[EntryField::PurchFrom] = r.purch_from;
  (*e)[EntryField::Address] = r.address;
  (*e)[EntryField::PurchDate] = r.purch_date;
  (*e)[EntryField::PurchPrice] = r.purch_price;
  (*e)[EntryField::CurrentValue] = r.current_value;
  (*e)[EntryField::Misc] = r.misc;
}

}  // namespace catalogue
