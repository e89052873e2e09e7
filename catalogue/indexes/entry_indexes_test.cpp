#include "catalogue/indexes/entry_indexes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "catalogue/indexes/index_test_support.h"

namespace catalogue {
namespace {

// Fields as a save stores them: padded to their widths.
KeyFields Stored(const std::string& classification, const std::string& type,
                 const std::string& manufacturer) {
  KeyFields f{classification, type, manufacturer};
  for (int i = 0; i < kIndexCount; ++i) f[i].resize(FieldWidth(kIndexKinds[i].field), ' ');
  return f;
}

struct EntryIndexes : ::testing::Test, IndexedCatalogue {
  void SetUp() override {
    MakeIndexes("GUNS.DAT");
    OpenFor("GUNS.DAT");
  }
  // The three files as they stand on disk once the program closed them.
  std::array<IndexEntries, 3> Closed() {
    CloseIndexes(cat);
    return {Entries("GUNSXX01.NDX"), Entries("GUNSXX02.NDX"), Entries("GUNSXX03.NDX")};
  }
};

TEST_F(EntryIndexes, NewEntryAddsItsKeysAndSkipsEmptyOnes) {
  UpdateEntryIndexes(cat, 1, IndexUpdate::kAdd, {}, Stored("RIFLE", "BOLT ACTION", ""));
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"RIFLE     ", 1}}));
  EXPECT_EQ(files[1], (IndexEntries{{"BOLT ACTIO", 1}}));
  EXPECT_EQ(files[2], IndexEntries{});
}

TEST_F(EntryIndexes, EditedEntryMovesItsKeys) {
  UpdateEntryIndexes(cat, 1, IndexUpdate::kAdd, {}, Stored("RIFLE", "LEVER", "MARLIN"));
  UpdateEntryIndexes(cat, 2, IndexUpdate::kAdd, {}, Stored("PISTOL", "REVOLVER", "COLT"));
  UpdateEntryIndexes(cat, 2, IndexUpdate::kReplace, Stored("PISTOL", "REVOLVER", "COLT"),
                     Stored("REVOLVER", "REVOLVER", "COLT"));
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"REVOLVER  ", 2}, {"RIFLE     ", 1}}));
  EXPECT_EQ(files[1], (IndexEntries{{"LEVER     ", 1}, {"REVOLVER  ", 2}}));
  EXPECT_EQ(files[2], (IndexEntries{{"COLT      ", 2}, {"MARLIN    ", 1}}));
  EXPECT_EQ(cat.indexes.status, index_engine::IndexStatus::kDone);
}

TEST_F(EntryIndexes, EqualKeysStayInTheOrderTheyWereAdded) {
  // Enough entries to split pages, all with one classification key, and
  // every tenth one edited so that its keys are removed and added again.
  constexpr int kEntries = 120;
  for (int n = 1; n <= kEntries; ++n) {
    UpdateEntryIndexes(cat, n, IndexUpdate::kAdd, {}, Stored("SHOTGUN-PUMP", "PUMP" + std::to_string(n % 7), ""));
  }
  for (int n = 10; n <= kEntries; n += 10) {
    const KeyFields same = Stored("SHOTGUN-PUMP", "PUMP" + std::to_string(n % 7), "");
    UpdateEntryIndexes(cat, n, IndexUpdate::kReplace, same, same);
  }
  const auto files = Closed();
  std::vector<std::uint32_t> want;
  for (int n = 1; n <= kEntries; ++n) {
    if (n % 10 != 0) want.push_back(static_cast<std::uint32_t>(n));
  }
  for (int n = 10; n <= kEntries; n += 10) want.push_back(static_cast<std::uint32_t>(n));
  std::vector<std::uint32_t> got;
  for (const auto& [key, record] : files[0]) {
    EXPECT_EQ(key, "SHOTGUN-PU");
    got.push_back(record);
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(files[1].size(), static_cast<std::size_t>(kEntries));
}

TEST_F(EntryIndexes, MissingOldKeyDoesNotStopTheRemoval) {
  // The entry was saved with an empty classification, so it has no key
  // there; its old type and manufacturer keys must go all the same.
  UpdateEntryIndexes(cat, 3, IndexUpdate::kAdd, {}, Stored("", "BOLT", "MAUSER"));
  cat.screen.MoveCursor(20, 47);
  cat.screen.WriteText("OLD MESSAGE");
  UpdateEntryIndexes(cat, 3, IndexUpdate::kReplace, Stored("", "BOLT", "MAUSER"), Stored("RIFLE", "LEVER", "WINCHESTER"));
  EXPECT_EQ(Row(20), "");  // rows 19 to 22 from column 47 are blanked
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"RIFLE     ", 3}}));
  EXPECT_EQ(files[1], (IndexEntries{{"LEVER     ", 3}}));
  EXPECT_EQ(files[2], (IndexEntries{{"WINCHESTER", 3}}));
  EXPECT_EQ(term.PendingKeys(), 0u);  // no wait
}

TEST_F(EntryIndexes, RemovalFailureIsShownAndTheSaveGoesOn) {
  UpdateEntryIndexes(cat, 1, IndexUpdate::kAdd, {}, Stored("RIFLE", "BOLT", "MAUSER"));
  // The disk fails the write of the classification index's changed page.
  faulty.Arm(1, EIO, platform::FaultyFileSystem::kWrite);
  term.Type({"x"});
  UpdateEntryIndexes(cat, 1, IndexUpdate::kReplace, Stored("RIFLE", "BOLT", "MAUSER"),
                     Stored("CARBINE", "LEVER", "MAUSER"));
  EXPECT_EQ(Row(19), "7270 - INDEXING PROBLEM - CAN NOT DELETE EXISTING INDEX ENTRY.");
  EXPECT_EQ(Row(20), "INDEXING ERROR CODE  127");
  EXPECT_EQ(Row(22), "Push any key to complete catalog changes...");
  EXPECT_EQ(cat.indexes.status, index_engine::IndexStatus::kDone);
  EXPECT_EQ(term.PendingKeys(), 0u);
  // The failure ends the removal, and the new keys are still added.
  const auto files = Closed();
  EXPECT_EQ(files[1], (IndexEntries{{"BOLT      ", 1}, {"LEVER     ", 1}}));
  EXPECT_EQ(files[2], (IndexEntries{{"MAUSER    ", 1}, {"MAUSER    ", 1}}));
  bool carbine = false;
  for (const auto& e : files[0]) carbine = carbine || e == std::pair<std::string, std::uint32_t>{"CARBINE   ", 1};
  EXPECT_TRUE(carbine);
}

TEST_F(EntryIndexes, KeyThatCannotBeAddedEndsAtTheMainMenu) {
  cat.indexes.handles[1] = 0;
  term.Type({"x"});
  try {
    UpdateEntryIndexes(cat, 4, IndexUpdate::kAdd, {}, Stored("RIFLE", "BOLT", "MAUSER"));
    FAIL() << "no transfer";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.next, Next::Screen(Step::kMainMenu));
  }
  EXPECT_EQ(Row(1), "7470 - INDEXING PROBLEM - ENTRY WAS SAVED IN CATALOG, BUT NOT IN INDEX.");
  EXPECT_EQ(Row(3), "INDEXING ERROR CODE  104");
  EXPECT_EQ(Row(5), "Push any key for menu...");
  EXPECT_EQ(cat.indexes.status, index_engine::IndexStatus::kBadHandle);
  EXPECT_EQ(term.PendingKeys(), 0u);
  // The classification key went in before the failure, the manufacturer
  // key is skipped with the rest of the save.
  cat.indexes.handles[1] = 2;
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"RIFLE     ", 4}}));
  EXPECT_EQ(files[2], IndexEntries{});
}

TEST_F(EntryIndexes, ModesThatTouchNoIndex) {
  UpdateEntryIndexes(cat, 1, IndexUpdate::kAdd, {}, Stored("RIFLE", "BOLT", "MAUSER"));
  // Saving during the alphabetical listing changes no index.
  UpdateEntryIndexes(cat, 1, IndexUpdate::kNone, Stored("RIFLE", "BOLT", "MAUSER"), Stored("PISTOL", "AUTO", "COLT"));
  // With the indexes off (none of the files open) neither removal nor
  // addition happens.
  const auto open_files = cat.indexes.handles;
  cat.indexes.handles = {};
  cat.state.index_use = false;
  UpdateEntryIndexes(cat, 1, IndexUpdate::kReplace, Stored("RIFLE", "BOLT", "MAUSER"), Stored("PISTOL", "AUTO", "COLT"));
  cat.state.index_use = true;
  cat.indexes.handles = open_files;
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"RIFLE     ", 1}}));
  EXPECT_EQ(files[1], (IndexEntries{{"BOLT      ", 1}}));
  EXPECT_EQ(files[2], (IndexEntries{{"MAUSER    ", 1}}));
}

TEST_F(EntryIndexes, SearchesWithoutTheIndexStillMoveTheKeysOfASavedMatch) {
  // F8 and F7 (and the fall-back scan) search with the working flag off
  // while the index files stay open; entry 1 is saved in the one, entry 2
  // in the other.
  for (int n = 1; n <= 2; ++n) {
    UpdateEntryIndexes(cat, n, IndexUpdate::kAdd, {}, Stored("RIFLE", "BOLT", "MAUSER"));
    cat.state.index_use = false;
    UpdateEntryIndexes(cat, n, IndexUpdate::kReplaceAndRewind, Stored("RIFLE", "BOLT", "MAUSER"),
                       Stored("PISTOL", "BOLT", "COLT"));
    cat.state.index_use = true;
  }
  const auto files = Closed();
  EXPECT_EQ(files[0], (IndexEntries{{"PISTOL    ", 1}, {"PISTOL    ", 2}}));
  EXPECT_EQ(files[1], (IndexEntries{{"BOLT      ", 1}, {"BOLT      ", 2}}));
  EXPECT_EQ(files[2], (IndexEntries{{"COLT      ", 1}, {"COLT      ", 2}}));
}

TEST_F(EntryIndexes, SaveDuringASearchRewindsIt) {
  const char* makers[] = {"BERETTA", "COLT", "COLT", "COLUMBIA", "SMITH"};
  for (int n = 1; n <= 5; ++n) UpdateEntryIndexes(cat, n, IndexUpdate::kAdd, {}, Stored("X", "Y", makers[n - 1]));
  IndexState& x = cat.indexes;
  x.search_index = x.handles[2];
  x.search_key = "COL";
  // The search stands on entry 3 (the second COLT) and the user saves it
  // with another maker: the search starts again before its first match.
  UpdateEntryIndexes(cat, 3, IndexUpdate::kReplaceAndRewind, Stored("X", "Y", "COLT"), Stored("X", "Y", "ZEISS"));
  EXPECT_EQ(x.search_key, "COLT      ");
  EXPECT_EQ(x.search_record_no, 2);
  std::string key;
  double record = 0;
  ASSERT_EQ(x.engine.FindKey(x.search_index, &key, &record, index_engine::FindMode::kNext),
            index_engine::IndexStatus::kDone);
  EXPECT_EQ(key, "COLT      ");
  EXPECT_EQ(record, 2);
  // A match that is the index's first entry leaves the search before it.
  x.search_key = "BER";
  RewindIndexSearch(cat);
  ASSERT_EQ(x.engine.FindKey(x.search_index, &key, &record, index_engine::FindMode::kNext),
            index_engine::IndexStatus::kDone);
  EXPECT_EQ(record, 1);
  // No indexed search ran: nothing happens, nothing is shown.
  x.search_index = 0;
  RewindIndexSearch(cat);
  EXPECT_EQ(x.status, index_engine::IndexStatus::kBadHandle);
}

// A rewind keeps the full key of the first match: when that entry is then
// saved with another key, the next rewind starts after where the key was,
// not again at the entry that left it.
TEST_F(EntryIndexes, ARewindStartsFromTheFirstMatchsFullKey) {
  const char* makers[] = {"COLE", "COLT"};
  for (int n = 1; n <= 2; ++n) UpdateEntryIndexes(cat, n, IndexUpdate::kAdd, {}, Stored("X", "Y", makers[n - 1]));
  IndexState& x = cat.indexes;
  x.search_index = x.handles[2];
  x.search_key = "COL";
  UpdateEntryIndexes(cat, 1, IndexUpdate::kReplaceAndRewind, Stored("X", "Y", "COLE"), Stored("X", "Y", "COLE"));
  EXPECT_EQ(x.search_key, "COLE      ");
  UpdateEntryIndexes(cat, 1, IndexUpdate::kReplaceAndRewind, Stored("X", "Y", "COLE"), Stored("X", "Y", "COLA"));
  std::string key;
  double record = 0;
  ASSERT_EQ(x.engine.FindKey(x.search_index, &key, &record, index_engine::FindMode::kNext),
            index_engine::IndexStatus::kDone);
  EXPECT_EQ(record, 2);
}

}  // namespace
}  // namespace catalogue
