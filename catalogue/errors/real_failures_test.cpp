// Failures of the real file layer reaching the error handler through the
// program's main loop, and the program going on from each recovery point.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "catalogue/errors/error_handler.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/startup/test_program.h"
#include "platform/dos_errors.h"

namespace catalogue {
namespace {

const char* kMenuItem5Guns = "                            <5> File Name [ GUNS       ]";

struct RealFailures : ::testing::Test, TestProgram {
  // Stores a data file name as an earlier run would have left it.
  void StoreName(std::string_view name) {
    cat.files.OpenSettings();
    WriteDataFileName(cat.files, name);
    cat.files.CloseAll();
  }
  std::optional<Next> StartProgram(std::initializer_list<std::string_view> typed) {
    ShowBanner(cat);
    return RunWith(typed, Next::Startup(StartupFrom::kBeginning));
  }
  bool AnythingOpen() {
    return cat.files.data().is_open() || cat.files.detail().is_open() ||
           cat.files.third().is_open();
  }
};

TEST_F(RealFailures, DriveWithoutFolderIsADiskNotReady) {
  StoreName("B:ARMS.DAT");
  // F1 leads to the name screen; a name on the current drive opens.
  EXPECT_EQ(StartProgram({"x", "F1", "ARMS", "Enter"}), std::nullopt);
  EXPECT_EQ(Row(13), "                            <5> File Name [ ARMS       ]");
  EXPECT_TRUE(std::filesystem::exists(dir / "ARMS.DAT"));
}

TEST_F(RealFailures, EscOnDiskNotReadyLeavesThroughTheClosingScreen) {
  StoreName("B:ARMS.DAT");
  EXPECT_EQ(StartProgram({"Esc"}), Next::End());
  EXPECT_EQ(Row(1), "A R M O T H E K   Finished");
  EXPECT_FALSE(AnythingOpen());
}

TEST_F(RealFailures, MissingFolderLeadsToTheNameScreen) {
  StoreName("NOSUCH\\ARMS.DAT");
  EXPECT_EQ(StartProgram({"x"}), std::nullopt);
  EXPECT_EQ(Row(1), "Current Filename: NOSUCH\\ARMS");
  EXPECT_FALSE(std::filesystem::exists(dir / "NOSUCH"));
}

// Esc on the name screen after a failed start-up reaches the menu without
// the catalogue's files: the items on them say so and start nothing; the
// others still work.
TEST_F(RealFailures, AMenuWithoutTheCatalogueSaysSoForTheItemsOnItsFiles) {
  StoreName("NOSUCH\\ARMS.DAT");
  for (const char* item : {"1", "2", "3"}) {
    EXPECT_EQ(StartProgram({"x", "Esc", item}), std::nullopt) << item;
    EXPECT_EQ(Row(18), std::string(29, ' ') + "Select a function: NO CATALOG FILES ARE OPEN") << item;
    EXPECT_FALSE(cat.display.single_page);
  }
  EXPECT_EQ(StartProgram({"x", "Esc", "5", "ARMS", "Enter"}), std::nullopt);
  EXPECT_EQ(Row(13), "                            <5> File Name [ ARMS       ]");
  EXPECT_EQ(RunWith({"1"}), std::nullopt);
  EXPECT_NE(Row(1).find(" INFORMATION ENTRY SCREEN "), std::string::npos);
}

TEST_F(RealFailures, EscAfterAMissingFolderEndsAtOnceWithEverythingClosed) {
  StoreName("NOSUCH\\ARMS.DAT");
  EXPECT_EQ(StartProgram({"Esc"}), Next::EndAtOnce());
  EXPECT_EQ(Row(8), "THE SPECIFIED FILE OR DISK DRIVE DOES NOT EXIST.");
  EXPECT_FALSE(AnythingOpen());
}

TEST_F(RealFailures, FullDiskWhenTheLevelIsStoredStartsOver) {
  StartToMenu();
  faulty.Arm(1, ENOSPC, platform::FaultyFileSystem::kWrite);
  EXPECT_EQ(RunWith({"6", "F3", "x"}), std::nullopt);
  // Started over: the level stayed, the menu waits.
  EXPECT_EQ(Row(15), "                            <6> Level [ COLLECTOR    ]");
  EXPECT_EQ(Row(13), kMenuItem5Guns);
}

TEST_F(RealFailures, WriteProtectedFilesAtStartUp) {
  faulty.Arm(1, EROFS, platform::FaultyFileSystem::kOpen, /*sticky=*/true);
  EXPECT_EQ(StartProgram({"x"}), std::nullopt);
  // The key started over, which failed again the same way.
  EXPECT_EQ(Row(8), "THE DISK IS WRITE PROTECTED.  Please remove write protection.");
  EXPECT_EQ(Row(16), "Push any key to start over...");
  faulty.Disarm();
  EXPECT_EQ(RunWith({"x"}, Next::Screen(Step::kMainMenu)), std::nullopt);
  EXPECT_EQ(Row(13), kMenuItem5Guns);
}

TEST_F(RealFailures, FileNotFoundIsCorrectedAndStartUpGoesOn) {
  StoreName("ARMS.DAT");
  // The first read of the pass (settings record 2) finds no file.
  faulty.Arm(1, ENOENT, platform::FaultyFileSystem::kRead);
  EXPECT_EQ(StartProgram({"x"}), std::nullopt);
  EXPECT_EQ(Row(13), kMenuItem5Guns);
}

TEST_F(RealFailures, FailurePartWayThroughAChainExtension) {
  StartToMenu();
  // The first of the two writes (the predecessor's link) goes through, the
  // second (the chain tail in the control file) finds the disk full.
  faulty.Arm(2, ENOSPC, platform::FaultyFileSystem::kWrite);
  Next next = Next::End();
  try {
    ExtendChain(cat.files, 2, 1);
    FAIL() << "no failure";
  } catch (const platform::DosError& e) {
    ASSERT_EQ(e.number, platform::kErrDiskFull);
    keys.Type({"x"});
    next = ErrorHandler(cat, e.number);
  }
  EXPECT_EQ(next, Next::Startup(StartupFrom::kBeginning));
  EXPECT_EQ(Row(1), " Your disk is full.  If you are using floppies, you should start using");
  EXPECT_EQ(RunWith({}, next), std::nullopt);
  EXPECT_EQ(Row(13), kMenuItem5Guns);
  // What was written before the failure stays written.
  EXPECT_EQ(ReadEntryRecord(cat.files, 1).next_link, 2);
  EXPECT_EQ(cat.state.chain_tail, 1);
}

TEST_F(RealFailures, AFailureWhileTheHandlerIsAtWorkEndsTheProgram) {
  StartToMenu();
  // Every read finds no file: the start-up pass fails, and so does the
  // handler's rewrite of the settings record.
  faulty.Arm(1, ENOENT, platform::FaultyFileSystem::kRead, /*sticky=*/true);
  keys.Type({"x"});
  int number = 0;
  try {
    RunScreens(cat, Next::Startup(StartupFrom::kBeginning));
  } catch (const UnhandledError& e) {
    number = e.number;
  }
  EXPECT_EQ(number, platform::kErrFileNotFound);
  EXPECT_EQ(Row(5), "Correcting invalid data filename.  Push any key...");
  EXPECT_FALSE(AnythingOpen());
}

}  // namespace
}  // namespace catalogue
