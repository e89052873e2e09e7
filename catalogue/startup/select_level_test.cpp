/*
 * Runs the level screen inside the whole program, from the main menu's item 6 to the menu drawn
 * again, over real files in a test folder. Two helpers read and plant the first control record as
 * raw bytes, so the stored level is checked apart from the program's own reading code. A planted
 * record has to be there before StartToMenu, whose start-up pass loads the level.
 */
#include "catalogue/startup/select_level.h"

#include <gtest/gtest.h>

#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

// Joins the first two bytes, low byte first: 5 and 0 give level 5.
std::int16_t StoredLevel(const TestProgram& p) {
  std::vector<std::uint8_t> b = p.FileBytes("GUNS.MDR");
  b.resize(14);  // a control file never written reads as zero bytes
  return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

// Replaces the whole control file with one 14-byte record: the level in bytes 0 and 1, low byte
// first, and zeros elsewhere but for byte 9.
void StoreControlRecord1(TestProgram& p, std::int16_t level, std::uint8_t count_byte) {
  std::vector<std::uint8_t> rec(14, 0);
  rec[0] = static_cast<std::uint8_t>(level & 0xff);
  rec[1] = static_cast<std::uint8_t>(level >> 8);
  rec[9] = count_byte;  // a non-zero exponent byte: some entry count
  std::ofstream(p.dir / "GUNS.MDR", std::ios::binary)
      .write(reinterpret_cast<const char*>(rec.data()), 14);
}

TEST(SelectLevelScreen, IsLaidOutWithTheCurrentLevel) {
  TestProgram p;
  p.StartToMenu();
  // No key follows the 6, so the run stops with the level screen still waiting and its page can be
  // compared.
  EXPECT_EQ(p.RunWith({"6"}), std::nullopt);
  const char* expected =
      "◄ SELECT VERSION ►\n"
      "\n\n\n"
      "Current version is: COLLECTOR\n"
      "\n"
      "F1 - Collector\n"
      "\n"
      "F3 - Advanced\n"
      "\n"
      "F5 - Licensed\n"
      "\n\n\n"
      "Select One:\n"
      "\n\n\n\n\n\n\n\n\n\n";
  EXPECT_TRUE(console::SamePage(p.Page(), expected));
  EXPECT_EQ(p.cat.screen.CursorRow(), 15);
  EXPECT_EQ(p.cat.screen.CursorCol(), 13);
  // The title's marks are in the normal colours, not the mark style.
  EXPECT_EQ(console::VisibleCell(p.cat.screen, 1, 1).fg, 7);
}

TEST(SelectLevelScreen, FunctionKeysStoreTheirLevelKeepingTheCount) {
  struct Case {
    const char* key;
    std::int16_t code;
    const char* menu_row;
  } cases[] = {
      {"F1", 1, "                            <6> Level [ COLLECTOR    ]"},
      {"F3", 3, "                            <6> Level [ ADVANCED     ]"},
      {"F5", 5, "                            <6> Level [ LICENSED     ]"},
  };
  for (const Case& c : cases) {
    TestProgram p;
    // Starting from level 3, F1 and F5 must change the stored code, while F3 must leave it at 3.
    // Byte 9 shows whether storing the level disturbs the rest of the record.
    StoreControlRecord1(p, 3, 0x81);
    p.StartToMenu();
    p.RunWith({"6", c.key});
    EXPECT_EQ(StoredLevel(p), c.code) << c.key;
    EXPECT_EQ(p.FileBytes("GUNS.MDR")[9], 0x81) << c.key;
    EXPECT_EQ(p.Row(15), c.menu_row) << c.key;
  }
}

TEST(SelectLevelScreen, OtherKeyStoresNothingAndReloadsTheSettings) {
  TestProgram p;
  p.StartToMenu();
  // This is the digit 3, not F3, so it counts as another key.
  p.RunWith({"6", "3"});
  EXPECT_EQ(StoredLevel(p), 0);
  // The pass from the settings step writes no loading message.
  EXPECT_EQ(p.Row(1).substr(0, 9), "▓▓▓");
  EXPECT_EQ(p.Row(15), "                            <6> Level [ COLLECTOR    ]");
}

TEST(SelectLevelScreen, UnknownCodeAsksForALevelAndWorksWithAllFiles) {
  TestProgram p;
  // Code 7 lies past the last pair, 4 and 5, so no level name fits it.
  StoreControlRecord1(p, 7, 0);
  p.StartToMenu();
  p.RunWith({});
  EXPECT_EQ(p.Row(15), "                            <6> Level [ NOT SET      ]");
  EXPECT_TRUE(p.cat.files.detail().is_open());
  EXPECT_EQ(p.cat.files.third_holds(), ThirdChannel::kAcquisition);
  p.RunWith({"6"});
  EXPECT_EQ(p.Row(5), "Current version is: THERE IS AN ERROR - SELECT A VERSION.");
}

}  // namespace
}  // namespace catalogue
