// The three index files after entries were made and edited through the real
// screens with the indexes on: each file sound to the file checker, and its
// entries in key order exactly the keys of the saved entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <string>
#include <vector>

#include "catalogue/entries/entry_test_support.h"
#include "catalogue/indexes/index_test_support.h"
#include "platform/journal_format.h"

namespace catalogue {
namespace {

using Fields = std::array<std::string, kIndexCount>;  // classification, type, maker

// The indexes as the saves should leave them: each key appended after the
// equal keys already there, removed by its record number.
struct ExpectedIndexes {
  void Add(int record, const Fields& fields) {
    for (int i = 0; i < kIndexCount; ++i) {
      if (!fields[i].empty()) entries[i].emplace_back(Key(fields[i]), record);
    }
  }
  void Remove(int record, const Fields& fields) {
    for (int i = 0; i < kIndexCount; ++i) {
      std::erase(entries[i], std::pair<std::string, std::uint32_t>(Key(fields[i]), record));
    }
  }
  IndexEntries InKeyOrder(int i) const {
    IndexEntries sorted = entries[i];
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
  }
  static std::string Key(std::string text) {
    text.resize(kIndexKeyLength, ' ');
    return text;
  }
  std::array<IndexEntries, kIndexCount> entries;
};

struct SavedEntryKeys : ::testing::Test, EntryProgram {
  void SetUp() override {
    WriteSettings("GUNS.DAT", true);
    MakeIndexFiles(names, "GUNS.DAT");
    Start(LevelLicensed);
    ASSERT_TRUE(cat.state.index_use);
  }
  // Types the page-1 key fields into the form from its first field. An
  // edit overtypes the loaded text, so the new text is padded with spaces
  // over the whole of the old one.
  void TypeFields(const Fields& fields, const Fields& before = {}) {
    for (int i = 0; i < kIndexCount; ++i) {
      std::string text = fields[i];
      if (text.size() < before[i].size()) text.resize(before[i].size(), ' ');
      if (!text.empty()) keys.Type({text});
      if (i + 1 < kIndexCount) keys.Type({"Enter"});
    }
  }
};

// Enough entries to split the index pages, with equal keys, keys longer
// than ten characters and fields left empty; then edits that change a key,
// empty one, fill an empty one, keep all three (their keys go in again
// after the equal ones) and edit one entry twice.
TEST_F(SavedEntryKeys, IndexFilesMatchTheSavedEntries) {
  const std::string classes[] = {"RIFLE", "PISTOL", "", "SHOTGUN-PUMP"};
  const std::string types[] = {"BOLT ACTION", "", "LEVER"};
  const std::string makers[] = {"COLT", "MAUSER", "", "COLT", "BROWNING ARMS CO"};
  constexpr int kNew = 90;
  std::vector<Fields> stored(kNew + 1);
  ExpectedIndexes want;

  keys.Type({"1"});
  for (int n = 1; n <= kNew; ++n) {
    stored[n] = {classes[n % 4], types[n % 3], makers[n % 5]};
    TypeFields(stored[n]);
    keys.Type({"F5"});
    want.Add(n, stored[n]);
  }
  ASSERT_FALSE(RunWith({"F10"}));
  EXPECT_EQ(cat.state.entry_total, kNew);

  const struct {
    int entry;
    Fields fields;
  } edits[] = {
      {5, {"REVOLVER", "LEVER", "COLT"}},                  // classification changed
      {3, {"SHOTGUN-PUMP", "BOLT ACTION", ""}},            // maker emptied
      {6, {"CARBINE", "BOLT ACTION", "MAUSER"}},           // empty classification filled
      {9, {"PISTOL", "BOLT ACTION", "BROWNING ARMS CO"}},  // unchanged: keys go in again
      {12, {"", "", ""}},                                  // every key emptied
      {5, {"PISTOL", "BOLT", "MAUSER"}},                   // edited a second time
  };
  keys.Type({"2"});
  for (const auto& e : edits) {
    keys.Type({std::to_string(e.entry), "Enter"});
    TypeFields(e.fields, stored[e.entry]);
    keys.Type({"F5"});
    want.Remove(e.entry, stored[e.entry]);
    want.Add(e.entry, e.fields);
    stored[e.entry] = e.fields;
  }
  ASSERT_FALSE(RunWith({"F10"}));
  ASSERT_EQ(Entry(12).classification, std::string(20, ' '));
  ASSERT_EQ(Entry(5).type, "BOLT" + std::string(20, ' '));
  // Leaving the program closes the indexes.
  ASSERT_EQ(RunWith({"Esc"}), Next::End());

  const IndexNames files = *DeriveIndexNames("GUNS.DAT");
  for (int i = 0; i < kIndexCount; ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(CheckedIndexEntries(dir / (files[i] + ".NDX")), want.InKeyOrder(i));
  }
}

// A save forces only its record in the save journal to the disk; what a
// run wrote in place reaches the disk when it is back at the main menu, each
// file once (the three records' files, the control and settings files and
// the classification index, the only one that took keys), and then the
// emptied journal.
TEST_F(SavedEntryKeys, EachSaveSyncsItsJournalAndTheMenuTheFiles) {
  ASSERT_FALSE(RunWith({}));  // what the start wrote reaches the disk first
  faulty.Arm(1000, EIO, platform::FaultyFileSystem::kSync);
  ASSERT_FALSE(RunWith({"1", "RIFLE", "F5", "PISTOL", "F5"}));
  EXPECT_EQ(faulty.calls_seen(), 2);
  ASSERT_FALSE(RunWith({"F10"}, Next::Screen(Step::kNewEntryCycle)));
  EXPECT_EQ(At(18, 30, 19), "Select a function: ");
  // The count's save, the six files, the emptied journal.
  EXPECT_EQ(faulty.calls_seen(), 2 + 1 + 6 + 1);
  ASSERT_EQ(RunWith({"Esc"}), Next::End());
  EXPECT_EQ(faulty.calls_seen(), 10);  // nothing was written since
}

// However long the new entries run without a visit to the main menu, the
// save journal stays small: once it is past 1 MiB, the next wait for a key
// flushes the files and empties it, and every entry is there.
TEST_F(SavedEntryKeys, TheSaveJournalIsEmptiedOnceItHasGrown) {
  constexpr int kSaves = 800;
  std::vector<std::string> texts;
  for (int n = 1; n <= kSaves; ++n) texts.push_back("C" + std::to_string(n));
  keys.Type({"1"});
  for (const std::string& t : texts) keys.Type({t, "F5"});
  ASSERT_FALSE(RunWith({}));
  ASSERT_EQ(cat.state.current_entry_no, kSaves + 1);
  const std::vector<std::uint8_t> journal = FileBytes("GUNSXX.SAV");
  const platform::JournalContents c = ReadJournal(journal, platform::JournalKind::kSave, {8 << 20, 1 << 20});
  ASSERT_EQ(c.state, platform::JournalState::kRead);
  EXPECT_GT(c.generation, 1u) << "never emptied";
  EXPECT_LT(c.records.size(), static_cast<std::size_t>(kSaves));
  EXPECT_LT(journal.size(), std::size_t{2} << 20);
  EXPECT_EQ(ReadEntryRecord(cat.files, kSaves).classification, "C800" + std::string(16, ' '));
}

}  // namespace
}  // namespace catalogue
