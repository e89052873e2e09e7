#include "catalogue/files/entry_store.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_writer.h"
#include "catalogue/files/file_test_support.h"
#include "platform/dos_errors.h"
#include "platform/faulty_file_system.h"

namespace catalogue {
namespace {

TEST(CatalogueFiles, LevelsOpenTheirFilesAndTheThirdChannelHoldsOne) {
  const struct {
    int level;
    bool detail;
    ThirdChannel third;
  } cases[] = {
      {1, false, ThirdChannel::kControl},
      {3, true, ThirdChannel::kControl},
      {5, true, ThirdChannel::kAcquisition},
      {7, true, ThirdChannel::kAcquisition},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TestCatalogue cat;
    cat.files.names = DeriveFileNames("ARMS.DAT");
    ReadControl(cat.files);
    cat.files.OpenFilesForLevel(c.level);
    EXPECT_TRUE(cat.files.data().is_open());
    EXPECT_EQ(cat.files.detail().is_open(), c.detail);
    EXPECT_EQ(cat.Exists("ARMS.DA2"), c.detail);
    EXPECT_EQ(cat.files.third_holds(), c.third);
    EXPECT_TRUE(cat.Exists("ARMS.DAT"));
    EXPECT_TRUE(cat.Exists("ARMS.MDR"));
  }
  TestCatalogue cat;
  cat.files.OpenSettings();
  EXPECT_EQ(cat.files.third().record_length(), kSettingsRecordLength);
  cat.files.OpenControl();
  EXPECT_EQ(cat.files.third().dos_name(), "GUNS.MDR");
  EXPECT_EQ(cat.files.third().record_length(), kControlRecordLength);
  cat.files.CloseAll();
  EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kClosed);
}

TEST(CatalogueFiles, AFailedOpenLeavesTheThirdChannelClosed) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  cat.files.OpenControl();
  faulty.Arm(1, EACCES, platform::FaultyFileSystem::kOpen);
  EXPECT_THROW(cat.files.OpenSettings(), platform::DosError);
  EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kClosed);
  EXPECT_FALSE(cat.files.third().is_open());
}

// Each file is opened once: after the first time, taking it onto its
// channel again, and saving through the shared third channel, asks nothing
// of the file system but the reads and writes; new names open new files.
TEST(CatalogueFiles, FilesStayOpenUntilTheNamesChange) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  TestCatalogue cat(faulty);
  ReadControl(cat.files);
  cat.files.OpenFilesForLevel(LevelLicensed);
  cat.files.OpenSettings();
  using K = platform::FaultyFileSystem;
  faulty.Arm(1, EACCES, K::kOpen | K::kClose | K::kSize | K::kExists, true);
  AcquisitionRecord written;
  written.in_use = kRecordInUse;
  for (int round = 0; round < 2; ++round) {
    cat.files.OpenFilesForLevel(LevelLicensed);
    WriteAcquisitionRecord(cat.files, 1, written);
    WriteChainTail(cat.files, 1);
    EXPECT_EQ(ReadAcquisitionRecord(cat.files, 1).in_use, kRecordInUse);
    EXPECT_EQ(ReadControl(cat.files).chain_tail, 1);
    cat.files.UseSettings();
  }
  EXPECT_EQ(faulty.calls_seen(), 0);

  cat.files.names = DeriveFileNames("ARMS.DAT");
  EXPECT_THROW(cat.files.OpenControl(), platform::DosError);
  EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kClosed);
  faulty.Disarm();
  cat.files.OpenFilesForLevel(LevelLicensed);
  EXPECT_EQ(cat.files.third().dos_name(), "ARMS.DA3");
  EXPECT_EQ(ReadAcquisitionRecord(cat.files, 1).in_use, 0);  // the new catalogue's file
  EXPECT_TRUE(cat.Exists("ARMS.DAT"));
  EXPECT_TRUE(cat.Exists("ARMS.DA2"));
}

std::string Padded(const std::string& s, std::size_t width = 24) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

// A catalogue at the LICENSED level with all three entry files open.
struct LicensedCatalogue : TestCatalogue {
  LicensedCatalogue() { Start(); }
  explicit LicensedCatalogue(platform::FileSystem& fs) : TestCatalogue(fs) { Start(); }
  void Start() {
    ControlData control = ReadControl(files);
    tail = control.chain_tail;
    files.OpenFilesForLevel(LevelLicensed);
  }
  // Saves a new entry the way a save does: chain first, then its records.
  void SaveNew(float n, const std::string& type) {
    CatalogueEntry texts;
    texts[EntryField::Type] = type;
    texts.status = StatusEntry;
    WriteNewEntry(files, n, tail, RecordsOfEntry(texts, true, true));
    tail = n;
  }
  float tail = 0;
};

TEST(EntryStore, RecordsAreReadAndWrittenByNumber) {
  LicensedCatalogue cat;
  EXPECT_EQ(ReadEntryStatus(cat.files, 1), StatusEmpty);  // past the end: zeros
  EXPECT_EQ(ReadDetailRecord(cat.files, 3).in_use, 0);
  cat.SaveNew(1, "PISTOL");
  ByteVector data = cat.Load("GUNS.DAT");
  ASSERT_EQ(data.size(), kDataRecordLength);
  EXPECT_EQ(data[194], 2);
  EXPECT_EQ(ReadEntryRecord(cat.files, 1).type, Padded("PISTOL"));
  EXPECT_EQ(cat.Load("GUNS.DA2").size(), kDetailRecordLength);
  EXPECT_EQ(cat.Load("GUNS.DA3")[116], 2);
  EXPECT_EQ(cat.files.third_holds(), ThirdChannel::kAcquisition);

  // A record written past the end extends the file; the gap reads as zeros.
  EntryRecord r;
  r.status = StatusDeleted;
  WriteEntryRecord(cat.files, 4, r);
  EXPECT_EQ(cat.Load("GUNS.DAT").size(), 4 * kDataRecordLength);
  EXPECT_EQ(ReadEntryStatus(cat.files, 3), StatusEmpty);
  EXPECT_EQ(ReadEntryStatus(cat.files, 4), StatusDeleted);

  EXPECT_THROW(ReadEntryRecord(cat.files, 0), platform::DosError);
  EXPECT_THROW(WriteEntryRecord(cat.files, 16777218.0f, r), platform::DosError);
}

TEST(EntryStore, TheChainLinksNewEntriesInTheOrderMade) {
  LicensedCatalogue cat;
  // Entries made as 1, 2, 5 and 3 (numbers need not follow each other).
  for (float n : {1.0f, 2.0f, 5.0f, 3.0f}) cat.SaveNew(n, "X");
  const struct {
    float n, prev, next;
  } want[] = {{1, 1, 2}, {2, 1, 5}, {5, 2, 3}, {3, 5, 3}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.n);
    EntryRecord r = ReadEntryRecord(cat.files, w.n);
    EXPECT_EQ(r.prev_link, w.prev);
    EXPECT_EQ(r.next_link, w.next);
    EXPECT_EQ(r.status, StatusEntry);
  }
  EXPECT_EQ(ReadControl(cat.files).chain_tail, 3.0f);
  // The control record holds the single followed by four spaces.
  ByteVector rec5 = RecordOf(cat.Load("GUNS.MDR"), kControlRecordLength, 5);
  EXPECT_EQ(ByteVector(rec5.begin() + 2, rec5.begin() + 10), Bytes("\0\0\x40\x82    "));
}

TEST(EntryStore, ExtendingTheChainChecksBothNumbersBeforeWriting) {
  LicensedCatalogue cat;
  cat.SaveNew(1, "X");
  ByteVector before = cat.Load("GUNS.DAT");
  EXPECT_THROW(ExtendChain(cat.files, 16777220.0f, 1), platform::DosError);
  EXPECT_THROW(ExtendChain(cat.files, 2, 0.2f), platform::DosError);
  EXPECT_EQ(cat.Load("GUNS.DAT"), before);
}

// A disk that fills up part-way through a save keeps what was written before
// the failure and nothing after it.
TEST(EntryStore, AFailurePartWayLeavesEarlierRecordsIntact) {
  platform::FaultyFileSystem faulty(platform::HostFileSystem());
  LicensedCatalogue cat(faulty);
  cat.SaveNew(1, "FIRST");
  cat.SaveNew(2, "SECOND");
  ByteVector data = cat.Load("GUNS.DAT");
  ByteVector control = cat.Load("GUNS.MDR");

  // Saving entry 3: the tail's record is written, the chain tail write fails.
  faulty.Arm(2, platform::ErrnoForErrorNumber(61), platform::FaultyFileSystem::kWrite);
  try {
    cat.SaveNew(3, "THIRD");
    FAIL();
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, 61);
  }
  faulty.Disarm();
  EntryRecord tail = ReadEntryRecord(cat.files, 2);
  EXPECT_EQ(tail.next_link, 3);  // step 1 was done
  EXPECT_EQ(tail.type, Padded("SECOND"));
  EXPECT_EQ(ReadEntryRecord(cat.files, 1).type, Padded("FIRST"));
  EXPECT_EQ(ReadEntryStatus(cat.files, 3), StatusEmpty);
  EXPECT_EQ(cat.Load("GUNS.MDR"), control);
  EXPECT_EQ(RecordOf(cat.Load("GUNS.DAT"), kDataRecordLength, 1),
            RecordOf(data, kDataRecordLength, 1));
}

}  // namespace
}  // namespace catalogue
