#include "catalogue/startup/lock_catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "catalogue/startup/test_program.h"

namespace catalogue {
namespace {

// The catalogue program's first pass while the test holds the lock of a
// catalogue, as a second program would. Locks of two open files conflict
// even inside one process, so the test's own lock stands for the other
// program's.
struct CatalogueLockScreen : ::testing::Test, TestProgram {
  CatalogueLockScreen() { ShowBanner(cat); }

  // Takes the lock of a catalogue in the test folder; false when it is held.
  bool Hold(const std::string& lock_file, platform::FileLock* lock) {
    return platform::FileLock::Take(dir / lock_file, lock).outcome == platform::LockOutcome::kTaken;
  }
  bool Free(const std::string& lock_file) {
    platform::FileLock probe;
    return Hold(lock_file, &probe);
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir / name); }

  platform::FileLock other;  // the other program's lock
};

TEST_F(CatalogueLockScreen, ASecondProgramIsRefusedAndLeavesTheFilesAlone) {
  ASSERT_TRUE(Hold("GUNSXX.LCK", &other));
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  const std::string expected =
      "CATALOG IN USE.\n"
      "\n"
      "THE CATALOG GUNS IS OPEN IN ANOTHER PROGRAM (PROCESS " + std::to_string(::getpid()) + ").\n"
      "ONLY ONE PROGRAM AT A TIME MAY WORK ON A CATALOG.\n"
      "\n"
      "\n"
      "Push F1 to enter a new drive and filename.\n"
      "\n"
      "Push F3 to open the catalog read only.\n"
      "\n"
      "Push F5 to try again.\n"
      "\n"
      "Push ESC to exit.\n" +
      std::string(12, '\n');
  EXPECT_TRUE(console::SamePage(Page(), expected));

  EXPECT_EQ(RunWith({"x", "Esc"}, Next::Startup(StartupFrom::kBeginning)), Next::End());
  EXPECT_EQ(Row(1), "A R M O T H E K   Finished");
  for (const char* name : {"GUNS.DAT", "GUNS.MDR", "GUNSXX01.NDX"}) EXPECT_FALSE(Exists(name)) << name;
}

TEST_F(CatalogueLockScreen, TryAgainGoesOnOnceTheOtherProgramHasEnded) {
  ASSERT_TRUE(Hold("GUNSXX.LCK", &other));
  EXPECT_EQ(RunWith({"F5"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(1), "CATALOG IN USE.");

  other.Release();
  EXPECT_EQ(RunWith({"F5"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(18), "                             Select a function:");
  EXPECT_TRUE(Exists("GUNS.DAT"));
  EXPECT_FALSE(Free("GUNSXX.LCK"));
}

TEST_F(CatalogueLockScreen, AnotherCatalogueInTheSameFolderCanBeChosen) {
  ASSERT_TRUE(Hold("GUNSXX.LCK", &other));
  // Esc on the name screen leads back to the lock screen, not to a menu
  // for a catalogue this program may not use.
  EXPECT_EQ(RunWith({"F1", "Esc"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(1), "CATALOG IN USE.");

  EXPECT_EQ(RunWith({"F1", "ARMS", "Enter"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(18), "                             Select a function:");
  EXPECT_EQ(Row(13), "                            <5> File Name [ ARMS       ]");
  EXPECT_TRUE(Exists("ARMS.DAT"));
  EXPECT_FALSE(Exists("GUNS.DAT"));
  EXPECT_FALSE(Free("ARMSXX.LCK"));
}

TEST_F(CatalogueLockScreen, ANewCatalogueIsLockedBeforeTheOldIsLetGo) {
  ASSERT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_FALSE(Free("GUNSXX.LCK"));

  bool old_held_while_taking = false;
  cat.lock.take = [&](const std::string& path, platform::FileLock* lock) {
    old_held_while_taking = !Free("GUNSXX.LCK");
    return platform::FileLock::Take(path, lock);
  };
  EXPECT_EQ(RunWith({"5", "ARMS", "Enter"}), std::nullopt);
  EXPECT_TRUE(old_held_while_taking);
  EXPECT_TRUE(Free("GUNSXX.LCK"));
  EXPECT_FALSE(Free("ARMSXX.LCK"));

  // Back to a catalogue that is in use: the one left is let go as well.
  ASSERT_TRUE(Hold("GUNSXX.LCK", &other));
  EXPECT_EQ(RunWith({"5", "GUNS", "Enter"}), std::nullopt);
  EXPECT_EQ(Row(1), "CATALOG IN USE.");
  EXPECT_TRUE(Free("ARMSXX.LCK"));
}

TEST_F(CatalogueLockScreen, ALockTheSystemRefusesIsNamedAndNothingIsWritten) {
  cat.lock.take = [](const std::string&, platform::FileLock*) {
    platform::LockAttempt a;
    a.reason = "No locks available";
    return a;
  };
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(1), "CATALOG CANNOT BE LOCKED.");
  EXPECT_EQ(Row(3), "THE CATALOG GUNS CANNOT BE RESERVED FOR THIS PROGRAM:");
  EXPECT_EQ(Row(4), "NO LOCKS AVAILABLE.");
  EXPECT_EQ(RunWith({"F5", "Esc"}, Next::Startup(StartupFrom::kBeginning)), Next::End());
  EXPECT_FALSE(Exists("GUNS.DAT"));
  EXPECT_FALSE(Exists("GUNS.MDR"));
}

TEST_F(CatalogueLockScreen, ALockFileThatCannotBeOpenedGoesToTheErrorHandler) {
  std::filesystem::create_directory(dir / "GUNSXX.LCK");
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(1), "AN ERROR HAS BEEN DETECTED");
  EXPECT_EQ(Row(3), "ERROR CODE:  75");
  EXPECT_FALSE(Exists("GUNS.DAT"));
}

TEST_F(CatalogueLockScreen, AWriteProtectedDiskKeepsItsMessage) {
  cat.lock.take = [](const std::string&, platform::FileLock*) {
    platform::LockAttempt a;
    a.error = EROFS;  // the lock file cannot be made there
    return a;
  };
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(3), "ERROR CODE:  70");
  EXPECT_EQ(Row(8), "THE DISK IS WRITE PROTECTED.  Please remove write protection.");
  EXPECT_EQ(Row(16), "Push any key to start over...");
}

}  // namespace
}  // namespace catalogue
