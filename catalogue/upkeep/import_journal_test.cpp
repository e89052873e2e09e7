// The journal of an import: one found whole puts the four files back as
// they were and goes; one cut short anywhere (it was being written while
// nothing had changed yet) goes and touches nothing.

#include "catalogue/upkeep/import_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/files/file_test_support.h"
#include "platform/file_snapshot_test_support.h"

namespace catalogue {
namespace {

struct Catalogue : TestCatalogue {
  // GUNS.DAT and GUNS.MDR with a record each; no detail or purchase file.
  Catalogue() {
    Store("GUNS.DAT", ByteVector(kDataRecordLength, 'D'));
    Store("GUNS.MDR", ByteVector(kControlRecordLength, 'C'));
  }

  // Journals the four files as they are, then changes them as an import
  // does: record 2 of the data file and a detail file added, the control
  // record rewritten. Gives the journal's bytes.
  ByteVector Import() {
    FileUndo data(dos_names, "GUNS.DAT"), detail(dos_names, "GUNS.DA2"),
        acquisition(dos_names, "GUNS.DA3"), control(dos_names, "GUNS.MDR");
    platform::RecordFile d, c;
    d.Open(dos_names, "GUNS.DAT", kDataRecordLength);
    c.Open(dos_names, "GUNS.MDR", kControlRecordLength);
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
  Catalogue t;
  const ByteVector data = t.Load("GUNS.DAT"), control = t.Load("GUNS.MDR");
  t.Import();
  EXPECT_TRUE(PutBackUnfinishedImport(t.files));
  EXPECT_TRUE(platform::SameFile("GUNS.DAT", t.Load("GUNS.DAT"), data));
  EXPECT_TRUE(platform::SameFile("GUNS.MDR", t.Load("GUNS.MDR"), control));
  EXPECT_FALSE(t.Exists("GUNS.DA2"));
  EXPECT_FALSE(t.Exists("GUNS.IMP"));
  EXPECT_FALSE(PutBackUnfinishedImport(t.files)) << "no journal, nothing to put back";
}

TEST(ImportJournal, AJournalCutShortAnywhereGoesAndTouchesNothing) {
  Catalogue t;
  const ByteVector journal = t.Import();
  const ByteVector data = t.Load("GUNS.DAT"), control = t.Load("GUNS.MDR");
  for (std::size_t cut = 0; cut < journal.size(); ++cut) {
    SCOPED_TRACE(cut);
    t.Store("GUNS.IMP", ByteVector(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(PutBackUnfinishedImport(t.files));
    EXPECT_FALSE(t.Exists("GUNS.IMP"));
    EXPECT_TRUE(platform::SameFile("GUNS.DAT", t.Load("GUNS.DAT"), data));
    EXPECT_TRUE(platform::SameFile("GUNS.MDR", t.Load("GUNS.MDR"), control));
    EXPECT_TRUE(t.Exists("GUNS.DA2"));
  }
}

}  // namespace
}  // namespace catalogue
