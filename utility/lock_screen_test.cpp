// UTILITY on a catalogue that another program holds.

#include "utility/lock_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/settings_file.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

using console::VisibleRowText;

TEST(UtilityLock, ACatalogueInUseIsRefusedUntilItIsFree) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  platform::FileLock other;  // another program's lock
  // The test takes the lock file itself, before UTILITY starts. Without this lock the rest would
  // prove nothing, hence ASSERT.
  ASSERT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &other).outcome,
            platform::LockOutcome::kTaken);
  const auto mdr_before = cat.Load("GUNS.MDR");

  TestRun run(cat.dos_names);
  // F5 tries again while the lock is still held, so the same screen must come back before the
  // script runs out.
  run.term.Type({"F5"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  const console::Screen& s = run.con.screen;
  EXPECT_EQ(VisibleRowText(s, 1), "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ CATALOG UTILITIES ▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓");
  EXPECT_EQ(VisibleRowText(s, 3), "CATALOG IN USE.");
  // Both locks are taken in this one process, so the holder named on the screen is the test's own
  // process number.
  EXPECT_EQ(VisibleRowText(s, 5),
            "THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " + std::to_string(::getpid()) + ").");
  EXPECT_EQ(VisibleRowText(s, 6), "ONLY ONE PROGRAM AT A TIME MAY WORK ON A CATALOG.");
  EXPECT_EQ(VisibleRowText(s, 9), "Push F5 to try again.");
  EXPECT_EQ(VisibleRowText(s, 11), "Push ESC to exit.");
  // A refused UTILITY must leave the control file byte for byte as it was.
  EXPECT_EQ(cat.Load("GUNS.MDR"), mdr_before);

  other.Release();
  run.term.Type({"F5"});
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  // Row 3, where the refusal stood, now has the menu's catalogue line, with the one seeded entry
  // counted.
  EXPECT_EQ(VisibleRowText(s, 3), "                            Catalog [ GUNS       ]   Entries: 1");
  // The exception ended the run but not the session in run.u, which still holds the lock; now the
  // other side is refused.
  EXPECT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &other).outcome,
            platform::LockOutcome::kHeld);
}

// Another program in the folder names its own catalogue in GUNCAT.KSV while
// UTILITY works on GUNS: the next menu pass and the return to the catalogue
// program stay with GUNS, whose lock UTILITY holds.
TEST(UtilityLock, TheHeldCatalogueStaysNamedInTheSettings) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  TestRun run(cat.dos_names);
  // With no keys typed, this run loads and locks GUNS and stops at the menu. The lock stays with
  // run.u for the second run.
  EXPECT_THROW(RunUtility(run.u), platform::ScriptExhausted);
  cat.files.OpenSettings();
  // Plays the other program: the settings now name ARMS.DAT while GUNS is still locked.
  catalogue::WriteDataFileName(cat.files, "ARMS.DAT");
  cat.files.CloseAll();
  run.term.Type({"8"});
  EXPECT_EQ(RunUtility(run.u), Leave::kToCatalogue);
  EXPECT_EQ(run.u.files.names.data, "GUNS.DAT");
  cat.files.OpenSettings();
  // The name must be put right in the file too, not just in the session, since the catalogue
  // program is to go on with GUNS.
  EXPECT_EQ(catalogue::ReadSettings(cat.files).data_file_name, "GUNS.DAT");
  cat.files.CloseAll();
  // A control file under the other name would show that ARMS had been opened on the way.
  EXPECT_FALSE(std::filesystem::exists(cat.folder / "ARMS.MDR"));
}

TEST(UtilityLock, EscLeavesTheWayUtilityWasStarted) {
  for (const int marker : {0, 1}) {
    TestCatalogue cat;
    // LoadSettings notes the marker before the lock is tried, so the way back is known even when
    // the lock is refused.
    cat.SetMarker(static_cast<std::int16_t>(marker));
    platform::FileLock other;
    ASSERT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &other).outcome,
              platform::LockOutcome::kTaken);
    TestRun run(cat.dos_names);
    // The x is neither F5 nor Esc, so the screen must go on waiting.
    run.term.Type({"x", "Esc"});
    EXPECT_EQ(RunUtility(run.u), marker ? Leave::kToCatalogue : Leave::kToDos);
    // Nothing was seeded here, so a GUNS.MDR would mean that UTILITY had gone on past the refused
    // lock.
    EXPECT_FALSE(std::filesystem::exists(cat.folder / "GUNS.MDR"));
  }
}

}  // namespace
}  // namespace utility
