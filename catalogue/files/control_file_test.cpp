/*
 * Checks what reading a control file yields from stored bytes and what the writers leave behind.
 * The helpers build 14-byte records and join them into a file image, which a test stores as
 * GUNS.MDR in a TestCatalogue. The reading tests then compare the result of ReadControl with
 * expected numbers and labels, while the writing tests load the file again and compare its bytes.
 * Expected bytes are mostly spelled out by hand, so a mistake shared by encoder and decoder would
 * still show.
 */
#include "catalogue/files/control_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/file_test_support.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// A control file from its records by number; missing ones are zero bytes.
ByteVector ControlFileOf(const std::map<std::size_t, ByteVector>& records) {
  // The map is ordered by key, so its last key is the highest record number and sets the file's
  // length. Gaps below it read as zero bytes, while records above it lie past the end of the file.
  std::size_t last = records.empty() ? 0 : records.rbegin()->first;
  ByteVector file(last * kControlRecordLength, 0);
  for (const auto& [n, rec] : records) {
    for (std::size_t i = 0; i < rec.size() && i < kControlRecordLength; ++i) {
      // Record numbers start at 1, so record 7 begins at byte 84. A record shorter than 14 bytes
      // keeps zeros in its remaining bytes.
      file[(n - 1) * kControlRecordLength + i] = rec[i];
    }
  }
  return file;
}

// Layout A: an integer, 8 bytes, 4 bytes.
ByteVector LayoutA(std::int16_t integer, ByteVector middle, ByteVector last = {' ', ' ', ' ', ' '}) {
  ByteVector r(kControlRecordLength, ' ');
  PutInteger(std::span(r).subspan(0, 2), integer);
  // The copy is not bounded by the field: middle must be 8 bytes to fill offsets 2 to 9 exactly,
  // and last must be at most 4.
  std::copy(middle.begin(), middle.end(), r.begin() + 2);
  std::copy(last.begin(), last.end(), r.begin() + 10);
  return r;
}

ByteVector MbfDouble(double v) {
  // The result is dereferenced unchecked, so v must be a value the encoding can hold.
  auto b = *EncodeMbfDouble(v);
  return ByteVector(b.begin(), b.end());
}

ByteVector SingleAndSpaces(ByteVector single) {
  single.insert(single.end(), 4, ' ');
  return single;
}

TEST(ControlFile, LevelNamesFollowTheCodeRanges) {
  // The codes stand on both sides of each boundary (1 and 2, 3 and 4, 5 and 6), with the extremes
  // of a 16-bit integer at the ends.
  const std::pair<int, const char*> cases[] = {
      {-32768, "COLLECTOR"}, {-1, "COLLECTOR"}, {0, "COLLECTOR"}, {1, "COLLECTOR"},
      {2, "ADVANCED"},       {3, "ADVANCED"},   {4, "LICENSED"},  {5, "LICENSED"},
      {6, "NOT SET"},        {7, "NOT SET"},    {32767, "NOT SET"},
  };
  for (auto [code, name] : cases) EXPECT_EQ(LevelName(code), name) << code;
  EXPECT_FALSE(UsesDetailFile(2));
  EXPECT_TRUE(UsesDetailFile(3));
  EXPECT_FALSE(UsesAcquisitionFile(4));
  EXPECT_TRUE(UsesAcquisitionFile(6));
}

struct NumberCase {
  const char* what;
  std::map<std::size_t, ByteVector> records;
  std::int16_t level_code;
  double entry_count;
  float chain_tail;
};

TEST(ControlFile, StoredNumbersGiveValuesWithTheirCorrections) {
  const ByteVector kZero8(8, 0);
  // The byte strings are MBF numbers, low byte first. For 60 84 at the end, the forced top bit
  // makes the mantissa E0 hex, 0.875, and the exponent 132 - 128 = 4 gives 0.875 * 16 = 14. A
  // count of 2^24 reads as 0 because the entry after it would have no valid number, whereas a tail
  // of 2^24 is itself an entry number and stays.
  const NumberCase cases[] = {
      {"empty file", {}, 0, 0, 1},
      {"level 5, 14 entries, tail 14",
       {{1, LayoutA(5, Bytes("\0\0\0\0\0\0\x60\x84"))},
        {5, LayoutA(0, SingleAndSpaces(Bytes("\0\0\x60\x84")))}},
       5, 14, 14},
      {"negative level code", {{1, LayoutA(-3, kZero8)}}, -3, 0, 1},
      {"tail 0.5 is 1", {{5, LayoutA(0, SingleAndSpaces(Bytes("\0\0\0\x80")))}}, 0, 0, 1},
      {"tail 0.7 stays", {{5, LayoutA(0, SingleAndSpaces(Bytes("\x33\x33\x33\x80")))}}, 0, 0, 0.7f},
      {"negative tail is 1", {{5, LayoutA(0, SingleAndSpaces(Bytes("\0\0\x80\x81")))}}, 0, 0, 1},
      {"tail past the last entry number is 1",
       {{5, LayoutA(0, SingleAndSpaces(Bytes("\xFF\xFF\x7F\xFF")))}}, 0, 0, 1},
      {"tail 2^24 stays", {{5, LayoutA(0, SingleAndSpaces(Bytes("\0\0\0\x99")))}}, 0, 0, 16777216},
      {"negative count is 0", {{1, LayoutA(1, MbfDouble(-5))}}, 1, 0, 1},
      {"huge count is 0", {{1, LayoutA(1, Bytes("\xFF\xFF\xFF\xFF\xFF\xFF\x7F\xFF"))}}, 1, 0, 1},
      {"count 2^24 - 1 stays", {{1, LayoutA(1, MbfDouble(16777215))}}, 1, 16777215, 1},
      {"count 2^24 is 0", {{1, LayoutA(1, MbfDouble(16777216))}}, 1, 0, 1},
      {"a fraction is dropped", {{1, LayoutA(1, MbfDouble(5.5))}}, 1, 5, 1},
      {"below 1 is 0", {{1, LayoutA(1, MbfDouble(0.75))}}, 1, 0, 1},
      {"short file: level only", {{1, ByteVector{3, 0, 0}}}, 3, 0, 1},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestCatalogue cat;
    ByteVector file = ControlFileOf(c.records);
    // ControlFileOf fills record 1 up to 14 bytes, so the file is cut here to end inside the
    // record. The choice hangs on the case's description beginning with "short".
    if (std::string(c.what).starts_with("short")) file.resize(3);
    cat.Store("GUNS.MDR", file);
    ControlData d = ReadControl(cat.files);
    EXPECT_EQ(d.level_code, c.level_code);
    EXPECT_EQ(d.entry_count, c.entry_count);
    EXPECT_EQ(d.chain_tail, c.chain_tail);
    // No case stores a label record, so the label bytes are zero or past the end and each label
    // takes its default.
    EXPECT_EQ(d.labels, DefaultFieldLabels());
    EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kControl);
  }
}

TEST(ControlFile, LabelsTakeTheirWidthOrTheDefaultBelowCode32) {
  auto text14 = [](const char* s) {
    ByteVector r(kControlRecordLength, ' ');
    for (std::size_t i = 0; s[i] != 0 && i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(s[i]);
    return r;
  };
  ByteVector unset = text14("\x1F" "IGNORED");
  TestCatalogue cat;
  cat.Store("GUNS.MDR", ControlFileOf({
                            {2, LayoutA(0, ByteVector(8, 0), Bytes("WHAT"))},
                            {3, LayoutA(0, Bytes(" REMARK "))},
                            {7, text14("BORE DIAMETER+X")},  // cut to 13
                            {8, unset},                      // first byte 31: default
                            {9, text14("CHOKE BORE")},       // cut to 5
                            {10, text14("")},                // all spaces: kept
                            {11, text14("OPTICS")},
                            // 12 missing: zero bytes give the default
                            {13, text14("REMARKS1")},
                            {14, text14("\xB0NOTE")},
                            {15, text14("NOTES")},
                        }));
  // Record 7 lands at index 1 and record 15 at index 9. The label starting with B0 hex is kept
  // because the first byte is compared unsigned; as a signed char it would fall below 32.
  FieldLabels want = {"WHAT",       "BORE DIAMETER", "BARREL LENGTH", "CHOKE",   "          ",
                      "OPTICS    ", "SIGHT MFGR",    "REMARKS",       "\xB0NOTE  ", "NOTES  ",
                      " REMARK "};
  EXPECT_EQ(ReadControl(cat.files).labels, want);

  // A label record whose first byte is a space is stored text, even all spaces.
  TestCatalogue spaces;
  // The zero bytes ahead of label 1 do not make it unset: the test looks at the first byte of the
  // label's own field, offset 10 in record 2 and offset 2 in record 3.
  spaces.Store("GUNS.MDR", ControlFileOf({{2, LayoutA(0, ByteVector(8, 0), Bytes("    "))},
                                          {3, LayoutA(0, ByteVector(8, ' '))}}));
  EXPECT_EQ(ReadControl(spaces.files).labels[0], "    ");
  EXPECT_EQ(ReadControl(spaces.files).labels[10], "        ");
}

TEST(ControlFile, WritersChangeOnlyTheirFields) {
  TestCatalogue cat;
  // The bytes around the written fields get distinctive values, so that a writer touching them
  // would show in the comparison.
  ByteVector rec1 = LayoutA(3, MbfDouble(10), Bytes("\x01\x02\x03\x04"));
  ByteVector rec5 = LayoutA(0x1234, SingleAndSpaces(Bytes("\0\0\x20\x84")), Bytes("ABCD"));
  ByteVector label = Bytes("CALIBRE       ");
  cat.Store("GUNS.MDR", ControlFileOf({{1, rec1}, {5, rec5}, {7, label}}));
  cat.files.OpenAcquisitionFile();  // the writers take the channel themselves

  WriteLevelCode(cat.files, LevelLicensed);
  WriteEntryCount(cat.files, 14);
  WriteChainTail(cat.files, 14);

  ByteVector file = cat.Load("GUNS.MDR");
  // Two writers changed this record in turn, so the match also shows that the count's write kept
  // the new level code.
  EXPECT_EQ(RecordOf(file, kControlRecordLength, 1),
            LayoutA(5, Bytes("\0\0\0\0\0\0\x60\x84"), Bytes("\x01\x02\x03\x04")));
  EXPECT_EQ(RecordOf(file, kControlRecordLength, 5),
            LayoutA(0x1234, Bytes("\0\0\x60\x84    "), Bytes("ABCD")));
  EXPECT_EQ(RecordOf(file, kControlRecordLength, 7), label);
  EXPECT_EQ(file.size(), 7 * kControlRecordLength);
  EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kControl);
}

TEST(ControlFile, WritersRefuseNumbersNoEntryCanHave) {
  TestCatalogue cat;
  ByteVector before = ControlFileOf({{1, LayoutA(1, MbfDouble(3))}, {5, LayoutA(1, MbfDouble(0))}});
  cat.Store("GUNS.MDR", before);
  // Gives the DosError's number, or 0 when the call returns normally, so a value wrongly accepted
  // fails the comparison.
  auto number_of = [](auto&& call) {
    try {
      call();
    } catch (const platform::DosError& e) {
      return e.number;
    }
    return 0;
  };
  for (double count : {-1.0, 2.5, 16777217.0, std::nan("")}) {
    EXPECT_EQ(number_of([&] { WriteEntryCount(cat.files, count); }), kErrBadRecordNumber) << count;
  }
  // 16777218 is the next float after 2^24; 16777217 has no float of its own and would round to the
  // accepted 16777216.
  for (float tail : {0.0f, 0.4f, 16777218.0f, -1.0f}) {
    EXPECT_EQ(number_of([&] { WriteChainTail(cat.files, tail); }), kErrBadRecordNumber) << tail;
  }
  EXPECT_EQ(cat.Load("GUNS.MDR"), before);
  // The edges are accepted.
  WriteEntryCount(cat.files, 0);
  // The writer accepts 2^24 although ReadControl would read that count back as 0.
  WriteEntryCount(cat.files, 16777216);
  WriteChainTail(cat.files, 16777216);
}

}  // namespace
}  // namespace catalogue
