/*
 * Runs the put-back of an import against small catalogues and compares the files with what they
 * held before. The sound journals, in the common layout and the older one, must bring back the old
 * bytes and disappear. The refused ones, cut at each length or spoiled in one chosen way, must
 * leave the changed files alone and turn up under the .DAMAGED name with one notice. In both kinds
 * the undos are taken first, then the files are changed, then PutBackUnfinishedImport runs.
 */
#include "catalogue/upkeep/import_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "catalogue/files/file_test_support.h"
#include "platform/case_name.h"
#include "platform/file_snapshot_test_support.h"
#include "platform/journal_format.h"

namespace catalogue {
namespace {

// A catalogue of three entries in its four files.
struct ImportedCatalogue : TestCatalogue {
  // Each file is filled with a letter of its own, so bytes put back into the wrong file show up in
  // the comparison.
  ImportedCatalogue() {
    files.names = DeriveFileNames("GUNS.DAT");
    Store("GUNS.DAT", ByteVector(3 * kDataRecordLength, 'd'));
    Store("GUNS.DA2", ByteVector(3 * kDetailRecordLength, 'e'));
    Store("GUNS.DA3", ByteVector(3 * kAcquisitionRecordLength, 'a'));
    Store("GUNS.MDR", ByteVector(5 * kControlRecordLength, 'm'));
  }
  std::map<std::string, ByteVector> All() const {
    std::map<std::string, ByteVector> all;
    for (const char* n : {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR"}) all[n] = Load(n);
    return all;
  }
  // What an import of two entries wrote before it was killed: entry 3's
  // record and the control file's record 1 changed, two records added.
  void Import() {
    // Record n starts at (n - 1) times the record length, so entry 3 begins at byte 392. The data
    // file grows from 588 to 980 bytes, and the purchase file is not touched at all.
    ByteVector data = Load("GUNS.DAT");
    data[2 * kDataRecordLength] = 'X';
    data.resize(5 * kDataRecordLength, 'n');
    Store("GUNS.DAT", data);
    ByteVector detail = Load("GUNS.DA2");
    detail.resize(5 * kDetailRecordLength, 'N');
    Store("GUNS.DA2", detail);
    ByteVector control = Load("GUNS.MDR");
    control[2] = 'C';
    Store("GUNS.MDR", control);
  }
  bool PutBack(JournalNotices* notices) { return PutBackUnfinishedImport(files, notices); }
};

// The undos of the files as they are, with entry 3's record and the
// control file's record 1 kept.
struct Undos {
  // Must be built before Import runs, because each FileUndo notes its file's length when it is
  // constructed and Keep reads the record as it is at that moment.
  explicit Undos(const ImportedCatalogue& c)
      : data(c.dos_names, "GUNS.DAT"), detail(c.dos_names, "GUNS.DA2"), acquisition(c.dos_names, "GUNS.DA3"),
        control(c.dos_names, "GUNS.MDR") {
    platform::RecordFile f;
    f.Open(c.dos_names, "GUNS.DAT", kDataRecordLength);
    data.Keep(f, 3);
    f.Open(c.dos_names, "GUNS.MDR", kControlRecordLength);
    control.Keep(f, 1);
  }
  // The pointers lead into this object. In a call such as Undos(c).All() the temporary lives to
  // the end of the full expression, which is long enough for the journal to be written but not for
  // the pointers to be stored.
  ImportUndos All() const { return {&data, &detail, &acquisition, &control}; }
  FileUndo data, detail, acquisition, control;
};

TEST(ImportJournal, AnImportCutShortIsPutBack) {
  ImportedCatalogue c;
  const auto before = c.All();
  WriteImportJournal(c.dos_names, c.files.names, Undos(c).All());
  c.Import();
  JournalNotices notices;
  EXPECT_TRUE(c.PutBack(&notices));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(c.All(), before);
  EXPECT_FALSE(c.Exists("GUNS.IMP"));
}

// GUNS.DAT and GUNS.MDR with a record each, no detail or purchase file;
// Import journals the four files as they are, then changes them as an
// import does (record 2 of the data file and a detail file added, the
// control record rewritten) and gives the journal's bytes.
struct TwoFileCatalogue : TestCatalogue {
  TwoFileCatalogue() {
    files.names = DeriveFileNames("GUNS.DAT");
    Store("GUNS.DAT", ByteVector(kDataRecordLength, 'D'));
    Store("GUNS.MDR", ByteVector(kControlRecordLength, 'C'));
  }
  ByteVector Import() {
    // The detail and purchase files do not exist yet, so their undos note an absence, and putting
    // back means removing whatever is there by then.
    FileUndo data(dos_names, "GUNS.DAT"), detail(dos_names, "GUNS.DA2"),
        acquisition(dos_names, "GUNS.DA3"), control(dos_names, "GUNS.MDR");
    platform::RecordFile d, c;
    d.Open(dos_names, "GUNS.DAT", kDataRecordLength);
    c.Open(dos_names, "GUNS.MDR", kControlRecordLength);
    // Record 2 lies past the end of a file of one record, so nothing is kept for it; cutting the
    // file back to its old length is what undoes it. Record 1 of the control file lies inside, so
    // its old bytes go into the journal.
    data.Keep(d, 2);
    control.Keep(c, 1);
    WriteImportJournal(dos_names, files.names, {&data, &detail, &acquisition, &control});
    d.Write(2, ByteVector(kDataRecordLength, 'N'));
    c.Write(1, ByteVector(kControlRecordLength, 'N'));
    d.Close();
    c.Close();
    Store("GUNS.DA2", ByteVector(kDetailRecordLength, 'N'));
    return Load("GUNS.IMP");
  }
};

TEST(ImportJournal, AWholeJournalPutsTheFilesBackAndGoes) {
  TwoFileCatalogue t;
  const ByteVector data = t.Load("GUNS.DAT"), control = t.Load("GUNS.MDR");
  t.Import();
  JournalNotices notices;
  EXPECT_TRUE(PutBackUnfinishedImport(t.files, &notices));
  EXPECT_TRUE(platform::SameFile("GUNS.DAT", t.Load("GUNS.DAT"), data));
  EXPECT_TRUE(platform::SameFile("GUNS.MDR", t.Load("GUNS.MDR"), control));
  // The import created this file, so it must be removed and not merely emptied.
  EXPECT_FALSE(t.Exists("GUNS.DA2"));
  EXPECT_FALSE(t.Exists("GUNS.IMP"));
  EXPECT_FALSE(PutBackUnfinishedImport(t.files, &notices)) << "no journal, nothing to put back";
  EXPECT_TRUE(notices.empty());
}

// A journal cut short anywhere was being written while nothing had
// changed yet: it is kept aside and named, and touches nothing.
TEST(ImportJournal, AJournalCutShortAnywhereIsKeptAsideAndTouchesNothing) {
  TwoFileCatalogue t;
  const ByteVector journal = t.Import();
  // Loaded after the import, so these are the changed bytes: a refused journal must leave even
  // those as they are.
  const ByteVector data = t.Load("GUNS.DAT"), control = t.Load("GUNS.MDR");
  // Starts at 0, so an empty journal is covered, and stops one byte short of the whole one, which
  // would be obeyed.
  for (std::size_t cut = 0; cut < journal.size(); ++cut) {
    SCOPED_TRACE(cut);
    const ByteVector cut_short(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(cut));
    t.Store("GUNS.IMP", cut_short);
    JournalNotices notices;
    EXPECT_FALSE(PutBackUnfinishedImport(t.files, &notices));
    EXPECT_FALSE(t.Exists("GUNS.IMP"));
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(t.Load("GUNS.IMP.DAMAGED"), cut_short);
    // Clears the name for the next round, so that each cut is compared with its own journal.
    std::filesystem::remove(t.folder / "GUNS.IMP.DAMAGED");
    EXPECT_TRUE(platform::SameFile("GUNS.DAT", t.Load("GUNS.DAT"), data));
    EXPECT_TRUE(platform::SameFile("GUNS.MDR", t.Load("GUNS.MDR"), control));
    EXPECT_TRUE(t.Exists("GUNS.DA2"));
  }
}

// The layout before the common one: the line, then each file's flag, old
// length, count of old records and the records, with no checksum.
ByteVector OldLayout(const std::vector<std::vector<std::uint64_t>>& files, std::uint64_t offset = 2 * 196) {
  const std::string magic = "ARMOTHEK IMPORT JOURNAL 1\n";
  ByteVector j(magic.begin(), magic.end());
  const auto put = [&](std::uint64_t v, int bytes) {
    // Numbers go low byte first: an old length of 588 is written as 4C 02 and six zero bytes.
    for (int i = 0; i < bytes; ++i) j.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  for (std::size_t f = 0; f < files.size(); ++f) {
    put(1, 1);
    put(files[f][0], 8);
    // Only the data file gets an old record: 196 bytes of 'd', the letter ImportedCatalogue fills
    // that file with. The default offset of 392 is where entry 3 starts.
    put(f == 0 ? 1 : 0, 4);
    if (f == 0) {
      put(offset, 8);
      put(196, 4);
      j.insert(j.end(), 196, 'd');
    }
  }
  return j;
}

TEST(ImportJournal, TheLayoutBeforeIsStillPutBack) {
  ImportedCatalogue c;
  const auto before = c.All();
  // The old lengths are those ImportedCatalogue starts with, 588, 1020, 354 and 70 bytes, so
  // cutting back to them drops the two entries the import adds.
  c.Store("GUNS.IMP", OldLayout({{3 * 196}, {3 * 340}, {3 * 118}, {5 * 14}}));
  c.Import();
  ByteVector control = c.Load("GUNS.MDR");
  control[2] = 'm';  // the old layout kept only the data file's record here
  c.Store("GUNS.MDR", control);
  JournalNotices notices;
  EXPECT_TRUE(c.PutBack(&notices));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(c.All(), before);
}

struct HostileCase {
  const char* name;
  std::function<ByteVector(const ImportedCatalogue&)> journal;
};

class HostileImportJournal : public testing::TestWithParam<HostileCase> {};

// Each leaves every file as it was, is kept aside and is named once.
TEST_P(HostileImportJournal, IsSetAsideAndNeverObeyed) {
  ImportedCatalogue c;
  // Made before the import, so that the cases built from Undos hold the true old lengths, but
  // judged after it, against the longer files.
  const ByteVector journal = GetParam().journal(c);
  c.Import();
  const auto imported = c.All();
  c.Store("GUNS.IMP", journal);
  JournalNotices notices;
  EXPECT_FALSE(c.PutBack(&notices));
  EXPECT_EQ(c.All(), imported);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(ScreenText(notices[0]), "GUNS.IMP NOT USED: KEPT AS GUNS.IMP.DAMAGED");
  EXPECT_FALSE(notices[0].problem.empty());
  EXPECT_EQ(c.Load("GUNS.IMP.DAMAGED"), journal);
  notices.clear();
  // The journal has been moved aside, so a second call finds none and does not tell the user
  // again.
  EXPECT_FALSE(c.PutBack(&notices));
  EXPECT_TRUE(notices.empty());
}

// The common layout with one of its records changed: (type, payload).
using Record = std::pair<std::uint16_t, ByteVector>;
// Takes a sound journal apart so that a case can change one thing in it. The cases rely on the
// order: r[0] is the data file's record, r[1] its old bytes, and the last one the end.
std::vector<Record> Records(const ImportedCatalogue& c) {
  const ByteVector j = ImportJournalBytes(Undos(c).All());
  const platform::JournalContents read = ReadJournal(j, platform::JournalKind::kImport, {1 << 20, 1 << 20});
  std::vector<Record> r;
  for (const platform::JournalRecord& x : read.records) r.push_back({x.type, ByteVector(x.payload.begin(), x.payload.end())});
  return r;
}
// Numbers the records afresh from 1 and frames them as ImportJournalBytes does, so a record added
// or dropped leaves no gap in the sequence, and the reader gets as far as the fault the case is
// about.
ByteVector Journal(const std::vector<Record>& records) {
  ByteVector j = platform::JournalHeader(platform::JournalKind::kImport, 1);
  std::uint32_t sequence = 1;
  for (const Record& r : records) platform::AppendJournalRecord(1, sequence++, r.first, r.second, &j);
  return j;
}
// Overwrites eight bytes in place, low byte first; the payload must already reach to at + 8.
void Put64(ByteVector* payload, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) (*payload)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, HostileImportJournal,
    testing::Values(
        // 78 bytes: the data file's old length 2^40, the others' true ones.
        HostileCase{"old_layout_of_a_terabyte",
                    [](const ImportedCatalogue&) {
                      ByteVector j = OldLayout({{3 * 196}, {3 * 340}, {3 * 118}, {5 * 14}});
                      // Keeps just the 26 bytes of the opening line; the four files are then
                      // written anew without old records, 13 bytes each, which gives 26 + 52 = 78.
                      ByteVector k(j.begin(), j.begin() + 26);
                      const auto put = [&](std::uint64_t v, int bytes) {
                        for (int i = 0; i < bytes; ++i) k.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
                      };
                      for (const std::uint64_t size : {std::uint64_t{1} << 40, std::uint64_t{3 * 340},
                                                       std::uint64_t{3 * 118}, std::uint64_t{5 * 14}}) {
                        put(1, 1);
                        put(size, 8);
                        put(0, 4);
                      }
                      EXPECT_EQ(k.size(), 78u);
                      return k;
                    }},
        HostileCase{"old_layout_cut_short", [](const ImportedCatalogue&) { return OldLayout({{3 * 196}}); }},
        HostileCase{"old_layout_bytes_not_at_a_record",
                    [](const ImportedCatalogue&) { return OldLayout({{3 * 196}, {3 * 340}, {3 * 118}, {5 * 14}}, 5); }},
        HostileCase{"old_length_past_the_file",
                    [](const ImportedCatalogue& c) {
                      std::vector<Record> r = Records(c);
                      // The old length follows the file byte and the flag. It has to be six
                      // records: the import has left the data file with five, so a length of four
                      // or five would not be past its present end.
                      Put64(&r[0].second, 2, 6 * 196);
                      return Journal(r);
                    }},
        HostileCase{"old_bytes_outside_the_old_records",
                    [](const ImportedCatalogue& c) {
                      std::vector<Record> r = Records(c);
                      // The offset follows the file byte. Byte 588 is a record's start, but also
                      // exactly the old end of the file, so the record lies wholly outside the old
                      // ones.
                      Put64(&r[1].second, 1, 3 * 196);
                      return Journal(r);
                    }},
        HostileCase{"a_file_twice",
                    [](const ImportedCatalogue& c) {
                      std::vector<Record> r = Records(c);
                      // The second record for the data file comes straight after the first and
                      // meets f.seen already set.
                      r.insert(r.begin() + 1, r[0]);
                      return Journal(r);
                    }},
        HostileCase{"no_end",
                    [](const ImportedCatalogue& c) {
                      std::vector<Record> r = Records(c);
                      // The four files are still complete; only the end record tells a finished
                      // journal from one whose writing stopped.
                      r.pop_back();
                      return Journal(r);
                    }},
        HostileCase{"wrong_checksum_before_a_whole_record",
                    [](const ImportedCatalogue& c) {
                      ByteVector j = Journal(Records(c));
                      // The bit is changed after the journal has been put together, so no checksum
                      // is worked out anew to match it.
                      j[40] ^= 1;
                      return j;
                    }},
        HostileCase{"too_long", [](const ImportedCatalogue& c) {
                      ByteVector j = Journal(Records(c));
                      // Pads a sound journal with zeros to 8 MiB, far past the 71744 bytes that
                      // the files allow after the import.
                      j.resize(8 << 20);
                      return j;
                    }},
        HostileCase{"too_short", [](const ImportedCatalogue&) { return ByteVector{'A', 'R', 'M', 'O'}; }},
        HostileCase{"not_a_journal", [](const ImportedCatalogue&) { return Bytes("HELLO"); }}),
    platform::CaseName());

}  // namespace
}  // namespace catalogue
