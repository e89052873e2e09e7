// Making, copying, editing, browsing and deleting entries through the real
// screens, from the main menu, with the bytes of the records checked.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

#include "catalogue/console/screen_text.h"
#include "catalogue/entries/entry_test_support.h"
#include "catalogue/entries/field_slots.h"
#include "catalogue/entries/load_entry.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/encodings.h"

namespace catalogue {
namespace {

std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}
std::string Word(int v) { return std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)}; }

struct EntriesTest : ::testing::Test, EntryProgram {};

// A new entry 5 after entry 4 at each level: the chain, the texts padded at
// their offsets, the status and in-use words, and the records the level
// does not use left unwritten.
TEST(SaveNewEntry, RecordBytesAtEachLevel) {
  for (int level : {LevelCollector, LevelAdvanced, LevelLicensed}) {
    SCOPED_TRACE(level);
    EntryProgram p;
    p.Start(level, 4, 4);
    for (float n = 1; n <= 4; ++n) p.Seed(n, "OLD");
    ASSERT_FALSE(p.RunWith({"1", "RIFLE", "Enter", "K98", "PgDn", "8MM", "PgDn", "SHOP", "F5"}));
    // Ready for the next entry, with the form emptied.
    EXPECT_EQ(p.cat.state.current_entry_no, 6);
    EXPECT_EQ(p.At(1, 60, 18), " ENTRY:          6");
    EXPECT_TRUE(p.cat.form.grid.IsEmpty(4, 17));

    EXPECT_EQ(p.RecordBytes("GUNS.DAT", 196, 5, 174, 20), Padded("RIFLE", 20));
    // At COLLECTOR PgDn does nothing, so the rest was typed into the type.
    EXPECT_EQ(p.RecordBytes("GUNS.DAT", 196, 5, 0, 24),
              Padded(level == LevelCollector ? "K988MMSHOP" : "K98", 24));
    EXPECT_EQ(p.RecordBytes("GUNS.DAT", 196, 5, 194, 2), Word(2));
    EXPECT_EQ(p.RecordBytes("GUNS.DAT", 196, 5, 144, 4), std::string(4, '\0'));
    EntryRecord r5 = p.Entry(5);
    EXPECT_EQ(r5.prev_link, 4);
    EXPECT_EQ(r5.next_link, 5);
    EXPECT_EQ(p.Entry(4).next_link, 5);
    EXPECT_EQ(p.Entry(4).classification, Padded("OLD", 20));
    EXPECT_EQ(ReadControl(p.cat.files).chain_tail, 5);

    if (level == LevelCollector) {
      EXPECT_EQ(p.FileBytes("GUNS.DA2").size(), 0u);
    } else {
      // At ADVANCED PgDn on page 2 does nothing either.
      EXPECT_EQ(p.RecordBytes("GUNS.DA2", 340, 5, 0, 15),
                Padded(level == LevelAdvanced ? "8MMSHOP" : "8MM", 15));
      EXPECT_EQ(p.RecordBytes("GUNS.DA2", 340, 5, 308, 2), Word(2));
      EXPECT_EQ(p.RecordBytes("GUNS.DA2", 340, 5, 310, 30), std::string(30, ' '));
    }
    if (level == LevelLicensed) {
      EXPECT_EQ(p.RecordBytes("GUNS.DA3", 118, 5, 0, 35), Padded("SHOP", 35));
      EXPECT_EQ(p.RecordBytes("GUNS.DA3", 118, 5, 116, 2), Word(2));
    } else {
      EXPECT_EQ(p.FileBytes("GUNS.DA3").size(), 0u);
    }
    // Leaving writes the count; F10's Enter is dropped, not taken as a
    // menu choice.
    EXPECT_FALSE(p.RunWith({"1", "F10"}));
    EXPECT_EQ(p.At(18, 30, 19), "Select a function: ");
    EXPECT_EQ(p.At(18, 48, 10), std::string(10, ' '));
    EXPECT_EQ(ReadControl(p.cat.files).entry_count, 5);
  }
}

TEST_F(EntriesTest, FirstEntryOfAnEmptyCatalogueLinksToItself) {
  Start(LevelCollector);
  ASSERT_FALSE(RunWith({"1", "PISTOL", "F5"}));
  EntryRecord r = Entry(1);
  EXPECT_EQ(r.prev_link, 1);
  EXPECT_EQ(r.next_link, 1);
  EXPECT_EQ(r.status, StatusEntry);
  EXPECT_EQ(ReadControl(cat.files).chain_tail, 1);
}

// F2, F4, F7, F8, F9 are typed into a new entry's field; F6 does nothing.
// F5 in insert mode saves on page 1 and only ends insert mode on page 2.
TEST_F(EntriesTest, FunctionKeysOfANewEntry) {
  Start(LevelAdvanced);
  ASSERT_FALSE(RunWith({"1", "F2", "F4", "F6", "F7", "F8", "F9", "Left", "Ins", "F5",
                        "PgDn", "Ins", "F5", "X"}));
  EXPECT_EQ(Entry(1).classification, Padded("\xaa\xac\xaf\xb0\xb1", 20));
  EXPECT_EQ(cat.form.grid.At(1, 16), 'X');
  EXPECT_EQ(Entry(2).status, StatusEmpty);
}

// Making new entries starts from an empty form, whatever a way back to
// the menu left in the cells.
TEST_F(EntriesTest, NewEntriesStartWithTheCellsEmptied) {
  Start(LevelLicensed);
  for (const FieldSlot* s : {&SlotOf(EntryField::Type), &SlotOf(EntryField::Choke),
                             &SlotOf(EntryField::Misc)}) {
    cat.form.grid.Put(s->grid_row, s->first, 'Z');
  }
  ASSERT_FALSE(RunWith({"1", "F5"}));
  EXPECT_EQ(Entry(1).type, std::string(24, ' '));
  EXPECT_EQ(ReadDetailRecord(cat.files, 1).choke, std::string(20, ' '));
  EXPECT_EQ(ReadAcquisitionRecord(cat.files, 1).misc, std::string(20, ' '));
}

TEST_F(EntriesTest, FreeNumberSkipsRecordsInUseAfterTheCount) {
  Start(LevelCollector, 10);
  Seed(11, "A");
  Seed(12, "B", "", StatusDeleted);
  ASSERT_FALSE(RunWith({"1"}));
  EXPECT_EQ(cat.state.current_entry_no, 13);
  EXPECT_EQ(cat.state.entry_total, 12);
  EXPECT_EQ(At(10, 50, 29), std::string(29, ' '));
  ASSERT_FALSE(RunWith({"1", "Esc"}));
  EXPECT_EQ(ReadControl(cat.files).entry_count, 12);
}

// A count stored with a fraction (by another program) still numbers new
// entries without a gap, and leaving stores a whole count again.
TEST_F(EntriesTest, FractionalCountNumbersOnFromItsWholePart) {
  cat.files.OpenControl();
  std::array<std::uint8_t, kControlRecordLength> rec{};
  PutDouble(std::span(rec).subspan(2, 8), 2.5);
  cat.files.third().Write(1, rec);
  cat.files.CloseAll();
  StartToMenu();
  Seed(1, "A");
  Seed(2, "B");
  ASSERT_FALSE(RunWith({"1", "C", "F5", "D", "F5", "Esc"}));
  EXPECT_EQ(Entry(3).classification.substr(0, 1), "C");
  EXPECT_EQ(Entry(4).classification.substr(0, 1), "D");
  EXPECT_NE(Row(1), "AN ERROR HAS BEEN DETECTED");
  EXPECT_EQ(ReadControl(cat.files).entry_count, 4);
}

// A new entry is counted on disk by its save, so leaving through F1 (which
// writes no count of its own) keeps it counted and reachable by editing.
TEST_F(EntriesTest, SavedNewEntryIsCountedAtOnce) {
  Start(LevelCollector);
  ASSERT_FALSE(RunWith({"1", "SHOTGUN", "F5", "F1"}));
  EXPECT_EQ(cat.state.entry_total, 1);
  EXPECT_EQ(ReadControl(cat.files).entry_count, 1);
  ASSERT_FALSE(RunWith({"2", "1", "Enter"}));
  EXPECT_EQ(Row(4), "CLASSIFICATION ◄SHOTGUN             ►");
}

// Ctrl-C or a signal arriving while an entry is saved ends the program only
// after the save: every record and the count are written.
TEST_F(EntriesTest, TerminateDuringASaveEndsAfterIt) {
  Start(LevelLicensed, 2, 2);
  for (float n = 1; n <= 2; ++n) Seed(n, "OLD");
  ASSERT_FALSE(RunWith({"1", "RIFLE", "PgDn", "8MM", "PgDn", "SHOP"}));
  // Back on the form with the cells as typed; the save's own key drops
  // meet the request.
  term.Type({"F5", "Terminate"});
  EXPECT_THROW(RunWith({}, Next::Screen(Step::kNewEntryCycle)), console::TerminateRequested);
  EXPECT_EQ(Entry(3).classification, Padded("RIFLE", 20));
  EXPECT_EQ(Entry(2).next_link, 3);
  EXPECT_EQ(ReadDetailRecord(cat.files, 3).in_use, kRecordInUse);
  EXPECT_EQ(ReadAcquisitionRecord(cat.files, 3).purch_from, Padded("SHOP", 35));
  EXPECT_EQ(ReadControl(cat.files).entry_count, 3);
}

struct CopyCase {
  const char* answer;        // typed at the prompt, then Enter
  const char* copied;        // the classification now in the form, "" none
  float copy_number;         // CopyNumber afterwards
  bool message;              // the too-great message stays on row 23
};

// F3 on new entry 13 of a catalogue of 12 at the ADVANCED level.
TEST(CopyLastEntry, Answers) {
  const CopyCase cases[] = {
      {"", "C12", 0, false},   {"5", "C5", 5, false},  {"13", "", 12, true},
      {"99", "C12", 0, false}, {"0", "C12", 0, false}, {"-3", "C12", 0, false},
      {"2.7", "C2", 2, false}, {"Esc", "", 12, false}, {"x", "C12", 0, false},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.answer);
    EntryProgram p;
    p.Start(LevelAdvanced, 12, 12);
    for (int n = 1; n <= 12; ++n) p.Seed(static_cast<float>(n), "C" + std::to_string(n));
    if (std::string_view(c.answer) == "Esc") {
      ASSERT_FALSE(p.RunWith({"1", "F3", "Esc"}));
    } else if (*c.answer == '\0') {
      ASSERT_FALSE(p.RunWith({"1", "F3", "Enter"}));
    } else {
      ASSERT_FALSE(p.RunWith({"1", "F3", c.answer, "Enter"}));
    }
    EXPECT_EQ(FieldText(p.cat.form.grid, SlotOf(EntryField::Classification)),
              *c.copied ? Padded(c.copied, 20) : "");
    EXPECT_EQ(p.cat.entries.copy_number, c.copy_number);
    EXPECT_EQ(p.cat.state.current_entry_no, 13);
    EXPECT_EQ(p.At(1, 60, 18), " ENTRY:         13");
    EXPECT_EQ(p.Row(23).find("THE NUMBER YOU ENTERED IS GREATER") != std::string::npos, c.message);
  }
}

TEST(CopyLastEntry, ProposalAfterASaveByLevel) {
  for (int level : {LevelCollector, LevelAdvanced}) {
    SCOPED_TRACE(level);
    EntryProgram p;
    p.Start(level, 12, 12);
    for (int n = 1; n <= 12; ++n) p.Seed(static_cast<float>(n), "C" + std::to_string(n));
    ASSERT_FALSE(p.RunWith({"1", "F3", "Enter", "F5", "F3"}));
    EXPECT_EQ(p.Row(23), std::string("          ENTRY TO COPY: ") +
                             (level == LevelCollector ? "       12" : "       13") +
                             "  TO CHANGE ENTER NEW NUMBER:");
    EXPECT_EQ(p.Entry(13).classification, Padded("C12", 20));
  }
}

// The first new entry has nothing before it to copy.
TEST_F(EntriesTest, CopyOnTheFirstEntryCopiesNothing) {
  Start(LevelCollector);
  ASSERT_FALSE(RunWith({"1", "F3", "Enter", "A"}));
  EXPECT_EQ(FieldText(cat.form.grid, SlotOf(EntryField::Classification)), "A");
  EXPECT_EQ(Row(23), "");
}

struct EditFixture : EntriesTest {
  void SetUp() override {
    Start(LevelAdvanced, 40, 40);
    for (int n = 1; n <= 40; ++n) Seed(static_cast<float>(n), "C" + std::to_string(n), "T");
  }
  std::string Classification() const { return At(4, 16, 22); }
};

TEST_F(EditFixture, PromptEchoesDigitsAndOpensTheNumber) {
  ASSERT_FALSE(RunWith({"2", "1", "2", "A"}));
  EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT: 120");
  EXPECT_EQ(Row(25), std::string(62, ' ') + " F10 - MAIN MENU");
  ASSERT_FALSE(RunWith({"2", "1", "2", "A", "Enter"}));
  EXPECT_EQ(cat.state.current_entry_no, 12);
  EXPECT_EQ(Classification(), "\x11" + Padded("C12", 20) + "\x10");
  EXPECT_EQ(At(1, 18, 22), " EDIT / CHANGE SCREEN ");
  EXPECT_EQ(At(25, 1, 16), " F1/2 - BWD/FWD ");
}

TEST_F(EditFixture, PromptAnswersThatOpenNothing) {
  ASSERT_FALSE(RunWith({"2", "4", "1", "Enter"}));
  EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT:        41");
  EXPECT_EQ(Row(8), "This number enter is greater than the");
  EXPECT_EQ(Row(10), "number of entries so far (       40).");
  EXPECT_EQ(Row(11), "Push any key to start over...");
  // A key starts over; 0, an empty answer, a fraction below 1 and a text
  // that is no number start over silently.
  for (const char* answer : {"X", "0", "0.9", "A"}) {
    SCOPED_TRACE(answer);
    ASSERT_FALSE(RunWith({"2", "4", "1", "Enter", "X", answer, "Enter"}));
    EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT:");
    EXPECT_EQ(Row(8), "");
  }
  {
    ASSERT_FALSE(RunWith({"2", "Enter"}));
    EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT:");
    EXPECT_EQ(Row(8), "");
  }
}

TEST_F(EditFixture, BackspaceAndTheHistory) {
  // Backspace with nothing typed stays at the empty text.
  ASSERT_FALSE(RunWith({"2", "Backspace", "1", "2", "Backspace"}));
  EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT: 1");
  ASSERT_FALSE(RunWith({"2", "Backspace", "1", "2", "Backspace", "Left", "3", "Enter"}));
  EXPECT_EQ(cat.state.current_entry_no, 3);
  // A 23rd key rings the bell and is not kept.
  const long bells = term.Bells();
  ASSERT_FALSE(RunWith({"2", "0000000000000000000007", "9"}));
  EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT: 0000000000000000000007");
  EXPECT_EQ(term.Bells(), bells + 1);
  ASSERT_FALSE(RunWith({"2", "0000000000000000000007", "9", "Enter"}));
  EXPECT_EQ(cat.state.current_entry_no, 7);
}

TEST_F(EditFixture, FractionOpensTheWholePart) {
  ASSERT_FALSE(RunWith({"2", "1.5", "Enter"}));
  EXPECT_EQ(cat.state.current_entry_no, 1);
  EXPECT_EQ(Classification(), "\x11" + Padded("C1", 20) + "\x10");
}

TEST_F(EditFixture, BrowsingStopsAtBothEnds) {
  ASSERT_FALSE(RunWith({"2", "2", "Enter", "F1", "F1", "F1"}));
  EXPECT_EQ(cat.state.current_entry_no, 1);
  EXPECT_EQ(Classification(), "\x11" + Padded("C1", 20) + "\x10");
  ASSERT_FALSE(RunWith({"2", "39", "Enter", "F2", "F2"}));
  EXPECT_EQ(cat.state.current_entry_no, 40);
  EXPECT_EQ(Classification(), "\x11" + Padded("C40", 20) + "\x10");
}

// F4 writes only the status: 9, then 0; the typed change is dropped.
TEST_F(EditFixture, ToggleDeletedWritesOnlyTheStatus) {
  const std::string before = RecordBytes("GUNS.DAT", 196, 7, 0, 194);
  ASSERT_FALSE(RunWith({"2", "7", "Enter", "XYZ", "F4"}));
  EXPECT_EQ(RecordBytes("GUNS.DAT", 196, 7, 194, 2), Word(9));
  EXPECT_EQ(RecordBytes("GUNS.DAT", 196, 7, 0, 194), before);
  EXPECT_EQ(At(4, 60, 15), " ENTRY DELETED ");
  EXPECT_EQ(Classification(), "\x11" + Padded("C7", 20) + "\x10");
  ASSERT_FALSE(RunWith({"2", "7", "Enter", "F4"}));
  EXPECT_EQ(RecordBytes("GUNS.DAT", 196, 7, 194, 2), Word(0));
  EXPECT_EQ(RecordBytes("GUNS.DAT", 196, 7, 0, 194), before);
  EXPECT_EQ(At(22, 12, 33), " NO INFORMATION HAS BEEN ENTERED ");
  EXPECT_EQ(At(4, 60, 15), " ENTRY DELETED ");
}

// F3 on page 1 of an open entry stores nothing; on page 2 the function
// keys but F5 do nothing; F5 saves the change and asks for a number.
TEST_F(EditFixture, KeysOfAnOpenEntry) {
  ASSERT_FALSE(RunWith({"2", "9", "Enter", "F3", "F7", "PgDn", "F1", "F2", "F4", "F9", "Q", "F5"}));
  EXPECT_EQ(Row(6), "ENTER ENTRY NUMBER TO EDIT:");
  EXPECT_EQ(cat.state.current_entry_no, 10);
  EXPECT_EQ(Entry(9).classification, Padded("\xaf" "9", 20));
  EXPECT_EQ(ReadDetailRecord(cat.files, 9).caliber_gauge, Padded("Q", 15));
  EXPECT_EQ(Entry(9).prev_link, 8);
  EXPECT_EQ(Entry(9).next_link, 9);
}

// While editing, pages 2 and 3 ignore every character above 168; making
// a new entry types them.
TEST_F(EditFixture, PagesTwoAndThreeOfAnOpenEntryTakeNoCharacterAbove168) {
  ASSERT_FALSE(RunWith({"2", "9", "Enter", "PgDn", "°±x", "F5"}));
  EXPECT_EQ(ReadDetailRecord(cat.files, 9).caliber_gauge, Padded("x", 15));
  ASSERT_FALSE(RunWith({"1", "PgDn", "°±x", "F5"}));
  EXPECT_EQ(ReadDetailRecord(cat.files, 41).caliber_gauge, Padded("\xf8\xf1x", 15));
}

// The loaded texts blank what the form cannot show; the deleted mark
// stays over an entry with no information.
TEST_F(EntriesTest, LoadedTextsAndStateMessages) {
  Start(LevelCollector, 3, 3);
  Seed(1, std::string("A\xb1" "B\x07" "C\xe6"));
  Seed(2, "DEL", "", StatusDeleted);
  Seed(3, "", "", StatusEmpty);
  ASSERT_FALSE(RunWith({"2", "1", "Enter"}));
  EXPECT_EQ(cat.entries.loaded[EntryField::Classification], Padded("A B C\xe6", 20));
  EXPECT_EQ(cat.form.grid.At(4, 18), ' ');
  EXPECT_EQ(cat.indexes.old_fields[0].substr(0, 6), "A\xb1" "B\x07" "C\xe6");
  ASSERT_FALSE(RunWith({"2", "2", "Enter", "F2"}));
  EXPECT_EQ(At(4, 60, 15), " ENTRY DELETED ");
  EXPECT_EQ(At(22, 12, 33), " NO INFORMATION HAS BEEN ENTERED ");
  ASSERT_FALSE(RunWith({"2", "2", "Enter", "F2", "F1", "F1"}));
  EXPECT_EQ(At(4, 60, 15), std::string(15, ' '));
  EXPECT_EQ(Row(22), "");
}

TEST_F(EntriesTest, TotalsGrowOnEveryLoad) {
  Start(LevelLicensed, 1, 1);
  Seed(1, "A");
  AcquisitionRecord a;
  a.purch_price = "  12.50";
  a.current_value = "20X";
  WriteAcquisitionRecord(cat.files, 1, a);
  ASSERT_FALSE(RunWith({"2", "1", "Enter", "F1"}));
  EXPECT_DOUBLE_EQ(cat.search.total_cost, 25.0);
  EXPECT_DOUBLE_EQ(cat.search.total_value, 40.0);
}

TEST_F(EntriesTest, EscWhileLoadingLeavesForTheStartupPass) {
  Start(LevelCollector, 1, 1);
  Seed(1, "A");
  term.Type({"Esc"});
  try {
    LoadEntry(cat, 1);
    FAIL() << "the load went on";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, Next::Startup(StartupFrom::kBeginning));
  }
}

// The disk full at each write of a save in turn (the journal's, then the
// records' in place): the error handler reports it, and once the start-up
// pass has run again, as its recovery does, the entry is there whole or not
// at all, and no other entry changed.
TEST(SaveNewEntry, DiskFullAtAnyWriteSavesAllOrNothing) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    EntryProgram p;
    p.Start(LevelLicensed, 3, 3);
    for (float k = 1; k <= 3; ++k) p.Seed(k, "OLD");
    const std::string others = p.RecordBytes("GUNS.DAT", 196, 1, 0, 2 * 196);
    p.faulty.Arm(n, ENOSPC, platform::FaultyFileSystem::kWrite);
    ASSERT_FALSE(p.RunWith({"1", "NEW", "PgDn", "9MM", "F5"}));
    const bool fired = p.faulty.calls_seen() >= n;
    p.faulty.Disarm();
    // (A journal without room for its zeros ahead takes the save without them.)
    if (p.Page().find("Your disk is full.") != std::string::npos) {
      ASSERT_FALSE(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)));
    }
    EXPECT_EQ(p.RecordBytes("GUNS.DAT", 196, 1, 0, 2 * 196), others);
    EXPECT_EQ(p.Entry(3).classification, Padded("OLD", 20));
    const bool saved = p.Entry(4).status == StatusEntry;
    EXPECT_EQ(p.Entry(3).next_link, saved ? 4 : 3);
    EXPECT_EQ(ReadControl(p.cat.files).chain_tail, saved ? 4 : 3);
    if (saved) {
      EXPECT_EQ(p.Entry(4).classification, Padded("NEW", 20));
      EXPECT_EQ(ReadDetailRecord(p.cat.files, 4).caliber_gauge, Padded("9MM", 15));
      EXPECT_EQ(ReadAcquisitionRecord(p.cat.files, 4).in_use, kRecordInUse);
    } else {
      EXPECT_EQ(p.FileBytes("GUNS.DAT").size(), 3u * 196);
      EXPECT_LT(p.FileBytes("GUNS.DA2").size(), 4u * 340);
    }
    if (!fired || testing::Test::HasFailure()) break;
  }
}

// A disk without room for the new entry's records, at whichever of them
// it runs out: the save is refused before the chain or any record is
// written, and the same save goes through once there is room again.
TEST(SaveNewEntry, FullDiskRefusesItBeforeTheChain) {
  const std::vector<std::string> files = {"GUNS.DAT", "GUNS.DA2", "GUNS.DA3", "GUNS.MDR"};
  // The entry, detail and purchase records each need new space.
  for (int full_at = 1; full_at <= 3; ++full_at) {
    SCOPED_TRACE("full at growth " + std::to_string(full_at));
    EntryProgram p;
    p.Start(LevelLicensed, 3, 3);
    for (float n = 1; n <= 3; ++n) p.Seed(n, "OLD");
    std::vector<std::vector<std::uint8_t>> before;
    for (const std::string& f : files) before.push_back(p.FileBytes(f));
    p.faulty.FillDiskAt(full_at);
    ASSERT_FALSE(p.RunWith({"1", "NEW", "PgDn", "9MM", "F5"}));
    EXPECT_NE(p.Page().find("Your disk is full."), std::string::npos) << p.Page();
    p.faulty.FillDiskAt(0);
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_TRUE(p.FileBytes(files[i]) == before[i]) << files[i];
    }
    ASSERT_FALSE(p.RunWith({}, Next::Startup(StartupFrom::kBeginning)));
    ASSERT_FALSE(p.RunWith({"1", "NEW", "PgDn", "9MM", "F5"}));
    EXPECT_EQ(p.Entry(3).next_link, 4);
    EXPECT_EQ(p.Entry(4).classification, Padded("NEW", 20));
    EXPECT_EQ(p.FileBytes("GUNS.DA2").size(), 4u * 340);
  }
}

// No entry number past 2^24: it would be taken as another entry's.
TEST_F(EntriesTest, NoEntryNumberPastTheLargest) {
  Start(LevelCollector, 16777215, 1);
  Seed(16777216, "LAST");
  ASSERT_FALSE(RunWith({"1"}));
  EXPECT_EQ(Row(22), "THE CATALOG IS FULL: ENTRY NUMBERS END AT 16,777,216.");
  ASSERT_FALSE(RunWith({"1", "X"}));
  EXPECT_EQ(At(18, 30, 19), "Select a function: ");
  EXPECT_EQ(Entry(16777216).classification, Padded("LAST", 20));
}

}  // namespace
}  // namespace catalogue
