#include "catalogue/startup/catalogue_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

TEST(CatalogueNameCheck, AcceptsAndRefuses) {
  struct Case {
    const char* entry;
    bool valid;
  } cases[] = {
      {"GUNS", true},
      {"ABCDEFGH", true},      // 8 without a drive
      {"ABCDEFGHI", false},    // 9
      {"A:ARMS", true},
      {"A:ABCDEFGH", true},    // 10 with a drive
      {"A:ABCDEFGHI", false},  // 11
      {"AB:CDEFGH", false},    // a ":" elsewhere is no drive: 9 is too long
      {"GUNS0", true},
      {"GUNS2", false},
      {"GUNS9", false},
      {"1GUNS", false},
      {"GUNS.DAT", false},
      {"GUNS.", false},
      {"SUB\\ARMS", true},     // a folder, as DOS allowed it
      {"\x90LAN", false},      // É: code 128 or more
      {"ARM\x80", false},      // Ç, exactly 128
      {" ARMS", false},        // begins below "0": read back as no name
      {"-ARMS", false},
      {"A: ARMS", true},       // only the first character is tested so
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidCatalogueName(c.entry), c.valid) << c.entry;
  }
}

struct CatalogueNameScreen : ::testing::Test, TestProgram {
  CatalogueNameScreen() { StartToMenu(); }

  // The data file name field of settings record 1.
  std::string StoredName() {
    std::vector<std::uint8_t> b = FileBytes("GUNCAT.KSV");
    b.resize(22);
    return std::string(b.begin() + 4, b.begin() + 18);
  }
};

TEST_F(CatalogueNameScreen, InvalidNameAsksAgainBelowTheMessage) {
  EXPECT_EQ(RunWith({"5", "GUNS2", "Enter", "ABCDEFGHI", "Enter"}), std::nullopt);
  const char* expected =
      "Current Filename: GUNS\n"
      "\n"
      "Enter drive and file name to use: GUNS2\n"
      "\n"
      "SAVING NEW NAME... LENGTH  5  VERIFY GUNS2\n"
      "INVALID FILENAME. ENTER ANOTHER FILENAME.\n"
      "\n"
      "Current Filename: GUNS\n"
      "\n"
      "Enter drive and file name to use: ABCDEFGHI\n"
      "\n"
      "SAVING NEW NAME...\n"
      "INVALID FILENAME. ENTER ANOTHER FILENAME.\n"
      "\n"
      "Current Filename: GUNS\n"
      "\n"
      "Enter drive and file name to use:\n"
      "\n\n\n\n\n\n\n\n";
  EXPECT_TRUE(console::SamePage(Page(), expected));
  EXPECT_EQ(StoredName(), std::string(14, '\0'));  // as a new installation left it
}

TEST_F(CatalogueNameScreen, EscAndF10StoreNothing) {
  for (const char* key : {"Esc", "F10"}) {
    EXPECT_EQ(RunWith({"5", "ARMS", key}), std::nullopt) << key;
    EXPECT_EQ(Row(13), "                            <5> File Name [ GUNS       ]") << key;
    EXPECT_EQ(cat.screen.CursorRow(), 18) << key;  // the menu waits; F10's Enter is gone
    EXPECT_EQ(StoredName(), std::string(14, '\0')) << key;
  }
}

TEST_F(CatalogueNameScreen, DriveNameOpensTheNewCatalogueEmpty) {
  platform::TestFolder drive_a;
  drives['A'] = drive_a.path();
  // The current catalogue is at the ADVANCED level; the new one starts at
  // COLLECTOR with no entries.
  RunWith({"6", "F3"});
  ASSERT_EQ(Row(15), "                            <6> Level [ ADVANCED     ]");

  RunWith({"5", "A:ARMS", "Enter"});
  EXPECT_EQ(StoredName(), "A:ARMS.DAT    ");
  EXPECT_EQ(Row(13), "                            <5> File Name [ A:ARMS     ]");
  EXPECT_EQ(Row(15), "                            <6> Level [ COLLECTOR    ]");
  EXPECT_TRUE(std::filesystem::exists(drive_a / "ARMS.DAT"));
  EXPECT_TRUE(std::filesystem::exists(drive_a / "ARMS.MDR"));
  EXPECT_FALSE(std::filesystem::exists(drive_a / "ARMS.DA2"));
  EXPECT_EQ(cat.state.entry_total, 0);
}

TEST_F(CatalogueNameScreen, EnterAloneStandsForGuns) {
  RunWith({"5", "ARMS", "Enter"});
  ASSERT_EQ(StoredName(), "ARMS.DAT      ");
  RunWith({"5", "Enter"});
  EXPECT_EQ(StoredName(), "GUNS.DAT      ");
  EXPECT_EQ(Row(13), "                            <5> File Name [ GUNS       ]");
}

// A name DOS refuses passes the screen's own check and is stored as typed;
// opening the catalogue then fails as a bad file name (64), and the error
// handler leads back to this screen. No file of that name is made.
TEST(CatalogueNameRefusedByDos, IsError64AndTheNameScreenWithNoFileMade) {
  const std::vector<std::string> names = {"A*B", "AB?", "A\"B", "A<B", "A>B", "A|B", "A+B",
                                          "A=B", "A;B", "A,B", "A[B", "A]B", "AR MS", "A:B:C",
                                          "AB:C"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TestProgram p;
    platform::TestFolder drive_a;
    p.drives['A'] = drive_a.path();
    p.StartToMenu();
    const auto files = [&p] { return std::distance(std::filesystem::directory_iterator(p.dir.path()), {}); };
    const auto files_before = files();
    std::string at_error;
    p.keys.Type({"5", name, "Enter"});
    p.keys.Then([&] { at_error = p.Page(); });
    EXPECT_EQ(p.RunWith({"x"}), std::nullopt);
    EXPECT_NE(at_error.find("\nERROR CODE:  64\n"), std::string::npos) << at_error;
    EXPECT_NE(at_error.find("\nTHE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST.\n"), std::string::npos);
    EXPECT_EQ(p.Row(1), "Current Filename: " + name);
    EXPECT_EQ(files(), files_before);
    EXPECT_TRUE(std::filesystem::is_empty(drive_a.path()));
  }
}

TEST_F(CatalogueNameScreen, NameChangeKeepsTheRestOfTheSettingsRecord) {
  // Bytes this program does not use hold what another program stored.
  std::vector<std::uint8_t> before = FileBytes("GUNCAT.KSV");
  before[18] = 0x5a;
  before[19] = 0xa5;
  before[20] = 0x11;
  before[21] = 0x22;
  before[0] = 15;
  before[2] = 1;
  std::ofstream(dir / "GUNCAT.KSV", std::ios::binary)
      .write(reinterpret_cast<const char*>(before.data()),
             static_cast<std::streamsize>(before.size()));
  RunWith({"5", "ARMS", "Enter"});
  std::vector<std::uint8_t> after = FileBytes("GUNCAT.KSV");
  for (std::size_t i = 0; i < 22; ++i) {
    if (i >= 4 && i < 18) continue;
    EXPECT_EQ(after[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(StoredName(), "ARMS.DAT      ");
}

}  // namespace
}  // namespace catalogue
