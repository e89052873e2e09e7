#include "catalogue/startup/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "catalogue/console/page_test_support.h"
#include "catalogue/console/screen_text.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "catalogue/testing/catalogue_fixture.h"

namespace catalogue {
namespace {

// The test catalogue, its keys typed ahead.
struct Program : CatalogueFixture {

  // Starts the program, then types the keys at the main menu and runs until
  // the script runs out of keys or the program ends; returns the Next it
  // ended on (the main menu when the keys ran out).
  Next Start(std::initializer_list<std::string_view> keys) {
    ShowBanner(cat);
    EXPECT_EQ(StartupPass(cat, StartupFrom::kBeginning), Next::Screen(Step::kMainMenu));
    return Continue(keys);
  }
  Next Continue(std::initializer_list<std::string_view> keys) {
    term.Type(keys);
    try {
      return RunScreens(cat, Next::Screen(Step::kMainMenu));
    } catch (const platform::ScriptExhausted&) {
      return Next::Screen(Step::kMainMenu);
    }
  }
};

struct MenuFixture : ::testing::Test, Program {};

TEST_F(MenuFixture, FirstStartDrawsTheMenu) {
  term.SetIdlePollLimit(5);
  Start({});
  const char* expected =
      "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ A R M O T H E K ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓\n"
      "\n\n\n"
      "                            <1> Make New Entries\n"
      "\n"
      "                            <2> Edit An Existing Entry\n"
      "\n"
      "                            <3> Search / Printed Reports\n"
      "\n"
      "                            <4> Catalog Utilities\n"
      "\n"
      "                            <5> File Name [ GUNS       ]\n"
      "\n"
      "                            <6> Level [ COLLECTOR    ]\n"
      "\n\n"
      "                             Select a function:\n"
      "\n\n\n\n\n\n"
      " F1 - TOGGLE COLOR               INDEX [ OFF ]                       F10 - DOS\n";
  EXPECT_TRUE(console::SamePage(console::VisiblePageText(cat.screen), expected));
  // Item 1 is highlighted: reverse colours, 0 on 7.
  EXPECT_EQ(console::VisibleCell(cat.screen, 5, 30).fg, 0);
  EXPECT_EQ(console::VisibleCell(cat.screen, 5, 30).bg, 7);
  EXPECT_EQ(console::VisibleCell(cat.screen, 7, 30).fg, 7);
  EXPECT_EQ(console::VisibleCell(cat.screen, 25, 2).bg, 7);
  EXPECT_EQ(cat.screen.CursorRow(), 18);
  EXPECT_EQ(cat.screen.CursorCol(), 48);
  // The catalogue's files exist now, and the settings file was written
  // with the hand-over marker 0.
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNS.DAT"));
  EXPECT_TRUE(std::filesystem::exists(dir / "GUNS.MDR"));
  EXPECT_FALSE(std::filesystem::exists(dir / "GUNS.DA2"));
  EXPECT_EQ(FileBytes("GUNCAT.KSV").size(), 44u);
}

TEST_F(MenuFixture, HighlightWrapsBothWays) {
  Start({"Up"});
  EXPECT_EQ(cat.session.highlight, 6);
  EXPECT_EQ(console::VisibleCell(cat.screen, 15, 30).bg, 7);
  EXPECT_EQ(console::VisibleCell(cat.screen, 5, 30).bg, 0);
  Continue({"Down", "Down"});
  // The menu was drawn afresh (highlight 1), then moved down twice.
  EXPECT_EQ(cat.session.highlight, 3);
}

TEST_F(MenuFixture, OtherCharacterIsShownAndErased) {
  term.SetIdlePollLimit(5);
  Start({"7"});
  EXPECT_EQ(Row(18), "                             Select a function:");
}

TEST(MainMenu, EscAndF10EndOnThePlainScreen) {
  for (const char* key : {"Esc", "F10"}) {
    Program p;
    Next end = p.Start({key});
    EXPECT_EQ(end, Next::End()) << key;
    EXPECT_EQ(p.cat.screen.VisiblePage(), 0);
    EXPECT_EQ(p.Row(1), "A R M O T H E K   Finished");
    EXPECT_EQ(p.Row(2), "");
    EXPECT_FALSE(p.cat.files.data().is_open());
  }
}

TEST(MainMenu, ColourToggleStoresTheOtherScheme) {
  struct Case {
    std::int16_t fore, back;       // stored before F1
    std::uint8_t want_fore, want_back;
  } cases[] = {
      {0, 0, 15, 1},   // a new installation shows 7 on 0, so F1 gives 15 on 1
      {7, 0, 15, 1},
      {15, 1, 7, 0},
      {12, 4, 7, 0},   // any scheme but text colour 7 gives 7 on 0
  };
  for (const Case& c : cases) {
    Program p;
    std::vector<std::uint8_t> rec(22, 0);
    rec[0] = static_cast<std::uint8_t>(c.fore);
    rec[2] = static_cast<std::uint8_t>(c.back);
    std::memcpy(&rec[4], "GUNS.DAT      ", 14);
    std::ofstream(p.dir / "GUNCAT.KSV", std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.data()), 22);
    p.Start({"F1"});
    std::vector<std::uint8_t> stored = p.FileBytes("GUNCAT.KSV");
    EXPECT_EQ(stored[0], c.want_fore);
    EXPECT_EQ(stored[2], c.want_back);
    EXPECT_EQ(p.cat.screen.ForeColor(), c.want_fore);
    EXPECT_EQ(console::VisibleCell(p.cat.screen, 7, 30).bg, c.want_back);
    // The pass after F1 starts at the settings step: no loading message.
    EXPECT_EQ(p.Row(1).substr(0, 9), "▓▓▓");
  }
}

TEST_F(MenuFixture, SinglePageShowsItsMarks) {
  Start({"F6"});
  EXPECT_TRUE(cat.display.single_page);
  EXPECT_EQ(Row(1).substr(0, 9), "▓░▓");
  EXPECT_EQ(console::VisibleCell(cat.screen, 1, 78).ch, 176);
  Continue({"F6"});
  EXPECT_FALSE(cat.display.single_page);
  EXPECT_EQ(console::VisibleCell(cat.screen, 1, 2).ch, 178);
}

TEST_F(MenuFixture, DisplayWithOnePageContinuesInSinglePageMode) {
  term.SetDisplayPages(1);
  term.SetIdlePollLimit(5);
  ShowBanner(cat);
  EXPECT_THROW(RunScreens(cat, Next::Startup(StartupFrom::kBeginning)), platform::ScriptExhausted);
  EXPECT_TRUE(cat.display.single_page);
  EXPECT_EQ(console::VisibleCell(cat.screen, 1, 2).ch, 176);
  EXPECT_EQ(Row(5), "                            <1> Make New Entries");
}

TEST_F(MenuFixture, UtilitiesMarksTheHandOver) {
  Next end = Start({"4"});
  EXPECT_EQ(end, Next::HandOver());
  EXPECT_EQ(Row(18).substr(47), " FUNCTION LOADING");
  EXPECT_EQ(Row(20).substr(47), " LOADING CATALOG UTILITIES");
  std::vector<std::uint8_t> stored = FileBytes("GUNCAT.KSV");
  EXPECT_EQ(stored[22 + 18], kHandOverMarker);
  EXPECT_FALSE(cat.files.data().is_open());
}

// GUNCAT.KSV is shared: another program in the folder may have named its own
// catalogue there. The hand-over and the settings pass after F1 must go on
// with the catalogue this program holds.
TEST_F(MenuFixture, HandOverAndColorsKeepTheHeldCatalogue) {
  for (const char* key : {"4", "F1"}) {
    SCOPED_TRACE(key);
    Start({});
    WriteDataFileName(cat.files, "ARMS.DAT");
    Continue({key});
    cat.files.OpenSettings();
    EXPECT_EQ(ReadSettings(cat.files).data_file_name, "GUNS.DAT");
    EXPECT_EQ(cat.files.names.data, "GUNS.DAT");
  }
}

TEST_F(MenuFixture, LaterPassesSayLoadingNewSettings) {
  term.SetIdlePollLimit(5);
  Start({});
  // The message stands on page 1 until the menu clears it. (The two keys
  // are the ones the pass discards.)
  term.Type({"x", "x"});
  StartupPass(cat, StartupFrom::kBeginning);
  EXPECT_EQ(Row(1), " - LOADING NEW SETTINGS -");
  // The settings step alone (after F1) writes nothing.
  cat.screen.ClearPage();
  term.Type({"x"});
  StartupPass(cat, StartupFrom::kSettings);
  EXPECT_EQ(Row(1), "");
}

}  // namespace
}  // namespace catalogue
