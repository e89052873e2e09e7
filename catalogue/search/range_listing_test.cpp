// The listing by entry range (read afresh after a pause), and saving a
// shown match during a search and during the alphabetical listing.

#include <gtest/gtest.h>

#include "catalogue/files/entry_records.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/search/search_test_support.h"
#include "platform/record_file.h"

namespace catalogue {
namespace {

using F = EntryField;

TEST(RangeListing, ANumberOutOfRangeIsExplainedAndAskedAgain) {
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  ASSERT_EQ(p.RunWith({"3", "F3", "30", "Enter"}), std::nullopt);
  EXPECT_EQ(p.Bytes(23).substr(47, 33), "THERE ARE ONLY  25      ENTRIES. ");
  EXPECT_EQ(p.Bytes(20).substr(47, 30), "Entry # to start with:        ");
}

// From 100,000 entries the message keeps to its row: "ENTRIES." follows
// the number, and the longest messages start left of column 48.
TEST(RangeListing, TheMessageOfSixDigitsAndMoreStaysOnItsRow) {
  struct Case {
    double total;
    std::string row23;  // from column 44
  } cases[] = {
      {99999, "    THERE ARE ONLY  99999   ENTRIES. "},
      {100000, "    THERE ARE ONLY  100000 ENTRIES.  "},
      {9999999, "    THERE ARE ONLY  9999999 ENTRIES. "},
      {16777215, "THERE ARE ONLY  1.677722E+07 ENTRIES."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    SearchProgram p(LevelCollector, 0);
    p.StoreControl(LevelCollector, c.total, 1);
    p.StartToMenu();
    ASSERT_EQ(p.RunWith({"3", "F3", "0", "Enter"}), std::nullopt);
    EXPECT_EQ(p.Bytes(23).substr(43), c.row23);
    EXPECT_EQ(p.Row(24), "");
  }
}

// Every key up to "9" begins the number: it is shown and the line read on.
// Cursor and page keys (0 and their scan code), Enter, Tab and Backspace
// begin no number, so the line they begin reads as 0 and is refused.
TEST(RangeListing, AnyFirstKeyUpToNineIsShownAndTheLineReadOn) {
  struct Case {
    const char* key;
    std::string echo;  // row 20 from column 71
  } cases[] = {
      {"Up", std::string("\0H7", 3)},
      {"PgDn", std::string("\0Q7", 3)},
      {"Tab", "\t7"},
      {"Backspace", "\b7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SearchProgram typing(LevelCollector, 25);
    typing.StartToMenu();
    ASSERT_EQ(typing.RunWith({"3", "F3", c.key, "7"}), std::nullopt);
    EXPECT_EQ(typing.Bytes(20).substr(70, c.echo.size()), c.echo);
    SearchProgram p(LevelCollector, 25);
    p.StartToMenu();
    ASSERT_EQ(p.RunWith({"3", "F3", c.key, "7", "Enter"}), std::nullopt);
    EXPECT_EQ(p.Bytes(23).substr(47, 18), "THERE ARE ONLY  25");
    EXPECT_EQ(p.Bytes(22).substr(47, 5), "     ") << "the first number is asked again";
  }
  // Enter ends the line at once: the rest is typed on the next row.
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  ASSERT_EQ(p.RunWith({"3", "F3", "Enter", "7", "Enter"}), std::nullopt);
  EXPECT_EQ(p.Bytes(21).substr(0, 1), "7");
  EXPECT_EQ(p.Bytes(23).substr(47, 18), "THERE ARE ONLY  25");
}

TEST(RangeListing, ListsEveryEntryOfTheRangeWhateverItsStatus) {
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  // LINE - DSK. A letter as the first key is ignored; a last number below
  // the first is refused and asked again.
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "F2", "F2", "F3", "x", "5", "Enter", "4", "Enter",
                       "8", "Enter", "RANGE", "Enter"}),
            std::nullopt);
  EXPECT_EQ(p.Bytes(16).substr(47, 14), "END OF LISTING");
  EXPECT_EQ(p.Bytes(1).substr(59, 18), "LISTING:         8");
  std::string expected;
  for (int i = 5; i <= 8; ++i) {
    const CatalogueEntry e = SeedEntry(i);
    expected += e[F::Type] + " " + e[F::Manufacturer] + " " + e[F::Classification] + "\r\n";
  }
  EXPECT_EQ(p.File("RANGE.DOC"), expected);
}

// F9 pauses the listing on the screen even when it arrives while the
// entry is being loaded, whose own poll for Esc takes it.
TEST(RangeListing, F9WhileAnEntryLoadsPausesTheListing) {
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  // Typed ahead: the first poll after the last number is the loader's.
  p.term.Type({"3", "x", "F3", "1", "Enter", "3", "Enter", "F9"});  // x: the screen's discard
  ASSERT_EQ(p.RunWith({}), std::nullopt);
  EXPECT_EQ(p.Bytes(1).substr(59, 18), "LISTING:         1");
  EXPECT_NE(p.Bytes(16).substr(47, 14), "END OF LISTING");
}

// Any other key the load takes is dropped: an F9 after it is the listing's
// own poll's, and pauses the same entry.
TEST(RangeListing, AKeyTheLoadTookLeavesTheListingItsOwnPoll) {
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  p.term.Type({"3", "x", "F3", "1", "Enter", "3", "Enter", "y", "F9"});
  ASSERT_EQ(p.RunWith({}), std::nullopt);
  EXPECT_EQ(p.Bytes(1).substr(59, 18), "LISTING:         1");
}

// The listing reads its entries ahead; while it is paused another program
// changes the next entry, and the listing goes on with what the file holds
// now, not with what it read before the pause.
TEST(RangeListing, AfterAnF9PauseTheNextEntryIsReadAfresh) {
  SearchProgram p(LevelCollector, 25);
  p.StartToMenu();
  p.term.Type({"3", "x", "F3", "1", "Enter", "2", "Enter", "F9"});  // as above: entry 1 pauses
  p.keys.Then([&p] {
    EntryRecord r;
    PutGeneralFields(SeedEntry(2), &r);
    r.type = "WRITTEN DURING THE PAUSE";
    r.status = StatusEntry;
    r.prev_link = 1;
    r.next_link = 3;
    platform::RecordFile other;
    other.Open(p.names, "GUNS.DAT", kDataRecordLength);
    other.Write(2, EncodeEntryRecord(r));
  });
  ASSERT_EQ(p.RunWith({"x"}), std::nullopt);
  EXPECT_EQ(p.Bytes(16).substr(47, 14), "END OF LISTING");
  EXPECT_EQ(p.Bytes(1).substr(59, 18), "LISTING:         2");
  EXPECT_NE(p.Page().find("WRITTEN DURING THE PAUSE"), std::string::npos) << p.Page();
}

TEST(SavingAMatch, ShowsTheEntryAgainAndCountsItOnceMore) {
  SearchProgram p(LevelLicensed, 20);
  p.StartToMenu();
  const std::vector<int> matches = p.ExpectedMatches({{F::Type, "SEMI"}});
  p.keys.Type({"3", "Down", "SEMI", "F6", "F5"});
  for (std::size_t i = 0; i < matches.size(); ++i) p.keys.Type({"F1"});
  ASSERT_EQ(p.RunWith({}), std::nullopt);
  double value = 25 * matches.front();
  for (int i : matches) value += 25 * i;
  EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  EXPECT_EQ(p.Bytes(19).substr(47, 25), console::NumberMask("TOTAL VALUE: $#######,.##", value));
}

TEST(SavingAMatch, DuringTheListingTheKeysFollowAndTheListingGoesOn) {
  SearchProgram p(LevelCollector, 20);
  p.MakeIndexes();
  p.StartToMenu();
  // The listing by type from PUMP shows entry 3 first; its type becomes
  // ZZZP and it is saved; F1 goes on with the next PUMP entry.
  ASSERT_EQ(p.RunWith({"3", "Down", "PUMP", "F4", "F2", "Down", "ZZZ", "F5", "F1"}), std::nullopt);
  EXPECT_EQ(p.cat.state.current_entry_no, 8);

  CloseIndexes(p.cat);
  index_engine::IndexEngine reader(p.names);
  index_engine::IndexDescription d;
  index_engine::IndexHandle h = 0;
  ASSERT_EQ(reader.OpenIndex(&h, DeriveIndexNames("GUNS.DAT")->at(1), index_engine::kOpenExisting, &d),
            index_engine::IndexStatus::kDone);
  std::string key = "ZZZP";
  double record = 0;
  ASSERT_EQ(reader.FindKey(h, &key, &record, index_engine::FindMode::kExact), index_engine::IndexStatus::kDone);
  EXPECT_EQ(record, 3);
  key = "PUMP";
  ASSERT_EQ(reader.FindKey(h, &key, &record, index_engine::FindMode::kExact), index_engine::IndexStatus::kDone);
  EXPECT_EQ(record, 8);
}

}  // namespace
}  // namespace catalogue
