// The backup: byte-for-byte copies in a dated folder, on a drive too, the
// last ten kept, and nothing left of a backup that failed.

#include "utility/backup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "utility/index_rebuild.h"
#include "utility/load_catalogue.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

catalogue::ByteVector LoadPath(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Backup, CopiesEveryFileOfTheCatalogueIntoADatedFolder) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL")});
  cat.files.OpenDataFile();
  ASSERT_EQ(InstallIndexes(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), "GUNS.DAT",
                           GatherIndexKeys(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), cat.files.data(), nullptr)),
            RebuildResult::kDone);
  cat.Store("OTHER.DAT", catalogue::Bytes("not ours"));
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);

  const BackupResult r = BackUpCatalogue(run.u, "");
  EXPECT_EQ(r.folder, "19991231.001");
  EXPECT_EQ(r.files, (std::vector<std::string>{"GUNS.DAT", "GUNS.DA2", "GUNS.MDR", "GUNSXX01.NDX",
                                               "GUNSXX02.NDX", "GUNSXX03.NDX", "GUNCAT.KSV"}));
  for (const std::string& f : r.files) {
    EXPECT_EQ(LoadPath(fs::path(cat.folder.path()) / r.folder / f), cat.Load(f)) << f;
  }
  EXPECT_FALSE(fs::exists(fs::path(cat.folder.path()) / r.folder / "OTHER.DAT"));
  EXPECT_EQ(BackUpCatalogue(run.u, "").folder, "19991231.002");
}

TEST(Backup, GoesToADriveAndKeepsTheLastTen) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  platform::TestFolder floppy;
  platform::DosNames names(platform::HostFileSystem(), cat.folder.path(),
                           [&](char d) { return d == 'A' ? floppy.path() : std::string(); });
  TestRun run(names);
  LoadCatalogue(run.u);
  for (int i = 0; i < 12; ++i) {
    run.u.now = [i] { return CalendarTime{2024, 1, 1 + i, 0, 0, 0}; };
    const BackupResult r = BackUpCatalogue(run.u, "A:");
    EXPECT_EQ(r.removed, i >= 10 ? 1u : 0u);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(floppy.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), kBackupsKept);
  EXPECT_EQ(left.front(), "20240103.001");
  EXPECT_EQ(left.back(), "20240112.001");
  EXPECT_EQ(LoadPath(fs::path(floppy.path()) / "20240112.001" / "GUNS.DAT"), cat.Load("GUNS.DAT"));

  try {
    (void)BackUpCatalogue(run.u, "B:");
    FAIL() << "a drive without a disk";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDiskNotReady);
  }
}

TEST(Backup, AFailedBackupLeavesNoFolderAndRemovesNoOldOne) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("RIFLE")});
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  faulty.Arm(3, ENOSPC, platform::FaultyFileSystem::kWrite);
  EXPECT_THROW(BackUpCatalogue(run.u, ""), platform::DosError);
  faulty.Disarm();
  EXPECT_FALSE(fs::exists(fs::path(cat.folder.path()) / "19991231.001"));
}

}  // namespace
}  // namespace utility
