// The start-up pass puts back an import that UTILITY was stopped in, from
// the import's journal, before it reads any file of the catalogue: the
// program never shows or edits half an import, and never saves on top of
// one.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_store.h"
#include "catalogue/search/search_test_support.h"
#include "catalogue/startup/test_program.h"
#include "catalogue/upkeep/file_undo.h"
#include "catalogue/upkeep/import_journal.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/file_snapshot_test_support.h"

namespace catalogue {
namespace {

constexpr int kOldEntries = 3;

struct StartupImport : ::testing::Test, TestProgram {
  StartupImport() : TestProgram(FixtureOptions().Entries(kOldEntries, SeedEntry).Indexes()) {
    // The indexes as a rebuild from the entries makes them, which is how a
    // put-back leaves them.
    RebuildIndexFiles(cat.files, nullptr);
    cat.files.CloseAll();
  }

  // Every file of the catalogue, whole, by name.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const char* name : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNSXX01.NDX",
                             "GUNSXX02.NDX", "GUNSXX03.NDX"}) {
      if (std::filesystem::exists(dir / name)) files[name] = File(name);
    }
    return files;
  }

  // What an import of two entries has written when a kill stops it just
  // before it removes its journal: the journal of the files as they were,
  // the new entries chained on after the last one, the control file
  // counting them and the indexes rebuilt with their keys.
  void PlantImportCutShort() {
    const FileNames& n = cat.files.names;
    FileUndo data(names, n.data), detail(names, n.detail), acquisition(names, n.acquisition),
        control(names, n.control);
    cat.files.OpenDataFile();
    data.Keep(cat.files.data(), kOldEntries);
    cat.files.UseControl();
    for (std::uint32_t r = 1; r <= cat.files.third().RecordCount(); ++r) {
      control.Keep(cat.files.third(), r);
    }
    WriteImportJournal(names, n, {&data, &detail, &acquisition, &control});

    cat.files.OpenFilesForLevel(LevelLicensed);
    EntryRecord tail = ReadEntryRecord(cat.files, kOldEntries);
    tail.next_link = kOldEntries + 1;
    WriteEntryRecord(cat.files, kOldEntries, tail);
    StoreEntry(SeedEntry(4), 3, 5);
    StoreEntry(SeedEntry(5), 4, 5);
    WriteEntryCount(cat.files, 5);
    WriteChainTail(cat.files, 5);
    cat.files.CloseAll();
    RebuildIndexFiles(cat.files, nullptr);
    cat.files.CloseAll();
  }

  bool JournalThere() const { return std::filesystem::exists(dir / "GUNS.IMP"); }
};

TEST_F(StartupImport, AnImportCutShortIsPutBackBeforeTheCatalogueIsRead) {
  const auto before = Snapshot();
  PlantImportCutShort();
  ASSERT_NE(Snapshot(), before);

  StartToMenu();
  EXPECT_TRUE(platform::SameFiles(Snapshot(), before));
  EXPECT_FALSE(JournalThere());
  EXPECT_EQ(cat.state.entry_total, kOldEntries);
  EXPECT_EQ(cat.state.chain_tail, kOldEntries);
  for (const index_engine::IndexHandle h : cat.indexes.handles) EXPECT_NE(h, 0);
}

// A journal cut short was being written when nothing had changed yet: it
// is kept aside, never obeyed, and the main menu says so.
TEST_F(StartupImport, AJournalCutShortIsKeptAsideAndTouchesNothing) {
  PlantImportCutShort();
  const std::string journal = File("GUNS.IMP");
  std::filesystem::resize_file(dir / "GUNS.IMP", journal.size() / 2);
  const auto planted = Snapshot();

  StartToMenu();
  ASSERT_EQ(RunWith({}), std::nullopt);
  EXPECT_TRUE(platform::SameFiles(Snapshot(), planted));
  EXPECT_FALSE(JournalThere());
  EXPECT_EQ(File("GUNS.IMP.DAMAGED"), journal.substr(0, journal.size() / 2));
  EXPECT_EQ(Row(21), "GUNS.IMP NOT USED: KEPT AS GUNS.IMP.DAMAGED");
}

// A write-protected disk while the files are put back, and while the
// rebuilt indexes are moved into place: the error handler reports it, the
// journal stays, and the start-up after it finishes the put-back.
TEST_F(StartupImport, AFailingDiskGoesToTheErrorHandlerAndKeepsTheJournal) {
  const auto before = Snapshot();
  PlantImportCutShort();
  for (const unsigned call : {platform::FaultyFileSystem::kTruncate,
                              platform::FaultyFileSystem::kRename}) {
    faulty.Arm(1, EROFS, call, /*sticky=*/true);
    ShowBanner(cat);
    EXPECT_EQ(RunWith({"x"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt) << call;
    EXPECT_EQ(Row(8), "THE DISK IS WRITE PROTECTED.  Please remove write protection.") << call;
    EXPECT_TRUE(JournalThere()) << call;
    faulty.Disarm();
  }
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_TRUE(platform::SameFiles(Snapshot(), before));
  EXPECT_FALSE(JournalThere());
  EXPECT_EQ(cat.state.entry_total, kOldEntries);
}

}  // namespace
}  // namespace catalogue
