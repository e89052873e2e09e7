// The backup: byte-for-byte copies in a dated folder, on a drive too, the
// last ten kept, and nothing left of a backup that failed.

#include "utility/backup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "platform/sha256.h"
#include "utility/backup_manifest.h"
#include "utility/load_catalogue.h"
#include "utility/rebuild_indexes.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

// Reads the whole file past the code under test. A file that cannot be opened gives an empty
// vector, not an exception, so a missing copy shows up as a failed comparison.
catalogue::ByteVector LoadPath(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Backup, CopiesEveryFileOfTheCatalogueIntoADatedFolder) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT"), Keyed("PISTOL")});
  // GatherIndexKeys below reads the records through cat.files.data(), so the data file must be
  // open first.
  cat.files.OpenDataFile();
  ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), "GUNS.DAT",
                           catalogue::GatherIndexKeys(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), cat.files.data(), nullptr)),
            catalogue::RebuildResult::kDone);
  // A file beside the catalogue that is not part of it; the check for it in the backup folder
  // comes near the end of the test.
  cat.Store("OTHER.DAT", catalogue::Bytes("not ours"));
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);

  const BackupResult r = BackUpCatalogue(run.u, "");
  EXPECT_EQ(r.folder, "19991231.001");
  // Comparing whole vectors fixes the order of the files as well as their names.
  EXPECT_EQ(r.files, (std::vector<std::string>{"GUNS.DAT", "GUNS.DA2", "GUNS.MDR", "GUNSXX01.NDX",
                                               "GUNSXX02.NDX", "GUNSXX03.NDX", "GUNCAT.KSV"}));
  // The manifest names the catalogue and every copy with its length and
  // SHA-256.
  const catalogue::ByteVector text = LoadPath(fs::path(cat.folder.path()) / r.folder / kManifestName);
  const std::optional<Manifest> manifest = ReadManifest(text);
  ASSERT_TRUE(manifest.has_value());
  EXPECT_EQ(manifest->catalogue, "GUNS.DAT");
  // Equal sizes, together with the lookup of each name below, mean the manifest lists these files
  // and no others.
  EXPECT_EQ(manifest->files.size(), r.files.size());
  for (const std::string& f : r.files) {
    EXPECT_EQ(LoadPath(fs::path(cat.folder.path()) / r.folder / f), cat.Load(f)) << f;
    platform::Sha256 digest;
    digest.Add(cat.Load(f));
    EXPECT_EQ(manifest->files.at(f), (FileSum{cat.Load(f).size(), digest.Hex()})) << f;
  }
  EXPECT_FALSE(fs::exists(fs::path(cat.folder.path()) / r.folder / "OTHER.DAT"));
  // The run's clock has not moved, so a second backup on the same day takes the next number.
  EXPECT_EQ(BackUpCatalogue(run.u, "").folder, "19991231.002");
}

TEST(Backup, GoesToADriveAndKeepsTheLastTen) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  platform::TestFolder floppy;
  // Only A: leads to a folder. Any other letter gives an empty path, which the last part of the
  // test relies on to get a drive that is not ready.
  platform::DosNames names(platform::HostFileSystem(), cat.folder.path(),
                           [&](char d) { return d == 'A' ? floppy.path() : std::string(); });
  TestRun run(names);
  LoadCatalogue(run.u);
  for (int i = 0; i < 12; ++i) {
    // Each backup falls a day after the one before, from 20240101 for i = 0 to 20240112 for i =
    // 11.
    run.u.now = [i] { return CalendarTime{2024, 1, 1 + i, 0, 0, 0}; };
    const BackupResult r = BackUpCatalogue(run.u, "A:");
    // The first ten backups fit. The eleventh (i = 10) pushes out 20240101.001 and the twelfth
    // 20240102.001, so the oldest one left is 20240103.001.
    EXPECT_EQ(r.removed, i >= 10 ? 1u : 0u);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(floppy.path())) left.push_back(e.path().filename());
  // A directory iterator promises no order. Names that start with year, month and day sort by
  // date, so front is the oldest.
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), kBackupsKept);
  EXPECT_EQ(left.front(), "20240103.001");
  EXPECT_EQ(left.back(), "20240112.001");
  EXPECT_EQ(LoadPath(fs::path(floppy.path()) / "20240112.001" / "GUNS.DAT"), cat.Load("GUNS.DAT"));

  try {
    (void)BackUpCatalogue(run.u, "B:");
    // Reached only when nothing was thrown; without it a backup that wrongly succeeded would pass
    // unnoticed.
    FAIL() << "a drive without a disk";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrDiskNotReady);
  }
}

// A day's twelfth backup is numbered after the eleventh, not in the place
// the pruning freed, so that it is kept as the newest.
TEST(Backup, MoreThanTenOnOneDayKeepTheNewest) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  // The clock stands still, so the number alone tells the backups apart. The eleventh removes 001
  // and the twelfth 002, which leaves 003 to 012.
  for (int i = 1; i <= 12; ++i) {
    const BackupResult r = BackUpCatalogue(run.u, "");
    char expected[16];
    std::snprintf(expected, sizeof expected, "19991231.%03d", i);
    EXPECT_EQ(r.folder, expected);
    EXPECT_TRUE(fs::exists(fs::path(cat.folder.path()) / r.folder / "GUNS.DAT")) << r.folder;
  }
  EXPECT_EQ(BackupsOn(cat.dos_names, "").front(), "19991231.003");

  // Takes the last three-digit number, so the day has none left even though lower ones are free
  // again.
  fs::create_directory(fs::path(cat.folder.path()) / "19991231.999");
  try {
    (void)BackUpCatalogue(run.u, "");
    FAIL() << "no number left for the day";
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, platform::kErrTooManyFiles);
  }
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    // The catalogue's own files lie in the same folder as its backups, so only directories count.
    if (e.is_directory()) names.push_back(e.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Makes the n-th file system call of a backup fail, for n = 1, 2, 3 and so on, until a backup gets
// through with no call left to fail. Every failed round must leave the folder as it was, which is
// why the successful one still gets number 002.
TEST(Backup, AFailureAtAnyStepLeavesNoFolderAndRemovesNoOldOne) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.Seed({Keyed("RIFLE")});
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  ASSERT_EQ(BackUpCatalogue(run.u, "").folder, "19991231.001");
  // Kept to show that a failed backup leaves the contents of the older one alone, not just its
  // folder.
  const catalogue::ByteVector earlier = LoadPath(fs::path(cat.folder.path()) / "19991231.001" / "GUNS.MDR");
  using F = platform::FaultyFileSystem;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    faulty.Arm(n, ENOSPC, F::kOpen | F::kRead | F::kWrite | F::kSync | F::kRename | F::kMakeFolder);
    bool failed = false;
    try {
      const BackupResult r = BackUpCatalogue(run.u, "");
      EXPECT_EQ(r.folder, "19991231.002");
    } catch (const platform::DosError&) {
      failed = true;
    }
    faulty.Disarm();
    // The backup finished before its n-th call, so every step has had its turn to fail.
    if (!failed) break;
    EXPECT_EQ(FolderNames(cat.folder.path()), std::vector<std::string>{"19991231.001"});
    EXPECT_EQ(LoadPath(fs::path(cat.folder.path()) / "19991231.001" / "GUNS.MDR"), earlier);
  }
}

// A backup or a rebuild cut short (killed) leaves its unfinished folder or
// new index files; the next one removes them, and an unfinished folder is
// never one of the backups kept.
// Backups run beside the catalogue's writer and so beside each other: four
// at once into one place each get a whole folder of their own.
TEST(Backup, BackupsAtOnceTakeTurns) {
  TestCatalogue cat;
  cat.SeedIndexed();
  std::vector<pid_t> children;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = ::fork();
    // The child leaves by _exit, so it neither returns into the test nor runs the exit handlers
    // and destructors it shares with the parent.
    if (pid == 0) ::_exit(ReadingRun(cat.folder.path(), {"backup"}).status);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    // WIFEXITED is false for -1, so a waitpid that fails cannot pass for a child that ended well.
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Four numbers without a gap or a repeat show that no two runs shared a folder.
  EXPECT_EQ(BackupsOn(cat.dos_names, ""),
            (std::vector<std::string>{"19991231.001", "19991231.002", "19991231.003", "19991231.004"}));
  for (const char* folder : {"19991231.001", "19991231.004"}) {
    EXPECT_EQ(cat.Load(std::string(folder) + "/GUNSXX03.NDX"), cat.Load("GUNSXX03.NDX")) << folder;
  }
}

TEST(Backup, LeftoversOfACutShortBackupOrRebuildAreRemovedByTheNextOne) {
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE")});
  const fs::path folder = cat.folder.path();
  // Ten finished backups, 20240101.001 to 20240110.001, so that the next one has to prune.
  for (int day = 1; day <= 10; ++day) fs::create_directory(folder / (std::to_string(20240100 + day) + ".001"));
  fs::create_directory(folder / "20231231.NEW");
  cat.Store("20231231.NEW/GUNS.DAT", catalogue::Bytes("half a copy"));
  fs::create_directory(folder / "19991231.NEW");
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  // Later than every folder made above, so the new backup is the newest.
  run.u.now = [] { return CalendarTime{2024, 2, 1, 0, 0, 0}; };
  const BackupResult r = BackUpCatalogue(run.u, "");
  EXPECT_EQ(r.folder, "20240201.001");
  // Three folders go, but only 20240101.001 counts as removed; the two .NEW folders were never
  // backups.
  EXPECT_EQ(r.removed, 1u);
  const std::vector<std::string> left = FolderNames(folder);
  ASSERT_EQ(left.size(), kBackupsKept);
  // Both .NEW folders would sort ahead of this name, so it also shows that they are gone.
  EXPECT_EQ(left.front(), "20240102.001");
  EXPECT_EQ(left.back(), "20240201.001");

  cat.Store("GUNSXX01.NEW", catalogue::Bytes("half an index"));
  cat.Store("GUNSXX03.NEW", {});
  // The callback refuses to go on, so the rebuild stops early. The leftovers must go even then,
  // and no finished index may appear.
  const catalogue::RebuildOutcome cancelled = RebuildIndexes(run.u, [](std::uint32_t) { return false; });
  EXPECT_EQ(cancelled.result, catalogue::RebuildOutcome::kCancelled);
  EXPECT_FALSE(cat.Exists("GUNSXX01.NEW"));
  EXPECT_FALSE(cat.Exists("GUNSXX03.NEW"));
  EXPECT_FALSE(cat.Exists("GUNSXX01.NDX"));
}

}  // namespace
}  // namespace utility
