// The catalogue program that only reads, beside another program that holds
// the catalogue: opened with F3 on the lock screen (or from the start),
// every key that would store anything refused, the writer's saves seen at
// the next entry asked for and the next search, and nothing of the
// catalogue created, changed or locked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "catalogue/entries/read_only.h"
#include "catalogue/files/save_journal.h"
#include "catalogue/search/search_test_support.h"
#include "catalogue/startup/lock_catalogue.h"
#include "catalogue/startup/test_program.h"
#include "platform/file_lock.h"

namespace catalogue {
namespace {

struct ReadOnlyRun : ::testing::Test, TestProgram {
  ReadOnlyRun() : TestProgram(FixtureOptions().Entries(3, SeedEntry)) { ShowBanner(cat); }

  // Every file of the folder, by name.
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      files[e.path().filename()] = File(e.path().filename());
    }
    return files;
  }

  // Saves a fourth entry as the program that holds the catalogue would: in
  // a write section of its lock, through its save journal; `killed`, it
  // stops once the journal holds the save, before any write in place.
  void WriterSavesEntry4(const std::string& classification, bool killed = false) {
    ASSERT_EQ(other.BeginWrite(), 0);
    const platform::DosNames names_in_place(platform::HostFileSystem(), dir.path());
    CatalogueFiles live(names_in_place);
    live.OpenFilesForLevel(LevelLicensed);
    CatalogueEntry e = SeedEntry(4);
    e[EntryField::Classification] = classification;
    EntryRecords records = RecordsOfEntry(e, true, true);
    records.entry.prev_link = 3;
    records.entry.next_link = 4;
    live.HoldWrites();
    WriteEntryRecords(live, 4, records);
    WriteEntryCount(live, 4);
    SaveJournal journal;
    journal.Commit(names_in_place, "GUNS.DAT", live.HeldWrites());
    if (killed) {
      live.DropHeldWrites();
    } else {
      live.WriteHeldWrites();
    }
    live.CloseAll();
    other.EndWrite();
  }

  platform::FileLock other;  // the program that holds the catalogue
};

// The refusal as a row shows it, without its trailing space.
std::string Refusal() {
  std::string text(kReadOnlyRefusal);
  while (text.back() == ' ') text.pop_back();
  return text;
}

TEST_F(ReadOnlyRun, F3OnTheLockScreenReadsAndStoresNothing) {
  ASSERT_EQ(platform::FileLock::Take(dir / "GUNSXX.LCK", &other).outcome, platform::LockOutcome::kTaken);
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(9), "Push F3 to open the catalog read only.");
  const auto before = Folder();

  EXPECT_EQ(RunWith({"F3"}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(18), "                             Select a function:");
  EXPECT_EQ(Row(25).substr(54, 11), " READ ONLY ");
  // The colours, the utilities and the level are refused on the menu.
  for (const char* key : {"F1", "4", "6"}) {
    EXPECT_EQ(RunWith({key}), std::nullopt) << key;
    EXPECT_EQ(Row(18).substr(47), Refusal()) << key;
  }
  // A save and a deletion are refused on the entry form.
  for (const char* key : {"F5", "F4"}) {
    EXPECT_EQ(RunWith({"2", "1", "Enter", key}), std::nullopt) << key;
    EXPECT_EQ(Row(24).substr(0, Refusal().size()), Refusal()) << key;
    EXPECT_EQ(Row(24).substr(71), "READ ONLY");
  }
  EXPECT_EQ(RunWith({"F10", "Esc"}), Next::End());
  EXPECT_EQ(Folder(), before);  // nothing made, nothing changed
}

TEST_F(ReadOnlyRun, TheWritersSavesShowAtTheNextEntryAskedForAndTheNextSearch) {
  ASSERT_EQ(platform::FileLock::Take(dir / "GUNSXX.LCK", &other).outcome, platform::LockOutcome::kTaken);
  ReadOnlyFromNowOn(cat);
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(25).substr(54, 11), " READ ONLY ");

  WriterSavesEntry4("SAVED BY THE WRITER");
  EXPECT_EQ(RunWith({"2", "4", "Enter"}), std::nullopt);
  EXPECT_EQ(Row(4), "CLASSIFICATION ◄SAVED BY THE WRITER ►");
  // This save's writer is killed once its journal holds it: the copy has
  // it whole, and the catalogue is left for the writer's next start.
  WriterSavesEntry4("AND SAVED AGAIN", true);
  const auto killed = Folder();
  EXPECT_EQ(RunWith({"3", "AGAIN", "F8"}), std::nullopt);
  EXPECT_EQ(Row(4), "CLASSIFICATION ◄AND SAVED AGAIN     ►");
  EXPECT_EQ(Folder(), killed);
}

// A report to a file is the reader's own output: it is written where the
// user named it, beside the writer, and nothing else changes.
TEST_F(ReadOnlyRun, AReportGoesToItsFileBesideTheWriter) {
  ASSERT_EQ(platform::FileLock::Take(dir / "GUNSXX.LCK", &other).outcome, platform::LockOutcome::kTaken);
  ReadOnlyFromNowOn(cat);
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  const auto before = Folder();
  // F2 three times: DISK; Enter at the file prompt takes GUN.DOC.
  const std::string wanted = SeedEntry(3)[EntryField::Classification];
  EXPECT_EQ(RunWith({"3", "F2", "F2", "F2", wanted, "F8", "Enter"}), std::nullopt);
  EXPECT_EQ(Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  auto after = Folder();
  EXPECT_NE(after["GUN.DOC"].find(SeedEntry(3)[EntryField::SerialNo]), std::string::npos) << after["GUN.DOC"];
  after.erase("GUN.DOC");
  EXPECT_EQ(after, before);
}

TEST_F(ReadOnlyRun, AJournalThatCannotBeObeyedIsReadPastAndLeftAsItIs) {
  std::ofstream(dir / "GUNSXX.SAV", std::ios::binary) << std::string(40, 'x');
  const auto before = Folder();
  ReadOnlyFromNowOn(cat);
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(18), "                             Select a function:");
  EXPECT_EQ(Row(21), "GUNSXX.SAV NOT USED: FILES READ AS THEY ARE");
  EXPECT_EQ(Folder(), before);
}

TEST_F(ReadOnlyRun, AReaderFromTheStartLocksNothing) {
  const auto before = Folder();
  ReadOnlyFromNowOn(cat);
  EXPECT_EQ(RunWith({}, Next::Startup(StartupFrom::kBeginning)), std::nullopt);
  EXPECT_EQ(Row(18), "                             Select a function:");
  EXPECT_EQ(Folder(), before);  // no lock file either
  ASSERT_EQ(platform::FileLock::Take(dir / "GUNSXX.LCK", &other).outcome, platform::LockOutcome::kTaken);
}

}  // namespace
}  // namespace catalogue
