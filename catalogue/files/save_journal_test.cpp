/*
 * Runs save journals through RecoverSaveJournal and compares the catalogue's files byte by byte
 * afterwards. Commit puts a save into GUNSXX.SAV and leaves the catalogue's files alone. The
 * SaveJournal then goes out of scope, which keeps the journal on disk, and recovery writes the
 * saves into the files and removes it. The same path is taken with a cut record, with a failing
 * disk and with a power cut at each recorded moment. Journals built by hand with one thing wrong
 * must instead be renamed, reported in the notices and have no effect on the files.
 */
#include "catalogue/files/save_journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "catalogue/files/file_test_support.h"
#include "platform/case_name.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"
#include "platform/journal_format.h"
#include "platform/power_cut_file_system.h"
#include "platform/test_folder.h"

namespace catalogue {
namespace {

ByteVector Filled(std::size_t n, std::uint8_t b) { return ByteVector(n, b); }

// Holds the file system in a base of its own because bases are built in the order they are listed.
// FaultyDisk comes before TestCatalogue in SavedCatalogue, so `faulty` exists when TestCatalogue's
// constructor is given it. As a member of SavedCatalogue it would be built only after both bases.
struct FaultyDisk {
  platform::FaultyFileSystem faulty{platform::HostFileSystem()};
};

// A catalogue of three entries with its three index files of four pages.
struct SavedCatalogue : FaultyDisk, TestCatalogue {
  // Each kind of file is filled with its own letter, so a byte written to the wrong file or offset
  // stands out. The sizes matter too: three records in each entry file make entry 4 the next to be
  // appended, and four index pages, numbered from 0, make page 4 the next one.
  SavedCatalogue() : TestCatalogue(faulty) {
    Store("GUNS.DAT", Filled(3 * kDataRecordLength, 'd'));
    Store("GUNS.DA2", Filled(3 * kDetailRecordLength, 'e'));
    Store("GUNS.DA3", Filled(3 * kAcquisitionRecordLength, 'a'));
    Store("GUNS.MDR", Filled(15 * kControlRecordLength, 'm'));
    for (const char* n : {"GUNSXX01.NDX", "GUNSXX02.NDX", "GUNSXX03.NDX"}) Store(n, Filled(4 * 512, 'i'));
  }
  // The order of the names is fixed, so two results can be compared as wholes. The journal is not
  // among them and has to be checked separately.
  std::vector<ByteVector> All() const {
    std::vector<ByteVector> all;
    for (const char* n : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR", "GUNSXX01.NDX", "GUNSXX02.NDX",
                          "GUNSXX03.NDX"}) {
      all.push_back(Load(n));
    }
    return all;
  }
};

const ByteVector kNew = Filled(kDataRecordLength, 'N');
const ByteVector kPage = Filled(512, 'P');
// Four different bytes, so that a link stored in another order or one byte off would not compare
// equal.
const ByteVector kLink = {1, 2, 3, 4};

// A new entry 4: the link in entry 3, the entry, a split of index 01.
std::vector<SavedWrite> NewEntryFour() {
  // Data records count from 1 and index pages from 0. Record 4 and page 4 therefore both lie just
  // past the end and make their files grow, while record 3 and page 1 are changed in place.
  return {{SavedFile::kData, 3, 144, kLink},
          {SavedFile::kData, 4, 0, kNew},
          {SavedFile::kIndex1, 4, 0, kPage},
          {SavedFile::kIndex1, 1, 0, kPage}};
}

// Two saves in one journal must both be written, in place as well as past the end of a file, and a
// write to an index that does not exist must be dropped without a notice.
TEST(SaveJournal, ASavedJournalIsWrittenAgainAndRemoved) {
  SavedCatalogue c;
  std::filesystem::remove(c.folder / "GUNSXX03.NDX");  // a missing index stays missing
  {
    SaveJournal j;
    j.Commit(c.dos_names, "GUNS.DAT", NewEntryFour());
    // The second save goes to control record 5 from its byte 2, and to code 6, the index file
    // removed above. Recovery must neither fail on that one nor create the file.
    j.Commit(c.dos_names, "GUNS.DAT",
             std::vector<SavedWrite>{{SavedFile::kControl, 5, 2, kLink}, {static_cast<SavedFile>(6), 0, 0, kPage}});
    EXPECT_TRUE(j.holds_saves());
    // Killed: the journal is left as it is.
  }
  // The journal shares the stem GUNSXX with the index files, not the plain name of the data file.
  EXPECT_EQ(SaveJournalName("GUNS.DAT"), "GUNSXX.SAV");
  ASSERT_TRUE(c.Exists("GUNSXX.SAV"));
  JournalNotices notices;
  RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(c.Exists("GUNSXX.SAV"));
  const ByteVector data = c.Load("GUNS.DAT");
  ASSERT_EQ(data.size(), 4 * kDataRecordLength);
  // Record 3 starts at 2 * 196 = 392, so the link at 144 within it covers bytes 536 to 539 of the
  // file.
  EXPECT_EQ(ByteVector(data.begin() + 2 * 196 + 144, data.begin() + 2 * 196 + 148), kLink);
  EXPECT_EQ(ByteVector(data.begin() + 3 * 196, data.end()), kNew);
  const ByteVector index = c.Load("GUNSXX01.NDX");
  ASSERT_EQ(index.size(), 5u * 512);
  EXPECT_EQ(ByteVector(index.begin() + 512, index.begin() + 1024), kPage);
  // Page 4 starts at 4 * 512 = 2048, the old end of the file, so the index has grown by exactly
  // this page.
  EXPECT_EQ(ByteVector(index.begin() + 4 * 512, index.end()), kPage);
  const ByteVector control = c.Load("GUNS.MDR");
  // Control record 5 starts at 4 * 14 = 56, and the write begins 2 bytes into it, at 58.
  EXPECT_EQ(ByteVector(control.begin() + 4 * 14 + 2, control.begin() + 4 * 14 + 6), kLink);
  EXPECT_FALSE(c.Exists("GUNSXX03.NDX"));
}

// A save whose record was cut short never counted: the saves before it
// are written, it is not, and nothing is said.
TEST(SaveJournal, ASaveCutShortIsPassedOver) {
  SavedCatalogue c;
  {
    SaveJournal j;
    const ByteVector x = Filled(340, 'X');
    j.Commit(c.dos_names, "GUNS.DAT", std::vector<SavedWrite>{{SavedFile::kDetail, 1, 0, x}});
    j.Commit(c.dos_names, "GUNS.DAT", NewEntryFour());
  }
  ByteVector j = c.Load("GUNSXX.SAV");
  const platform::JournalContents whole = platform::ReadJournal(j, platform::JournalKind::kSave, {1 << 23, 1 << 20});
  ASSERT_EQ(whole.records.size(), 2u);
  j[whole.end - 3] ^= 1;  // the second record's last byte
  // The altered journal replaces the whole one. Its first record is untouched, so only the second
  // save may be lost.
  c.Store("GUNSXX.SAV", j);
  JournalNotices notices;
  RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(c.Load("GUNS.DA2")[0], 'X');
  // Still three records: no part of the second save was written, although its list of writes
  // begins with a change inside the file.
  EXPECT_EQ(c.Load("GUNS.DAT").size(), 3 * kDataRecordLength);
}

// Recovery stopped at any of its writes (a failure, a second power cut)
// keeps the journal, and the next one leaves the same files as one that
// was never stopped.
TEST(SaveJournal, RecoveryStoppedPartWayIsDoneAgainWhole) {
  std::vector<ByteVector> once;
  {
    SavedCatalogue c;
    // The temporary SaveJournal is gone at the end of this statement, which leaves the journal on
    // disk for the recovery below.
    SaveJournal().Commit(c.dos_names, "GUNS.DAT", NewEntryFour());
    JournalNotices notices;
    RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
    once = c.All();
  }
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // A new catalogue for each round, so that every failure meets files no earlier recovery has
    // touched.
    SavedCatalogue c;
    {
      SaveJournal j;
      j.Commit(c.dos_names, "GUNS.DAT", NewEntryFour());
    }
    JournalNotices notices;
    // Armed only after the commit, so the count covers the recovery's own writes, syncs and
    // truncations. Recovery has to make at least four of these, or the last rounds would not
    // throw.
    c.faulty.Arm(n, EIO, platform::FaultyFileSystem::kWrite | platform::FaultyFileSystem::kSync |
                             platform::FaultyFileSystem::kTruncate);
    EXPECT_THROW(RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices), platform::DosError);
    c.faulty.Disarm();
    EXPECT_TRUE(c.Exists("GUNSXX.SAV"));
    // The files may be partly written by now. Each write in the journal names a fixed place and
    // its full bytes, so doing all of them again ends in the same result.
    RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(c.All(), once);
  }
}

// A power cut at any moment of a recovery: the recovery that follows leaves
// the same files as one that was never cut, and no journal.
TEST(SaveJournal, ACutRecoveryIsDoneAgainWhole) {
  // Each state is laid out and recovered: in memory where the machine has
  // a folder there, since the recoveries' syncs then cost nothing.
  if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
  // Reads the whole folder by file name, so a leftover journal or any extra file makes the
  // comparison fail, not just wrong contents.
  const auto all = [](const std::string& folder) {
    std::map<std::string, ByteVector> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = ByteVector(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  };
  SavedCatalogue c;
  {
    SaveJournal j;
    j.Commit(c.dos_names, "GUNS.DAT", NewEntryFour());
    const ByteVector x = Filled(340, 'X');
    j.Commit(c.dos_names, "GUNS.DAT", std::vector<SavedWrite>{{SavedFile::kDetail, 4, 0, x}});
  }
  std::map<std::string, ByteVector> recovered;
  {
    // The reference result is made in a copy, because the original folder must still hold its
    // journal for the recorded recovery below.
    platform::TestFolder copy;
    std::filesystem::copy(c.folder.path(), copy.path(), std::filesystem::copy_options::recursive |
                                                            std::filesystem::copy_options::overwrite_existing);
    const platform::DosNames names(platform::HostFileSystem(), copy.path(), [](char) { return std::string(); });
    JournalNotices notices;
    RecoverSaveJournal(names, "GUNS.DAT", &notices);
    recovered = all(copy.path());
  }
  // Set up after the commits, so that what it follows is the recovery alone, starting from a
  // folder with a complete journal.
  platform::PowerCutFileSystem cuts(platform::HostFileSystem(), c.folder.path());
  {
    const platform::DosNames names(cuts, c.folder.path(), [](char) { return std::string(); });
    JournalNotices notices;
    RecoverSaveJournal(names, "GUNS.DAT", &notices);
  }
  // The recorded recovery must itself end like the reference, otherwise the states cut from it
  // would prove nothing.
  ASSERT_EQ(all(c.folder.path()), recovered);
  std::mt19937_64 rng(platform::PowerCutSeed());
  // Both ends are included, from moment 0 to the last one. Where the journal is already gone,
  // recovery must leave the finished files as they are.
  for (std::size_t m = 0; m <= cuts.moments(); ++m) {
    const platform::PowerCut cut = cuts.CutAt(m);
    platform::VisitStates(cut, 64, 16, rng, [&](const platform::CutState& s) {
      // Each state gets a folder of its own, so no recovery sees the files of another.
      platform::TestFolder again;
      cut.LayOut(s, again.path());
      const platform::DosNames names(platform::HostFileSystem(), again.path(), [](char) { return std::string(); });
      JournalNotices notices;
      RecoverSaveJournal(names, "GUNS.DAT", &notices);
      // A notice here would mean that a cut had made the journal look damaged, so that it was set
      // aside instead of written again.
      EXPECT_TRUE(notices.empty()) << cut.Describe(s);
      // Compared inside EXPECT_TRUE so that a failure prints the description of the state and not
      // the bytes of every file.
      EXPECT_TRUE(all(again.path()) == recovered) << cut.Describe(s);
    });
  }
}

// A save journal made by hand: one record of `type` holding the data file
// name and the writes, each as (file, number, within, length, bytes).
struct RawWrite {
  std::uint8_t file;
  std::uint32_t number;
  std::uint16_t within;
  std::uint16_t length;
};
// The name and the writes are stored as given, without checks, and AppendJournalRecord frames them
// as a record. That way a case can be wrong in its contents alone. Data bytes are all 'H', a
// letter SavedCatalogue does not use, so an obeyed write would show.
ByteVector RawJournal(const std::string& name, const std::vector<RawWrite>& writes, std::uint16_t type = 1) {
  platform::PayloadWriter w;
  w.PutText(name);
  for (const RawWrite& x : writes) {
    w.Put8(x.file);
    w.Put8(0);
    w.Put32(x.number);
    w.Put16(x.within);
    w.Put16(x.length);
    w.PutBytes(Filled(x.length, 'H'));
  }
  ByteVector j = platform::JournalHeader(platform::JournalKind::kSave, 1);
  platform::AppendJournalRecord(1, 1, type, w.bytes(), &j);
  return j;
}

// `journal` is a function, so the bytes are built when the test runs and not when the cases are
// registered.
struct HostileCase {
  const char* name;
  std::function<ByteVector()> journal;
};

class HostileSaveJournal : public testing::TestWithParam<HostileCase> {};

// Each leaves every file as it was, is kept aside and is named once.
TEST_P(HostileSaveJournal, IsSetAsideAndNeverObeyed) {
  SavedCatalogue c;
  const std::vector<ByteVector> before = c.All();
  const ByteVector journal = GetParam().journal();
  c.Store("GUNSXX.SAV", journal);
  JournalNotices notices;
  RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
  EXPECT_EQ(c.All(), before);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].journal, "GUNSXX.SAV");
  EXPECT_EQ(notices[0].aside, "GUNSXX.SAV.DAMAGED");
  EXPECT_FALSE(notices[0].problem.empty());
  // The text for the screen gives the two file names only; `problem` is not part of it.
  EXPECT_EQ(ScreenText(notices[0]), "GUNSXX.SAV NOT USED: KEPT AS GUNSXX.SAV.DAMAGED");
  EXPECT_FALSE(c.Exists("GUNSXX.SAV"));
  EXPECT_EQ(c.Load("GUNSXX.SAV.DAMAGED"), journal);
  notices.clear();
  // The journal now has its new name, so a second recovery finds none and has nothing to report.
  RecoverSaveJournal(c.dos_names, "GUNS.DAT", &notices);
  EXPECT_TRUE(notices.empty()) << "said once";
}

// Damage in the last record passes for a save cut short and is skipped silently, as
// ASaveCutShortIsPassedOver shows. Here a whole record follows the damaged one, which a cut cannot
// explain, so the entire journal must be refused. The second record holds the name and no writes.
ByteVector TwoSavesTheFirstBroken() {
  ByteVector j = RawJournal("GUNS.DAT", {{0, 1, 0, 196}});
  platform::PayloadWriter w;
  w.PutText("GUNS.DAT");
  platform::AppendJournalRecord(1, 2, 1, w.bytes(), &j);
  j[60] ^= 1;
  return j;
}

// Most cases sit just past a limit. With three entries, record 4 could be appended but 5 would
// leave a gap; a write of 7 bytes at 190 ends at 197 in a record of 196; file code 7 follows 6,
// the third index. Lengths otherwise match the record or page, so that the named fault is the one
// that counts.
INSTANTIATE_TEST_SUITE_P(
    Journals, HostileSaveJournal,
    testing::Values(
        HostileCase{"page_past_65535", [] { return RawJournal("GUNS.DAT", {{4, 65536, 0, 512}}); }},
        HostileCase{"record_past_the_catalogues_end", [] { return RawJournal("GUNS.DAT", {{0, 5, 0, 196}}); }},
        HostileCase{"record_past_the_entry_limit", [] { return RawJournal("GUNS.DAT", {{1, 1u << 30, 0, 340}}); }},
        HostileCase{"record_zero", [] { return RawJournal("GUNS.DAT", {{2, 0, 0, 118}}); }},
        HostileCase{"control_record_past_15", [] { return RawJournal("GUNS.DAT", {{3, 16, 0, 14}}); }},
        HostileCase{"a_write_outside_its_record", [] { return RawJournal("GUNS.DAT", {{0, 1, 190, 7}}); }},
        HostileCase{"a_write_to_no_file", [] { return RawJournal("GUNS.DAT", {{7, 1, 0, 4}}); }},
        HostileCase{"a_name_of_another_catalogue", [] { return RawJournal("ARMS.DAT", {{0, 1, 0, 196}}); }},
        HostileCase{"a_name_with_dots", [] { return RawJournal("..\\GUNS.DAT", {{0, 1, 0, 196}}); }},
        HostileCase{"a_name_with_a_folder", [] { return RawJournal("GUNSXX/..DAT", {{0, 1, 0, 196}}); }},
        HostileCase{"a_record_of_another_type", [] { return RawJournal("GUNS.DAT", {{0, 1, 0, 196}}, 2); }},
        HostileCase{"wrong_checksum_before_a_whole_record", TwoSavesTheFirstBroken},
        HostileCase{"too_long", [] {
                      ByteVector j = RawJournal("GUNS.DAT", {{0, 1, 0, 196}});
                      // Pads a well-formed journal with zero bytes to 5 MiB, so the record at its
                      // start is still good and must not be obeyed either.
                      j.resize(5 * 1024 * 1024);
                      return j;
                    }},
        HostileCase{"too_short", [] { return ByteVector{'A', 'R', 'M', 'O', 'J', 'R', 'N', 'L', 1, 0}; }},
        HostileCase{"not_a_journal", [] { return Bytes("GUNS.DAT 1 196 HHHH"); }},
        HostileCase{"a_journal_of_another_kind",
                    [] { return platform::JournalHeader(platform::JournalKind::kImport, 1); }}),
    platform::CaseName());

}  // namespace
}  // namespace catalogue
