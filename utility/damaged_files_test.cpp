// UTILITY on catalogues whose files hold damaged bytes: the check, the
// rebuild, the CSV export, the valuation report, the backup and the restore
// of such a backup each end in a screen that waits for a key, never in a
// crash, a hang or an out-of-range read.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/index_names.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/damaged_bytes.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;
using catalogue::ByteVector;

// Damages a file of records of `length` bytes in one of several ways.
void Damage(std::mt19937& rng, TestCatalogue& cat, const std::string& name, std::size_t length) {
  ByteVector b = cat.Load(name);
  platform::DamageRecords(rng, b, length);
  cat.Store(name, b);
}

// What the user does: each script starts at the menu.
const std::vector<std::vector<std::string_view>> kScripts = {
    {"4", "x", "x", "x"},
    {"1", "x"},
    {"6", "Enter", "x"},
    {"5", "1", "y", "1", "Enter", "x"},
    {"5", "2", "n", "1", "Enter", "x"},
    {"7", "Enter", "x"},
    {"r", "Enter", "1", "y", "x"},
    {"3", "Esc"},
    {"2", "x"},
};

TEST(DamagedFiles, EveryUtilityScreenStaysUsable) {
  std::mt19937 rng(1987);
  const char* const kFiles[] = {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNCAT.KSV",
                                "GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"};
  const std::size_t kLengths[] = {196, 340, 118, 14, 22, 512, 512, 512};
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TestCatalogue cat;
    std::vector<SeedEntry> seeds;
    for (int i = 0; i < 30; ++i) {
      seeds.push_back(Keyed(i % 3 ? "RIFLE" : "PISTOL", i % 2 ? "BOLT" : "LEVER",
                            i % 4 ? "COLT" : "MAUSER"));
    }
    cat.Seed(seeds);
    cat.files.OpenDataFile();
    ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), "GUNS.DAT",
                             catalogue::GatherIndexKeys(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), cat.files.data(), nullptr)),
              catalogue::RebuildResult::kDone);
    catalogue::WriteLevelCode(cat.files, 5);
    cat.files.OpenFilesForLevel(5);
    for (float n = 1; n <= 30; ++n) {
      catalogue::AcquisitionRecord a;
      a.purch_price = std::to_string(static_cast<int>(n) * 10);
      a.current_value = "12.5";
      catalogue::WriteAcquisitionRecord(cat.files, n, a);
    }
    cat.files.CloseAll();
    for (std::size_t f = 0; f < std::size(kFiles); ++f) {
      if (rng() % 3 == 0) Damage(rng, cat, kFiles[f], kLengths[f]);
    }
    for (int run = 0; run < 3; ++run) {
      TestRun r(cat.dos_names);
      r.term.SetIdlePollLimit(5000);
      for (std::string_view k : kScripts[rng() % kScripts.size()]) r.term.Type({k});
      try {
        RunUtility(r.u);
      } catch (const platform::ScriptExhausted&) {
      }
    }
    if (testing::Test::HasFailure()) return;
  }
}

// Keys that the index lacks are quoted on the check screen as stored; line
// ends, bells and the like among them must not move the lines or scroll the
// page.
TEST(DamagedFiles, TheCheckScreenShowsControlBytesInKeysInPlace) {
  TestCatalogue cat;
  std::vector<SeedEntry> seeds;
  for (int i = 0; i < 14; ++i) seeds.push_back(Keyed("\n\r\n\r\n\r\n\a\n\b" + std::to_string(i)));
  cat.Seed(seeds);
  TestRun run(cat.dos_names);
  run.term.Type({"1", "x"});  // rebuild first, so that the index files exist
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  // The entries change after the rebuild: the index holds the old keys.
  cat.files.OpenDataFile();
  for (float n = 1; n <= 14; ++n) {
    catalogue::EntryRecord r = catalogue::ReadEntryRecord(cat.files, n);
    r.classification = "\r\n\r\n\r\n\r\n\a\n" + std::to_string(static_cast<int>(n));
    catalogue::WriteEntryRecord(cat.files, n, r);
  }
  cat.files.CloseAll();
  const long bells = run.term.Bells();
  run.term.Type({"4"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const console::Screen& s = run.con.screen;
  EXPECT_NE(console::VisibleRowText(s, 1).find(" CHECK THE CATALOG "), std::string::npos);
  EXPECT_EQ(console::VisibleRowText(s, 5).substr(0, 22), "GUNSXX01.NDX: KEY \"   ");
  EXPECT_EQ(console::VisibleRowText(s, 23), "Push any key for more...");
  EXPECT_EQ(run.term.Bells(), bells);
}

}  // namespace
}  // namespace utility
