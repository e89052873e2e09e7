/*
 * Checks that restore journals survive a round trip and that damaged or hostile ones are refused.
 * The first test writes journals with RestoreJournalBytes and reads them back with
 * ReadRestoreJournal, for the same catalogue, for one sharing its lock and for a stranger. The
 * second puts text journals on disk and runs FinishRestore over them, looking at the files
 * afterwards. The parameterized suite feeds the reader bytes built by Journal and Catalogue, or
 * plain text through Of, each case breaking one rule.
 */
#include "catalogue/files/restore_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/case_name.h"
#include "platform/dos_errors.h"
#include "platform/journal_format.h"
#include "platform/test_folder.h"

namespace catalogue {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(RestoreJournal, NamesTheCataloguesFilesByNumber) {
  const RestoreJournal j{{"GUNS.MDR", "GUNSXX02.NDX", "GUNCAT.KSV", "GUNS.PIC\\12-2.jpg"}, {"GUNS.DA3", "GUNS.PIC\\3.PNG"}};
  const RestoreJournalRead back = ReadRestoreJournal(RestoreJournalBytes(j, "GUNS.DAT"), "GUNS.DAT");
  // Stops the test here when nothing was read, since the lines below dereference the journal.
  ASSERT_TRUE(back.journal) << back.problem;
  EXPECT_EQ(back.journal->put, j.put);
  EXPECT_EQ(back.journal->remove, j.remove);
  // A catalogue that shares the lock finishes it; another leaves it.
  EXPECT_TRUE(ReadRestoreJournal(RestoreJournalBytes(j, "GUNS.DAT"), "GUNSX.DAT").journal);
  // A catalogue with another lock is no damage: the reader gives no journal but raises
  // other_catalogue, so a caller can tell the two apart.
  const RestoreJournalRead other = ReadRestoreJournal(RestoreJournalBytes(j, "GUNS.DAT"), "ARMS.DAT");
  EXPECT_FALSE(other.journal);
  EXPECT_TRUE(other.other_catalogue);
  // The writer holds to the same rule as the reader: a name that is not one of the catalogue's
  // files throws instead of being written down.
  EXPECT_THROW(RestoreJournalBytes({{"ARMS.DAT"}, {}}, "GUNS.DAT"), platform::DosError);
  EXPECT_THROW(RestoreJournalBytes({{"GUNS.PIC\\..\\X"}, {}}, "GUNS.DAT"), platform::DosError);
}

// REMOVE ..\VICTIM.TXT in the journal of a catalogue folder: the file one
// folder up stays, and the journal is kept aside.
TEST(RestoreJournal, ANameOutsideTheCatalogueIsNeverObeyed) {
  platform::TestFolder root;
  std::filesystem::create_directory(root / "CAT");
  std::ofstream(root / "VICTIM.TXT") << "mine";
  std::ofstream(root / "X.RESTORE") << "theirs";
  std::ofstream(root / "X") << "mine";
  const platform::DosNames names(platform::HostFileSystem(), root / "CAT");
  for (const char* journal : {"REMOVE ..\\VICTIM.TXT\nEND\n", "PUT ..\\X\nEND\n"}) {
    // Truncating gives each round its own journal alone, with nothing left of the round before.
    std::ofstream(root / "CAT/RESTORE.JNL", std::ios::binary | std::ios::trunc) << journal;
    JournalNotices notices;
    EXPECT_EQ(FinishRestore(names, "GUNS.DAT", &notices), JournalFound::kSetAside);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].problem, "a name that is not one of the catalogue's files");
    // Clears the journal set aside, so that the second round starts from the same folder as the
    // first.
    std::filesystem::remove(root / "CAT/RESTORE.JNL.DAMAGED");
  }
  EXPECT_TRUE(std::filesystem::exists(root / "VICTIM.TXT"));
  // X would read "theirs" had the PUT moved X.RESTORE over it.
  std::ifstream x(root / "X");
  std::string kept;
  x >> kept;
  EXPECT_EQ(kept, "mine");
}

// A journal of this layout with its records as (type, payload).
Bytes Journal(const std::vector<std::pair<std::uint16_t, Bytes>>& records) {
  // Sequence numbers run from 1 without a gap, so a case is refused for its records and not for
  // their numbering, unless it changes the bytes afterwards.
  Bytes j = platform::JournalHeader(platform::JournalKind::kRestore, 1);
  std::uint32_t sequence = 1;
  for (const auto& [type, payload] : records) platform::AppendJournalRecord(1, sequence++, type, payload, &j);
  return j;
}
// A payload of one counted text; the cases use it for a picture's name as well as for the
// catalogue's.
Bytes Catalogue(const std::string& name) {
  platform::PayloadWriter w;
  w.PutText(name);
  return w.bytes();
}

// The bytes come from a function, so they are built when the case runs and not while the suite is
// being registered.
struct HostileCase {
  const char* name;
  std::function<Bytes()> journal;
};

class HostileRestoreJournal : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileRestoreJournal, IsNotRead) {
  const RestoreJournalRead r = ReadRestoreJournal(GetParam().journal(), "GUNS.DAT");
  EXPECT_FALSE(r.journal);
  EXPECT_FALSE(r.other_catalogue);
  EXPECT_FALSE(r.problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Journals, HostileRestoreJournal,
    testing::Values(
        HostileCase{"a_file_past_the_catalogues",
                    [] { return Journal({{1, Catalogue("GUNS.DAT")}, {2, {8}}, {4, {0}}}); }},
        HostileCase{"an_index_of_a_catalogue_without_indexes",
                    [] { return Journal({{1, Catalogue("GUNS2.DAT")}, {3, {4}}, {4, {0}}}); }},
        HostileCase{"a_catalogue_one_folder_up",
                    [] { return Journal({{1, Catalogue("..\\GUNS.DAT")}, {2, {0}}, {4, {0}}}); }},
        HostileCase{"no_catalogue", [] { return Journal({{2, {0}}, {4, {0}}}); }},
        HostileCase{"a_picture_one_folder_up",
                    [] { return Journal({{1, Catalogue("GUNS.DAT")}, {6, Catalogue("..\\X")}, {4, {0}}}); }},
        HostileCase{"old_layout_picture_with_a_folder", [] { return Of("REMOVE GUNS.PIC\\1\\..\\X\nEND\n"); }},
        HostileCase{"no_end", [] { return Journal({{1, Catalogue("GUNS.DAT")}, {2, {0}}}); }},
        HostileCase{"a_record_after_the_end",
                    [] { return Journal({{1, Catalogue("GUNS.DAT")}, {4, {0}}, {2, {0}}}); }},
        HostileCase{"wrong_checksum_before_a_whole_record",
                    [] {
                      Bytes j = Journal({{1, Catalogue("GUNS.DAT")}, {2, {0}}, {4, {0}}});
                      // One flipped bit with a whole record still after it, so the damage cannot
                      // pass for a last record cut short.
                      j[55] ^= 1;
                      return j;
                    }},
        HostileCase{"too_long",
                    [] {
                      Bytes j = Journal({{1, Catalogue("GUNS.DAT")}, {4, {0}}});
                      // The added bytes are zeros after records that are whole, which leaves the
                      // length as the thing to refuse.
                      j.resize(100000);
                      return j;
                    }},
        HostileCase{"too_short", [] { return Of("ARMOJR"); }},
        HostileCase{"old_layout_with_a_folder", [] { return Of("PUT SUB\\GUNS.DAT\nEND\n"); }},
        HostileCase{"old_layout_cut_short", [] { return Of("PUT GUNS.DAT\n"); }}),
    platform::CaseName());

}  // namespace
}  // namespace catalogue
