/*
 * Checks the settings reader and writers against file bytes laid out by hand. Record1 and Record2
 * build the two records without the program's own encoding functions, and Join puts them together
 * as GUNCAT.KSV. Reading tests store such a file, call ReadSettings and compare the values;
 * writing tests compare the whole file, so that a changed byte outside the written fields shows.
 * Reading also writes, since it resets the marker in record 2, and the expected bytes allow for
 * that.
 */
#include "catalogue/files/settings_file.h"

#include <gtest/gtest.h>

#include "catalogue/files/file_test_support.h"

namespace catalogue {
namespace {

// Record 1 of the settings file: colours and a 14-byte name.
ByteVector Record1(std::int16_t fore, std::int16_t back, const std::string& name) {
  ByteVector r(kSettingsRecordLength, 0);
  r[0] = static_cast<std::uint8_t>(fore);
  // Integers are stored low byte first. The cast to unsigned before the shift takes the plain
  // bits, so -1 becomes the bytes 255 and 255, and 15 becomes 15 and 0.
  r[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(fore) >> 8);
  r[2] = static_cast<std::uint8_t>(back);
  r[3] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(back) >> 8);
  // A shorter name is padded with spaces and a longer one cut at 14. Bytes 18 to 21 stay zero.
  for (std::size_t i = 0; i < 14; ++i) r[4 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
  return r;
}

// Only the low byte of the marker is stored and byte 19 stays zero, so a marker given here must
// lie between 0 and 255.
ByteVector Record2(std::int16_t index_switch, std::int16_t marker) {
  ByteVector r(kSettingsRecordLength, 0);
  r[0] = static_cast<std::uint8_t>(index_switch);
  r[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(index_switch) >> 8);
  r[18] = static_cast<std::uint8_t>(marker);
  return r;
}

ByteVector Join(ByteVector a, const ByteVector& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `stored` is the whole file, which may be empty or end early. The colours are those expected
// after correction, not the stored ones.
struct Case {
  const char* what;
  ByteVector stored;
  int fore, back;
  const char* name;
  bool index_use;
};

TEST(SettingsFile, StoredBytesGiveValuesWithTheirCorrections) {
  // Colours are compared by their low four bits. 17 on 1 shows 1 on 1, so the foreground becomes 7
  // and the background stays. 7 on 23 shows 7 on 7, which a foreground of 7 does not cure, so the
  // background becomes 0. 28 on 14 shows 12 on 14 and is kept. Bytes missing from a short file
  // count as zero, which gives the default name and indexes off.
  const Case cases[] = {
      {"empty file", {}, 7, 0, "GUNS.DAT", false},
      {"all set", Join(Record1(15, 1, "B:ARMS.DAT"), Record2(1, 0)), 15, 1, "B:ARMS.DAT", true},
      {"foreground 0", Join(Record1(0, 1, "A.DAT"), Record2(0, 0)), 7, 1, "A.DAT", false},
      {"foreground 31", Record1(31, 1, "A.DAT"), 7, 1, "A.DAT", false},
      {"foreground 30", Record1(30, 1, "A.DAT"), 30, 1, "A.DAT", false},
      {"equal pair", Record1(4, 4, "A.DAT"), 7, 4, "A.DAT", false},
      {"background 31", Record1(12, 31, "A.DAT"), 12, 0, "A.DAT", false},
      {"background -1", Record1(12, -1, "A.DAT"), 12, 0, "A.DAT", false},
      {"7 on 7 stays readable", Record1(7, 7, "A.DAT"), 7, 0, "A.DAT", false},
      {"31 on 7 stays readable", Record1(31, 7, "A.DAT"), 7, 0, "A.DAT", false},
      {"16 (blinking 0) on 0 stays readable", Record1(16, 0, "A.DAT"), 7, 0, "A.DAT", false},
      {"17 on 1 stays readable", Record1(17, 1, "A.DAT"), 7, 1, "A.DAT", false},
      {"23 on 7 stays readable", Record1(23, 7, "A.DAT"), 7, 0, "A.DAT", false},
      {"7 on 23 (shown as 7) stays readable", Record1(7, 23, "A.DAT"), 7, 0, "A.DAT", false},
      {"30 on 14 stays readable", Record1(30, 14, "A.DAT"), 7, 14, "A.DAT", false},
      {"28 on 14 is two colours", Record1(28, 14, "A.DAT"), 28, 14, "A.DAT", false},
      {"name starts with a space", Record1(7, 0, " GUNS.DAT"), 7, 0, "GUNS.DAT", false},
      {"name starts with a dot", Record1(7, 0, ".DAT"), 7, 0, "GUNS.DAT", false},
      {"name starts with '/' (47)", Record1(7, 0, "/X.DAT"), 7, 0, "GUNS.DAT", false},
      {"name starts with '0' (48)", Record1(7, 0, "0X.DAT"), 7, 0, "0X.DAT", false},
      {"full 14 characters", Record1(7, 0, "A:ABCDEFGH.DAT"), 7, 0, "A:ABCDEFGH.DAT", false},
      {"index switch 2 is off", Join(Record1(7, 0, "A.DAT"), Record2(2, 0)), 7, 0, "A.DAT", false},
      {"index switch -1 is off", Join(Record1(7, 0, "A.DAT"), Record2(-1, 0)), 7, 0, "A.DAT", false},
      {"short file: colours only", ByteVector{15, 0, 1, 0}, 15, 1, "GUNS.DAT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A catalogue for each case, because ReadSettings writes record 2 back and would leave its
    // file to the next case.
    TestCatalogue cat;
    cat.Store("GUNCAT.KSV", c.stored);
    Settings s = ReadSettings(cat.files);
    EXPECT_EQ(s.colors.fore, c.fore);
    EXPECT_EQ(s.colors.back, c.back);
    EXPECT_EQ(s.data_file_name, c.name);
    EXPECT_EQ(s.index_use, c.index_use);
    EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kSettings);
  }
}

TEST(SettingsFile, MissingFileIsCreatedAndCorrectionsAreNotStored) {
  TestCatalogue cat;
  Settings s = ReadSettings(cat.files);
  EXPECT_EQ(s.colors.fore, 7);
  // The stored pair keeps the 0 that was read while the pair in force is 7. Had the correction
  // been written, the first byte of the file would be 7 as well.
  EXPECT_EQ(s.stored_colors.fore, 0);
  // Only the hand-over reset was written: record 2, so record 1 reads zero.
  EXPECT_EQ(cat.Load("GUNCAT.KSV"), ByteVector(2 * kSettingsRecordLength, 0));
}

TEST(SettingsFile, ReadingResetsTheMarkerAndKeepsEveryOtherByte) {
  TestCatalogue cat;
  // The marker starts at 77 so that its reset to 0 can be seen.
  ByteVector rec2 = Record2(1, 77);
  rec2[2] = 0xAB;   // unused fields hold what another program stored
  rec2[21] = 0xCD;
  ByteVector rec1 = Record1(12, 4, "GUNS.DAT");
  // Offset 18 is the marker in record 2 only. The same offset in record 1 must keep its value,
  // which shows that the reset goes to the right record.
  rec1[18] = 0x11;
  cat.Store("GUNCAT.KSV", Join(rec1, rec2));
  ReadSettings(cat.files);
  rec2[18] = 0;
  EXPECT_EQ(cat.Load("GUNCAT.KSV"), Join(rec1, rec2));
}

TEST(SettingsFile, WritersChangeOnlyTheirFields) {
  TestCatalogue cat;
  ByteVector rec1 = Record1(12, 4, "GUNS.DAT");
  rec1[19] = 0x5A;
  ByteVector rec2 = Record2(1, 0);
  rec2[4] = 0x33;
  cat.Store("GUNCAT.KSV", Join(rec1, rec2));

  // No ReadSettings comes first: each writer opens the settings file itself if need be. The first
  // two both rewrite record 1, so the name must not undo the colours.
  WriteColors(cat.files, {15, 1});
  WriteDataFileName(cat.files, "A:ARMS.DAT");
  WriteHandOverMarker(cat.files, kHandOverMarker);

  ByteVector want1 = Record1(15, 1, "A:ARMS.DAT");
  want1[19] = 0x5A;
  // Starts from the stored record, so the index switch and the byte at 4 are expected unchanged
  // beside the new marker.
  ByteVector want2 = rec2;
  want2[18] = static_cast<std::uint8_t>(kHandOverMarker);
  EXPECT_EQ(cat.Load("GUNCAT.KSV"), Join(want1, want2));

  // A name longer than the field is cut to 14 bytes.
  WriteDataFileName(cat.files, "A:ABCDEFGHIJ.DAT");
  // The name has 16 characters and loses its last two. ReadSettings also sets the marker back to
  // 0, so this check has to come after the comparison of the bytes above.
  EXPECT_EQ(ReadSettings(cat.files).data_file_name, "A:ABCDEFGHIJ.D");
}

}  // namespace
}  // namespace catalogue
