/*
 * Checks the record layouts with offsets written out as numbers, apart from the tables the code
 * under test uses, so a wrong table row shows. One group encodes filled structs and looks at
 * stretches of bytes with At and Padded; another sends random or zero bytes through the decoders,
 * and one test carries a CatalogueEntry through all three records. The last tests run the status
 * predicates and RecordNumberOf past the ends of their ranges.
 */
#include "catalogue/files/entry_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/dos_errors.h"

namespace catalogue {
namespace {

std::string At(std::span<const std::uint8_t> rec, std::size_t offset, std::size_t width) {
  return std::string(rec.begin() + static_cast<std::ptrdiff_t>(offset),
                     rec.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

std::string Padded(const std::string& s, std::size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

TEST(EntryRecord, FieldsLieAtTheirOffsets) {
  EntryRecord r;
  r.type = "RIFLE";
  r.manufacturer = "WINCHESTER";
  r.model_no = "94";
  r.note = "CARBINE";
  r.next_link = 7;
  r.prev_link = 5;
  r.serial_no = "123456";
  r.classification = "LONG GUN";
  r.status = StatusEntry;
  EntryBytes b = EncodeEntryRecord(r);
  EXPECT_EQ(At(b, 0, 24), Padded("RIFLE", 24));
  EXPECT_EQ(At(b, 24, 30), Padded("WINCHESTER", 30));
  EXPECT_EQ(At(b, 54, 26), Padded("94", 26));
  EXPECT_EQ(At(b, 80, 60), Padded("CARBINE", 60));
  // 7 is 1.75 * 2^2: exponent byte 129 + 2 = 0x83, fraction 0.75 = 0x60. The length 4 is passed
  // because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(At(b, 140, 4), std::string("\0\0\x60\x83", 4));  // 7
  EXPECT_EQ(At(b, 144, 4), std::string(4, '\0'));           // reserved: zero bytes
  EXPECT_EQ(At(b, 148, 4), std::string("\0\0\x20\x83", 4));  // 5
  EXPECT_EQ(At(b, 152, 18), Padded("123456", 18));
  EXPECT_EQ(At(b, 170, 4), std::string(4, '\0'));
  EXPECT_EQ(At(b, 174, 20), Padded("LONG GUN", 20));
  EXPECT_EQ(b[194], 2);
  EXPECT_EQ(b[195], 0);
  r.status = StatusDeleted;
  EXPECT_EQ(EncodeEntryRecord(r)[194], 9);
}

TEST(DetailRecord, SightMakerFollowsTheInUseWord) {
  DetailRecord r;
  r.caliber_gauge = "30-30";
  r.barrel_length = "20 IN";
  r.choke = "NONE";
  r.stock_grip = "WALNUT";
  r.sight_type = "OPEN";
  r.comment1 = "ONE";
  r.comment2 = "TWO";
  r.comment3 = "THREE";
  r.in_use = kRecordInUse;
  r.sight_mfgr = "MARBLES";
  DetailBytes b = EncodeDetailRecord(r);
  EXPECT_EQ(At(b, 0, 15), Padded("30-30", 15));
  EXPECT_EQ(At(b, 15, 8), Padded("20 IN", 8));
  EXPECT_EQ(At(b, 23, 20), Padded("NONE", 20));
  EXPECT_EQ(At(b, 43, 60), Padded("WALNUT", 60));
  EXPECT_EQ(At(b, 103, 25), Padded("OPEN", 25));
  EXPECT_EQ(At(b, 128, 60), Padded("ONE", 60));
  EXPECT_EQ(At(b, 188, 60), Padded("TWO", 60));
  EXPECT_EQ(At(b, 248, 60), Padded("THREE", 60));
  EXPECT_EQ(At(b, 308, 2), std::string("\x02\0", 2));
  EXPECT_EQ(At(b, 310, 30), Padded("MARBLES", 30));
}

TEST(AcquisitionRecord, FieldsLieAtTheirOffsets) {
  // Filled in the order of the struct's members, so a change to that order moves these texts. The
  // date has exactly 10 characters, the field's width, and gets no padding.
  AcquisitionRecord r{"SMITH", "MAIN ST", "01/02/1990", "150.00", "300", "GIFT", kRecordInUse};
  AcquisitionBytes b = EncodeAcquisitionRecord(r);
  EXPECT_EQ(At(b, 0, 35), Padded("SMITH", 35));
  EXPECT_EQ(At(b, 35, 35), Padded("MAIN ST", 35));
  EXPECT_EQ(At(b, 70, 10), "01/02/1990");
  EXPECT_EQ(At(b, 80, 8), "150.00  ");
  EXPECT_EQ(At(b, 88, 8), "300     ");
  EXPECT_EQ(At(b, 96, 20), Padded("GIFT", 20));
  EXPECT_EQ(At(b, 116, 2), std::string("\x02\0", 2));
}

// Any stored record read and written back is the same bytes: texts of any
// code, reserved bytes and links included (a link with exponent byte 0 is 0
// and is written back as four zero bytes).
TEST(EntryRecords, RandomRecordsSurviveDecodeAndEncode) {
  std::mt19937 rng(3);
  auto random_bytes = [&](auto& b) {
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  };
  for (int i = 0; i < 2000; ++i) {
    EntryBytes e;
    random_bytes(e);
    // Byte 143 is the exponent of NextLink, byte 151 that of PrevLink. For each, about one record
    // in 256 has a zero there; the random mantissa would not come back, so the whole link is
    // cleared beforehand.
    if (e[143] == 0) std::fill(e.begin() + 140, e.begin() + 144, 0);
    if (e[151] == 0) std::fill(e.begin() + 148, e.begin() + 152, 0);
    ASSERT_EQ(EncodeEntryRecord(DecodeEntryRecord(e)), e);
    DetailBytes d;
    random_bytes(d);
    ASSERT_EQ(EncodeDetailRecord(DecodeDetailRecord(d)), d);
    AcquisitionBytes a;
    random_bytes(a);
    ASSERT_EQ(EncodeAcquisitionRecord(DecodeAcquisitionRecord(a)), a);
  }
}

TEST(EntryRecords, ZeroBytesAreAnEmptyRecord) {
  EntryRecord r = DecodeEntryRecord(EntryBytes{});
  EXPECT_EQ(r.status, StatusEmpty);
  // Zero bytes are kept as text, so an empty record is told by its status, not by blank texts.
  EXPECT_EQ(r.type, std::string(24, '\0'));
  EXPECT_EQ(r.next_link, 0);
}

TEST(EntryRecords, EntryFieldsMoveBetweenEntryAndRecords) {
  CatalogueEntry e;
  // Each text is different, F0 to F20, so two fields swapped on the way would show.
  for (int f = 0; f < kEntryFieldCount; ++f) e.texts[f] = "F" + std::to_string(f);
  e[EntryField::Note] = std::string(70, 'N');  // longer than the field: cut
  EntryRecord er;
  DetailRecord dr;
  AcquisitionRecord ar;
  PutGeneralFields(e, &er);
  PutDetailFields(e, &dr);
  PutAcquisitionFields(e, &ar);
  // Set by hand, since PutGeneralFields leaves the status alone; it would otherwise come back as
  // StatusEmpty.
  er.status = StatusEntry;

  CatalogueEntry back;
  TakeGeneralFields(DecodeEntryRecord(EncodeEntryRecord(er)), &back);
  TakeDetailFields(DecodeDetailRecord(EncodeDetailRecord(dr)), &back);
  TakeAcquisitionFields(DecodeAcquisitionRecord(EncodeAcquisitionRecord(ar)), &back);
  for (int f = 0; f < kEntryFieldCount; ++f) {
    auto field = static_cast<EntryField>(f);
    auto width = static_cast<std::size_t>(FieldWidth(field));
    // substr cuts the long Note from 70 to 60 and Padded fills the short texts, so one formula
    // covers both.
    EXPECT_EQ(back[field], Padded(e[field].substr(0, width), width)) << f;
  }
  EXPECT_EQ(back.status, StatusEntry);
  // F11 fixes the place of SightMfgr in EntryField, between SightType and Comment1, though its
  // bytes lie after Comment3.
  EXPECT_EQ(back[EntryField::SightMfgr], Padded("F11", 30));
}

TEST(EntryStatus, ReadersTakeRanges) {
  for (int s = -2; s <= 14; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(IsStoredEntryStatus(s), s >= 1 && s <= 10 && s != 9);
    EXPECT_EQ(IsDeletedStatus(s), s == 9);
    EXPECT_EQ(IsOccupiedStatus(s), s >= 1 && s <= 12);
  }
}

TEST(RecordNumberOf, RoundsAndRefusesNumbersNoRecordHas) {
  EXPECT_EQ(RecordNumberOf(1), 1u);
  EXPECT_EQ(RecordNumberOf(0.7), 1u);
  EXPECT_EQ(RecordNumberOf(2.5), 2u);  // ties to even
  EXPECT_EQ(RecordNumberOf(16777216), 16777216u);
  // 0.5 ties to the even 0. 16777217 must be a double here: as a float it would round to 16777216
  // and be accepted.
  for (double bad : {0.5, 0.0, -3.0, 16777217.0, 1e30, std::nan("")}) {
    try {
      RecordNumberOf(bad);
      // Notes the number that was let through and goes on with the rest; FAIL would leave the
      // test.
      ADD_FAILURE() << bad;
    } catch (const platform::DosError& e) {
      EXPECT_EQ(e.number, kErrBadRecordNumber);
    }
  }
}

}  // namespace
}  // namespace catalogue
