// What a reader beside the writer makes of the journals it finds: the
// writer's save journal holding a save (written in place, in part, or cut
// short before it was whole), one that cannot be obeyed, and a restore
// under way with the catalogue's pictures. The reader reads each save
// whole or not at all, never a mix, and changes no file of the catalogue,
// its pictures included.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/files/save_journal.h"
#include "platform/file_lock.h"
#include "platform/file_snapshot_test_support.h"
#include "utility/test_catalogue.h"

namespace utility {
namespace {

namespace fs = std::filesystem;

// Every file under the folder, by its path there.
std::map<std::string, catalogue::ByteVector> AllFiles(const TestCatalogue& cat) {
  std::map<std::string, catalogue::ByteVector> files;
  for (const auto& e : fs::recursive_directory_iterator(cat.folder.path())) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), cat.folder.path())] =
        catalogue::ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

std::string Text(const catalogue::ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

enum class InPlace { kAll, kAllButTheCount, kNothing };
struct JournalCase {
  const char* what;
  InPlace in_place;
  bool cut_short;  // the last byte of the journal's save never written
  bool saved;      // the reader must see the save
};

class ReaderBesideASaveJournal : public testing::TestWithParam<JournalCase> {};

// Entry 2 saved by the writer, its journal holding the save: the reader's
// export holds it whole, with the count of that save, or not at all.
TEST_P(ReaderBesideASaveJournal, SeesTheSaveWholeOrNotAtAll) {
  const JournalCase& c = GetParam();
  TestCatalogue cat;
  cat.Seed({Keyed("RIFLE", "BOLT")});
  const auto before = AllFiles(cat);

  cat.files.OpenDataFile();
  cat.files.OpenDetailFile();
  cat.files.OpenControl();
  cat.files.HoldWrites();
  catalogue::CatalogueEntry texts;
  texts[catalogue::EntryField::Classification] = "PISTOL";
  texts[catalogue::EntryField::Manufacturer] = "COLT";
  texts.status = catalogue::StatusEntry;
  catalogue::WriteNewEntry(cat.files, 2, 1, catalogue::RecordsOfEntry(texts, false, false));
  catalogue::WriteEntryCount(cat.files, 2);
  std::uint64_t journal_end = 0;
  {
    catalogue::SaveJournal journal;  // left as a kill leaves it
    journal.Commit(cat.dos_names, "GUNS.DAT", cat.files.HeldWrites());
    journal_end = journal.size();
  }
  cat.files.WriteHeldWrites();
  cat.files.CloseAll();
  for (const auto& [name, bytes] : before) {
    if (c.in_place == InPlace::kNothing || (c.in_place == InPlace::kAllButTheCount && name == "GUNS.MDR")) {
      cat.Store(name, bytes);
    }
  }
  if (c.cut_short) fs::resize_file(cat.folder / "GUNSXX.SAV", journal_end - 1);

  platform::FileLock writer;
  ASSERT_EQ(platform::FileLock::Take(cat.folder / "GUNSXX.LCK", &writer).outcome, platform::LockOutcome::kTaken);
  const auto live = AllFiles(cat);
  const ReadingRun run(cat.folder.path(), {"export-csv", cat.folder / "OUT.CSV"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, c.saved ? "Entries written: 2\n" : "Entries written: 1\n");
  const std::string csv = Text(cat.Load("OUT.CSV"));
  EXPECT_EQ(csv.find("PISTOL") != std::string::npos, c.saved) << csv;
  EXPECT_EQ(csv.find("COLT") != std::string::npos, c.saved) << csv;
  auto after = AllFiles(cat);
  after.erase("OUT.CSV");
  EXPECT_TRUE(platform::SameFiles(after, live)) << "the reader changed the writer's files";
}

INSTANTIATE_TEST_SUITE_P(
    Journals, ReaderBesideASaveJournal,
    testing::Values(JournalCase{"SavedInPlace", InPlace::kAll, false, true},
                    JournalCase{"KilledBeforeTheCount", InPlace::kAllButTheCount, false, true},
                    JournalCase{"KilledBeforeAnyWriteInPlace", InPlace::kNothing, false, true},
                    JournalCase{"KilledBeforeTheJournalWasWhole", InPlace::kNothing, true, false}),
    [](const testing::TestParamInfo<JournalCase>& i) { return std::string(i.param.what); });

// A journal that cannot be obeyed is not obeyed in the copy either; the
// reader says so without claiming to have set it aside, and the journal
// stays where the writer's next start finds it.
TEST(ReaderBesideTheWriter, ReadsTheFilesAsTheyAreBesideAJournalThatCannotBeObeyed) {
  TestCatalogue cat;
  cat.SeedIndexed();
  cat.Store("GUNSXX.SAV", catalogue::ByteVector(40, 'x'));
  const auto live = AllFiles(cat);
  const ReadingRun run(cat.folder.path(), {"check"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "NOTHING IS WRONG.\n");
  EXPECT_EQ(run.err,
            "UTILITY check: the journal GUNSXX.SAV cannot be used (not a journal); the files are read as they "
            "are\n");
  EXPECT_TRUE(platform::SameFiles(AllFiles(cat), live));
}

// A restore under way (its copies staged beside the files, the pictures'
// among them) and one cut short after its journal: the reader finishes it
// in its copy only, and leaves every picture and staged copy where it is.
TEST(ReaderBesideTheWriter, LeavesTheRestoresPicturesAlone) {
  for (const bool journal_written : {false, true}) {
    SCOPED_TRACE(journal_written ? "cut short after its journal" : "under way");
    TestCatalogue cat;
    cat.Seed({Keyed("RIFLE", "BOLT")});
    fs::create_directory(cat.folder / "GUNS.PIC");
    cat.Store("GUNS.PIC/1.jpg", catalogue::ByteVector(10, 'o'));
    cat.Store("GUNS.PIC/1.jpg.RESTORE", catalogue::ByteVector(10, 'r'));
    cat.Store("GUNS.MDR.RESTORE", cat.Load("GUNS.MDR"));
    if (journal_written) {
      const catalogue::RestoreJournal journal{{"GUNS.MDR", "GUNS.PIC\\1.jpg"}, {}};
      cat.Store("RESTORE.JNL", catalogue::RestoreJournalBytes(journal, "GUNS.DAT"));
    }
    const auto live = AllFiles(cat);
    const ReadingRun run(cat.folder.path(), {"export-csv", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Entries written: 1\n");
    EXPECT_TRUE(platform::SameFiles(AllFiles(cat), live));
  }
}

}  // namespace
}  // namespace utility
