#include "catalogue/files/index_names.h"

#include <gtest/gtest.h>

namespace catalogue {
namespace {

TEST(DeriveIndexNames, NamesFromTheDataFileName) {
  struct Case {
    const char* data;
    const char* first;  // the classification index; the others differ in the suffix
  } cases[] = {
      {"GUNS.DAT", "GUNSXX01"},
      {"COLLECTN.DAT", "COLLEC01"},   // eight letters keep their first six
      {"GUNS0.DAT", "GUNS0X01"},      // a 0 is no digit that is refused
      {"B:GUNS.DAT", "B:GUNSXX01"},   // the drive is kept
      {"B:COLLECTN.DAT", "B:COLLEC01"},
      {"A.DAT", "AXXXXX01"},
      {"guns.dat", "gunsXX01"},       // the engine makes names upper case
      {"TOOLONGNAME.DAT", "TOOLON01"},  // more than eight: still a short name
      {"NODOTATALL", "NODOTA01"},
      {"GUNS.DA1", "GUNSXX01"},       // after the dot nothing is looked at
  };
  for (const Case& c : cases) {
    const std::optional<IndexNames> names = DeriveIndexNames(c.data);
    ASSERT_TRUE(names.has_value()) << c.data;
    std::string stem = c.first;
    stem.resize(stem.size() - 2);
    EXPECT_EQ(*names, (IndexNames{stem + "01", stem + "02", stem + "03"})) << c.data;
    // The lock is named from the same stem, so catalogues that share index
    // files share it too.
    EXPECT_EQ(LockFileName(c.data), stem + ".LCK") << c.data;
  }
}

TEST(DeriveIndexNames, DigitsOneToNineBeforeTheDotAreRefused) {
  for (const char* data : {"GUNS1.DAT", "9.DAT", "B:ARMS2.DAT", "G9NS.DAT", "ABCDEFGHIJKLM9"}) {
    EXPECT_FALSE(DeriveIndexNames(data).has_value()) << data;
  }
  // Past the fourteenth character nothing is looked at.
  EXPECT_TRUE(DeriveIndexNames("ABCDEFGHIJKLMN9").has_value());
  // Such a catalogue has no indexes, but its other files are locked.
  EXPECT_EQ(LockFileName("B:ARMS2.DAT"), "B:ARMS2X.LCK");
}

TEST(IndexKey, FirstTenCharactersAsStored) {
  EXPECT_EQ(IndexKey("RIFLE               "), "RIFLE     ");
  EXPECT_EQ(IndexKey("BOLT ACTION             "), "BOLT ACTIO");
  EXPECT_EQ(IndexKey("Pistol"), "Pistol    ");  // case kept, padded
  EXPECT_EQ(IndexKey(""), "          ");
  EXPECT_TRUE(IsBlankKey(IndexKey("")));
  EXPECT_TRUE(IsBlankKey(IndexKey("          X")));  // the 11th character is no part of it
  EXPECT_FALSE(IsBlankKey(IndexKey(" X")));
  EXPECT_FALSE(IsBlankKey(std::string(10, '\0')));  // zero bytes are no spaces
}

TEST(KeyExpression, NamesTheDataFileAndTheField) {
  EXPECT_EQ(KeyExpression("GUNS.DAT", IndexKind::Type), "GUNS.DAT:TYPE");
  EXPECT_EQ(KeyExpression("B:ARMS.DAT", IndexKind::Manufacturer), "B:ARMS.DAT:MANUFACTURER");
  EXPECT_EQ(KeyExpression("GUNS.DAT", IndexKind::Classification), "GUNS.DAT:CLASSIFICATION");
}

TEST(KeyExpression, TellsAnotherCataloguesIndex) {
  struct Case {
    const char* expression;
    const char* data;
    bool another;
  } cases[] = {
      {"GUNS.DAT:TYPE", "GUNS.DAT", false},
      {"guns.dat:type", "GUNS.DAT", false},          // case does not matter
      {"B:ARMS.DAT:MANUFACTURER", "B:ARMS.DAT", false},  // split at the last ":"
      {"COLLECTN.DAT:CLASSIFICATION", "COLLECTS.DAT", true},  // same index names
      {"B:ARMS.DAT:TYPE", "ARMS.DAT", true},         // another drive
      {"ARMS.DAT:TYPE", "B:ARMS.DAT", true},
      {"TYPE", "GUNS.DAT", false},                   // written by another program
      {"", "GUNS.DAT", false},
      {"OTHER.DAT:CALIBER", "GUNS.DAT", false},      // not one of our fields
      {"LEFT(TYPE,10)", "GUNS.DAT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesAnotherDataFile(c.expression, c.data), c.another) << c.expression << " / " << c.data;
  }
}

}  // namespace
}  // namespace catalogue
