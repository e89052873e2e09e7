// The restore: the backup's bytes back in place after the catalogue was
// backed up, damaged backups refused, and an interruption at any file
// operation leaving the old catalogue or the restored one.

#include "utility/restore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "catalogue/console/screen_text.h"
#include "catalogue/files/encodings.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "utility/backup.h"
#include "utility/backup_manifest.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"
#include "utility/run.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, catalogue::ByteVector>;

// The catalogue's files in a folder (not the lock, not a backup's
// manifest, not the folders), and the pictures of its picture folder as
// "GUNS.PIC/1.JPG".
Files FilesIn(const fs::path& folder, const std::string& prefix = "") {
  Files files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (e.is_directory() && name == "GUNS.PIC" && prefix.empty()) files.merge(FilesIn(e.path(), name + "/"));
    if (!e.is_regular_file() || name.ends_with(".LCK") || name == kManifestName) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[prefix + name] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

void Write(const fs::path& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void BuildIndexes(TestCatalogue& cat) {
  cat.files.OpenDataFile();
  ASSERT_EQ(catalogue::InstallIndexes(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"), "GUNS.DAT",
                           catalogue::GatherIndexKeys(cat.dos_names, *catalogue::DeriveIndexNames("GUNS.DAT"),
                                           cat.files.data(), nullptr)),
            catalogue::RebuildResult::kDone);
  cat.files.CloseAll();
}

// What became of the catalogue's pictures after its backup.
enum class PicturesSince {
  kNone,        // it has none, nor has the backup
  kChanged,     // one changed, one removed, one added
  kFolderGone,  // the folder was removed
};

// A catalogue with its indexes on, backed up as 19991231.001 and changed
// after: more entries, new indexes, and a DA3 file the backup lacks.
struct ChangedSinceBackup {
  explicit ChangedSinceBackup(PicturesSince pictures = PicturesSince::kNone,
                              platform::FileSystem& fs = platform::HostFileSystem())
      : cat(fs), run(cat.dos_names) {
    cat.Seed({Keyed("RIFLE", "BOLT", "MAUSER"), Keyed("PISTOL", "REVOLVER", "COLT")});
    BuildIndexes(cat);
    const fs::path folder = fs::path(cat.folder.path()) / "GUNS.PIC";
    if (pictures != PicturesSince::kNone) {
      fs::create_directory(folder);
      Write(folder / "1.JPG", "the first picture of entry 1");
      Write(folder / "1-2.PNG", "its second");
      Write(folder / "2.JPG", "entry 2's");
    }
    LoadCatalogue(run.u);
    WriteIndexSwitch(run.u, true);
    EXPECT_EQ(BackUpCatalogue(run.u, "").folder, "19991231.001");
    backup = FilesIn(cat.folder / "19991231.001");
    cat.Seed({Keyed("SHOTGUN", "PUMP", "REMINGTON")});
    BuildIndexes(cat);
    cat.Store("GUNS.DA3", catalogue::ByteVector(catalogue::kAcquisitionRecordLength, ' '));
    if (pictures == PicturesSince::kChanged) {
      Write(folder / "1.JPG", "entry 1 taken again");
      fs::remove(folder / "1-2.PNG");
      Write(folder / "3.JPG", "the new entry's");
    } else if (pictures == PicturesSince::kFolderGone) {
      fs::remove_all(folder);
    }
    before = FilesIn(cat.folder.path());
    LoadCatalogue(run.u);
  }
  TestCatalogue cat;
  TestRun run;
  Files backup, before;
};

TEST(Restore, PutsTheBackupBackByteForByteAfterSavingTheCatalogue) {
  ChangedSinceBackup c;
  ASSERT_NE(c.before, c.backup);
  const RestoreResult r = RestoreBackup(c.run.u, "19991231.001");
  EXPECT_EQ(r.refused, "");
  EXPECT_EQ(FilesIn(c.cat.folder.path()), c.backup);
  EXPECT_EQ(r.removed, std::vector<std::string>{"GUNS.DA3"});
  EXPECT_FALSE(r.indexes_rebuilt);
  EXPECT_TRUE(r.verified);
  EXPECT_EQ(r.saved_to, "19991231.002");
  EXPECT_EQ(FilesIn(c.cat.folder / "19991231.002"), c.before);
  EXPECT_EQ(c.run.u.loaded.entry_count, 2);
}

TEST(Restore, RebuildsIndexesThatDisagreeWithTheRestoredData) {
  ChangedSinceBackup c;
  // The backup's indexes replaced by the changed catalogue's (three
  // entries), in a backup without a manifest, which would refuse them.
  fs::remove(c.cat.folder / (std::string("19991231.001/") + kManifestName));
  for (const char* n : {"GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"}) {
    c.cat.Store(std::string("19991231.001/") + n, c.before.at(n));
  }
  const RestoreResult r = RestoreBackup(c.run.u, "19991231.001");
  EXPECT_TRUE(r.indexes_rebuilt);
  EXPECT_FALSE(r.verified);
  EXPECT_EQ(c.cat.Load("GUNSXX01.NDX"), c.backup.at("GUNSXX01.NDX"));
}

TEST(Restore, RemovesTheUndoJournalOfEveryIndexItReplaces) {
  // A journal left by a killed update belongs to the index it was written
  // for: applied to the restored file, its old pages would damage it.
  ChangedSinceBackup c;
  c.cat.Store("GUNSXX02.JNL", catalogue::ByteVector(528, 7));
  ASSERT_EQ(RestoreBackup(c.run.u, "19991231.001").refused, "");
  EXPECT_EQ(FilesIn(c.cat.folder.path()), c.backup);
}

TEST(Restore, TheOldestOfTheTenBackupsKeptSurvivesItsRestore) {
  // The backup made before the restore would otherwise prune the one being
  // restored; it is kept beyond the ten until the next backup.
  ChangedSinceBackup c;
  for (int i = 2; i <= 10; ++i) BackUpCatalogue(c.run.u, "");
  ASSERT_EQ(RestoreBackup(c.run.u, "19991231.001").saved_to, "19991231.011");
  EXPECT_EQ(FilesIn(c.cat.folder / "19991231.001"), c.backup);
  EXPECT_EQ(FilesIn(c.cat.folder.path()), c.backup);
  EXPECT_EQ(BackupsOn(c.cat.dos_names, "").size(), 11u);
  BackUpCatalogue(c.run.u, "");
  EXPECT_EQ(BackupsOn(c.cat.dos_names, "").front(), "19991231.003");
}

TEST(Restore, AnEmptyCataloguesBackupHasNoDataFileAndRestores) {
  TestCatalogue cat;
  TestRun run(cat.dos_names);
  LoadCatalogue(run.u);
  ASSERT_EQ(BackUpCatalogue(run.u, "").files, (std::vector<std::string>{"GUNS.MDR", "GUNCAT.KSV"}));
  cat.Seed({Keyed("RIFLE")});
  LoadCatalogue(run.u);
  const RestoreResult r = RestoreBackup(run.u, "19991231.001");
  EXPECT_EQ(r.refused, "");
  EXPECT_EQ(r.removed, (std::vector<std::string>{"GUNS.DAT", "GUNS.DA2"}));
  EXPECT_TRUE(cat.Load("GUNS.DAT").empty());  // opened again, as the catalogue opens it
  EXPECT_EQ(run.u.loaded.entry_count, 0);
}

// The backup 19991231.002 made at the level given, without one of its files.
void SetLevelWithout(TestCatalogue& t, std::int16_t level, const char* file) {
  catalogue::ByteVector b = t.Load("19991231.002/GUNS.MDR");
  catalogue::PutInteger(std::span(b).subspan(0, 2), level);
  t.Store("19991231.002/GUNS.MDR", b);
  fs::remove(t.folder / (std::string("19991231.002/") + file));
}

// The checks that judge a backup without a manifest, as one made before
// manifests has none.
TEST(Restore, ListsBackupsNewestFirstAndRefusesDamagedOnes) {
  struct Case {
    const char* what;
    std::function<void(TestCatalogue&)> damage;
    const char* listed;
  };
  const Case cases[] = {
      {"data file missing", [](TestCatalogue& t) { fs::remove(t.folder / "19991231.002/GUNS.DAT"); },
       "GUNS.DAT MISSING"},
      {"control file cut short",
       [](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load("19991231.002/GUNS.MDR");
         b.pop_back();
         t.Store("19991231.002/GUNS.MDR", b);
       },
       "GUNS.MDR CUT SHORT"},
      {"fewer records than entries",
       [](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load("19991231.002/GUNS.MDR");
         catalogue::PutDouble(std::span(b).subspan(2, 8), 9);
         t.Store("19991231.002/GUNS.MDR", b);
       },
       "GUNS.DAT SHORT OF ITS ENTRIES"},
      {"an ADVANCED catalogue without its detail file",
       [](TestCatalogue& t) { SetLevelWithout(t, catalogue::LevelAdvanced, "GUNS.DA2"); },
       "GUNS.DA2 MISSING"},
      {"a LICENSED catalogue without its purchase file",
       [](TestCatalogue& t) { SetLevelWithout(t, catalogue::LevelLicensed, "GUNS.DA3"); },
       "GUNS.DA3 MISSING"},
      {"another catalogue's",
       [](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load("19991231.002/GUNCAT.KSV");
         catalogue::PutText(std::span(b).subspan(4, 14), "ARMS.DAT");
         t.Store("19991231.002/GUNCAT.KSV", b);
       },
       "A BACKUP OF ARMS.DAT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ChangedSinceBackup c;
    BackUpCatalogue(c.run.u, "");
    fs::remove(c.cat.folder / (std::string("19991231.002/") + kManifestName));
    k.damage(c.cat);
    const Files before = FilesIn(c.cat.folder.path());

    const std::vector<FoundBackup> found = FindBackups(c.run.u, "");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].folder, "19991231.002");
    EXPECT_EQ(found[0].damage, k.listed);
    EXPECT_FALSE(found[0].verified);
    EXPECT_EQ(found[1].folder, "19991231.001");
    EXPECT_EQ(found[1].damage, "");
    EXPECT_TRUE(found[1].verified);
    EXPECT_EQ(found[1].date, "12/31/1999");
    EXPECT_EQ(found[1].entries, 2);
    std::uint64_t bytes = 0;
    for (const auto& [name, b] : c.backup) bytes += b.size();
    EXPECT_EQ(found[1].bytes, bytes);

    EXPECT_EQ(RestoreBackup(c.run.u, "19991231.002").refused, k.listed);
    EXPECT_EQ(FilesIn(c.cat.folder.path()), before);
  }
}

// A backup read against its manifest: the file that differs is named, in
// the list and by the restore, which changes nothing. A byte changed keeps
// the file's length, so that only the digest of the restore's copy finds
// it.
TEST(Restore, ABackupThatDiffersFromItsManifestNamesTheFileAndIsNotRestored) {
  const std::string manifest = std::string("19991231.001/") + kManifestName;
  struct Case {
    const char* what;
    std::function<void(TestCatalogue&)> change;
    const char* listed;
  };
  const Case cases[] = {
      {"a byte changed",
       [](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load("19991231.001/GUNS.DAT");
         b[5] ^= 0x20;
         t.Store("19991231.001/GUNS.DAT", b);
       },
       "GUNS.DAT CHANGED"},
      {"a whole record more",
       [](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load("19991231.001/GUNS.MDR");
         b.insert(b.end(), catalogue::kControlRecordLength, 0);
         t.Store("19991231.001/GUNS.MDR", b);
       },
       "GUNS.MDR CHANGED"},
      {"an index lost", [](TestCatalogue& t) { fs::remove(t.folder / "19991231.001/GUNSXX02.NDX"); },
       "GUNSXX02.NDX MISSING"},
      {"a picture added",
       [](TestCatalogue& t) {
         fs::create_directory(t.folder / "19991231.001/GUNS.PIC");
         t.Store("19991231.001/GUNS.PIC/1.JPG", {0xFF, 0xD8});
       },
       "GUNS.PIC/1.JPG NOT IN THE MANIFEST"},
      {"the manifest cut short",
       [&](TestCatalogue& t) {
         catalogue::ByteVector b = t.Load(manifest);
         b.resize(b.size() - 7);
         t.Store(manifest, b);
       },
       "MANIFEST.SHA DAMAGED"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ChangedSinceBackup c;
    k.change(c.cat);
    const std::vector<FoundBackup> found = FindBackups(c.run.u, "");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].damage, k.listed);
    EXPECT_FALSE(found[0].verified);
    EXPECT_EQ(RestoreBackup(c.run.u, "19991231.001").refused, k.listed);
    EXPECT_EQ(FilesIn(c.cat.folder.path()), c.before);  // no copy left beside the files either
    EXPECT_FALSE(fs::exists(c.cat.folder / "19991231.002"));
  }
}

// A backup of GUNS seen from the catalogue ARMS, by its manifest and, in a
// backup made before manifests, by the control file it holds.
TEST(Restore, AnotherCataloguesBackupIsListedAsItsAndNotRestored) {
  ChangedSinceBackup c;
  ASSERT_EQ(BackUpCatalogue(c.run.u, "").folder, "19991231.002");
  fs::remove(c.cat.folder / (std::string("19991231.002/") + kManifestName));
  c.run.u.files.names = catalogue::DeriveFileNames("ARMS.DAT");
  const Files before = FilesIn(c.cat.folder.path());
  const std::vector<FoundBackup> found = FindBackups(c.run.u, "");
  ASSERT_EQ(found.size(), 2u);
  for (const FoundBackup& b : found) {
    SCOPED_TRACE(b.folder);
    EXPECT_EQ(b.owner, "GUNS");
    EXPECT_EQ(b.damage, "");
    EXPECT_FALSE(b.Restorable());
    EXPECT_EQ(RestoreBackup(c.run.u, b.folder).refused, "A BACKUP OF GUNS, NOT OF ARMS");
  }
  EXPECT_EQ(found[1].entries, 2);
  std::uint64_t bytes = 0;
  for (const auto& [name, b] : c.backup) bytes += b.size();
  EXPECT_EQ(found[1].bytes, bytes);
  EXPECT_EQ(FilesIn(c.cat.folder.path()), before);
}

// Every file operation of the restore that changes the disk fails in turn,
// once (the restore cleans up after it) or from then on (as if the machine
// stopped there). After the next load the catalogue is the old one or the
// backup, whole, its pictures included.
TEST(Restore, AnInterruptionAtAnyStepLeavesTheOldOrTheRestoredCatalogue) {
  using Faulty = platform::FaultyFileSystem;
  constexpr unsigned kSteps =
      Faulty::kWrite | Faulty::kSync | Faulty::kRename | Faulty::kRemove | Faulty::kMakeFolder;
  for (const PicturesSince pictures : {PicturesSince::kNone, PicturesSince::kChanged, PicturesSince::kFolderGone}) {
    SCOPED_TRACE(testing::Message() << "pictures " << static_cast<int>(pictures));
    const ChangedSinceBackup start(pictures);
    ASSERT_EQ(start.backup.contains("GUNS.PIC/1-2.PNG"), pictures != PicturesSince::kNone);
    for (const bool stops : {false, true}) {
      int old_kept = 0, restored = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << (stops ? "stops" : "fails") << " at call " << n);
        Faulty faulty(platform::HostFileSystem());
        TestCatalogue cat(faulty);
        fs::copy(start.cat.folder.path(), cat.folder.path(), fs::copy_options::recursive);
        TestRun run(cat.dos_names);
        LoadCatalogue(run.u);
        faulty.Arm(n, EIO, kSteps, stops);
        bool failed = false;
        try {
          RestoreBackup(run.u, "19991231.001");
        } catch (const platform::DosError&) {
          failed = true;
        }
        faulty.Disarm();
        if (!failed) break;

        run.u.files.CloseAll();
        run.u.lock.Release();
        TestRun next(cat.dos_names);
        LoadCatalogue(next.u);
        const Files after = FilesIn(cat.folder.path());
        if (after == start.before) {
          ++old_kept;
        } else {
          EXPECT_EQ(after, start.backup);
          ++restored;
        }
      }
      EXPECT_GT(old_kept, 0);
      EXPECT_GT(restored, 0);
    }
  }
}

TEST(Restore, TheScreenListsChoosesAsksAndRestores) {
  ChangedSinceBackup c;
  ASSERT_EQ(BackUpCatalogue(c.run.u, "").folder, "19991231.002");
  fs::remove(c.cat.folder / "19991231.002/GUNS.DAT");
  fs::remove(c.cat.folder / (std::string("19991231.001/") + kManifestName));  // made before manifests
  c.run.term.Type({"r", "Enter", "1", "2", "y"});
  EXPECT_THROW(RunUtility(c.run.u), platform::ScriptExhausted);
  const console::Screen& screen = c.run.con.screen;
  EXPECT_EQ(console::VisibleRowText(screen, 7), "     FOLDER         DATE       ENTRIES       BYTES");
  EXPECT_TRUE(console::VisibleRowText(screen, 8).starts_with(" <1> 19991231.002   12/31/1999       3"));
  EXPECT_TRUE(console::VisibleRowText(screen, 8).ends_with("DAMAGED: GUNS.DAT MISSING"));
  EXPECT_TRUE(console::VisibleRowText(screen, 9).starts_with(" <2> 19991231.001   12/31/1999       2"));
  EXPECT_TRUE(console::VisibleRowText(screen, 9).ends_with("UNVERIFIED: NO MANIFEST"));
  EXPECT_EQ(console::VisibleRowText(screen, 21),
            "RESTORED. The catalog before it is the backup 19991231.003.");
  EXPECT_EQ(FilesIn(c.cat.folder.path()), c.backup);
  EXPECT_EQ(c.run.u.loaded.entry_count, 2);
}

}  // namespace
}  // namespace utility
