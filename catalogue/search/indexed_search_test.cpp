// Searches and listings through the indexes, headless through the whole
// program, over indexes filled as UTILITY fills them.

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/search/search_test_support.h"

namespace catalogue {
namespace {

using F = EntryField;

// The entries of the type index in key order (equal keys in the order they
// were added, which is entry order).
std::vector<int> TypeIndexOrder(int count) {
  std::vector<int> out;
  for (int i = 1; i <= count; ++i) out.push_back(i);
  std::stable_sort(out.begin(), out.end(), [](int a, int b) {
    return IndexKey(SeedEntry(a)[F::Type]) < IndexKey(SeedEntry(b)[F::Type]);
  });
  return out;
}

// Twenty entries: the test keyboard takes fifty polls that find no key as
// a program that waits for ever, and the listing polls twice per entry.
struct IndexedSearch : ::testing::Test {
  IndexedSearch() : p(LevelLicensed, 20) {}
  void SetUp() override {
    p.MakeIndexes({{"LEVER ACTI", 0}});  // an index entry without a record
    p.StartToMenu();
  }
  SearchProgram p;
};

TEST_F(IndexedSearch, WalksTheTypeIndexWhileTheKeysCarryTheCriterion) {
  // Type BOLT wins over the manufacturer criterion, which TestCandidate
  // applies; lower-case "bolt action" keys are not matched. DISK, GUN.DOC.
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "BOLT", "Down", "O", "F6", "Enter"}),
            std::nullopt);
  EXPECT_EQ(p.Bytes(20).substr(47, 26), "NO OTHER MATCHES IN INDEX.");
  EXPECT_EQ(p.Bytes(21).substr(47, 26), "Push ESC, F1, or any other");
  EXPECT_EQ(ReportedNumbers(p.File("GUN.DOC")),
            p.ExpectedMatches({{F::Type, "BOLT"}, {F::Manufacturer, "O"}}));
  ASSERT_EQ(p.RunWith({}, Next::Search(SearchFrom::kFresh)), std::nullopt);
  EXPECT_EQ(p.Bytes(22).substr(0, 12), "[ INDEX ON ]");
}

TEST_F(IndexedSearch, ALongCriterionIsSearchedByItsFirstTenAndRecordZeroIsPassedOver) {
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "LEVER ACTION", "F6", "Enter", "Esc"}),
            std::nullopt);
  EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  EXPECT_EQ(ReportedNumbers(p.File("GUN.DOC")), p.ExpectedMatches({{F::Type, "LEVER ACTI"}}));
}

// At the COLLECTOR level: at the higher levels the search drops pending
// keys while it builds the criteria, and the test keyboard would hand F1
// over then.
TEST(IndexedSearchSteps, F1AndF2StepForwardAndBackThroughTheIndex) {
  SearchProgram p(LevelCollector);
  p.MakeIndexes();
  p.StartToMenu();
  ASSERT_EQ(p.RunWith({"3", "Down", "LEVER", "F6", "F1"}), std::nullopt);
  EXPECT_EQ(p.cat.state.current_entry_no, 6);

  SearchProgram q(LevelCollector);
  q.MakeIndexes();
  q.StartToMenu();
  // Before the first LEVER key stands the last BOLT ACTION entry.
  ASSERT_EQ(q.RunWith({"3", "Down", "LEVER", "F6", "F2"}), std::nullopt);
  EXPECT_EQ(q.Bytes(20).substr(47, 26), "NO OTHER MATCHES IN INDEX.");
}

TEST_F(IndexedSearch, AKeyNotInTheIndexOffersTheScanOrANewEntry) {
  // ACTION begins no key: any key runs the scan of every entry.
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "ACTION", "F6", "Enter"}), std::nullopt);
  EXPECT_EQ(p.Bytes(20).substr(47, 22), "CAN'T FIND IN INDEX   ");

  SearchProgram q(LevelLicensed, 20);
  q.MakeIndexes();
  q.StartToMenu();
  ASSERT_EQ(q.RunWith({"3", "F2", "F2", "F2", "Down", "ACTION", "F6", "Enter", "x"}), std::nullopt);
  EXPECT_EQ(q.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  EXPECT_EQ(ReportedNumbers(q.File("GUN.DOC")), q.ExpectedMatches({{F::Type, "ACTION"}}));
  EXPECT_FALSE(q.cat.state.index_use);

  SearchProgram r(LevelLicensed, 20);
  r.MakeIndexes();
  r.StartToMenu();
  ASSERT_EQ(r.RunWith({"3", "Down", "ACTION", "F6", "F1"}), std::nullopt);
  EXPECT_EQ(r.cat.display.form_mode, NewEntry);
  EXPECT_EQ(r.cat.state.current_entry_no, 21);
  EXPECT_EQ(r.Bytes(6).substr(6, 6), "ACTION");
}

TEST_F(IndexedSearch, TheAlphabeticalListingListsTheWholeIndexInKeyOrder) {
  // LINE - DSK; F4; Enter takes GUN.DOC; F2 lists by type.
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "F2", "F2", "F4", "Enter", "F2"}), std::nullopt);
  EXPECT_EQ(p.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
  std::string expected = "ALPHABETICAL LISTING OF ALL ENTRIES\r\n\r\n\r\n";
  for (int i : TypeIndexOrder(p.entry_count)) {
    const CatalogueEntry e = SeedEntry(i);
    expected += e[F::Type] + " " + e[F::Manufacturer] + " " + e[F::Classification] + "\r\n";
  }
  const std::string report = p.File("GUN.DOC");
  ASSERT_GE(report.size(), expected.size());
  EXPECT_EQ(report.substr(0, expected.size()), expected);
}

TEST_F(IndexedSearch, TheListingStartsAtItsCriterionAndGoesOnToTheEnd) {
  ASSERT_EQ(p.RunWith({"3", "F2", "F2", "F2", "Down", "PUMP", "F4", "Enter", "F2"}), std::nullopt);
  std::vector<int> expected = TypeIndexOrder(p.entry_count);
  expected.erase(expected.begin(),
                 std::find_if(expected.begin(), expected.end(),
                              [](int i) { return SeedEntry(i)[F::Type].starts_with("PUMP"); }));
  EXPECT_EQ(ReportedNumbers(p.File("GUN.DOC")), expected);
}

TEST_F(IndexedSearch, AListingWhoseCriterionBeginsNoKeyIsAbandoned) {
  ASSERT_EQ(p.RunWith({"3", "Down", "XYZ", "F4", "F2"}), std::nullopt);
  EXPECT_EQ(p.Bytes(22).substr(0, 37), "NOT FOUND IN INDEX.  Push any key... ");
  ASSERT_EQ(p.RunWith({"3", "Down", "XYZ", "F4", "F2", "x"}), std::nullopt);
  EXPECT_EQ(p.Bytes(14).substr(47, 21), "ENTER THE INFORMATION");
  EXPECT_EQ(p.Bytes(22).substr(0, 12), "[ INDEX ON ]");
}

TEST(AlphabeticalListing, NeedsTheIndexesAndAnEmptyIndexIsAnEmptyListing) {
  SearchProgram off(LevelCollector);
  off.StartToMenu();
  ASSERT_EQ(off.RunWith({"3", "F4"}), std::nullopt);
  EXPECT_EQ(off.Bytes(5).substr(9, 39), "INDEXING IS REQUIRED FOR THIS FUNCTION.");
  EXPECT_EQ(off.RunWith({"x"}, Next::Search(SearchFrom::kFresh)), std::nullopt);

  SearchProgram empty(LevelCollector, 0);
  empty.MakeIndexes();
  empty.StartToMenu();
  ASSERT_EQ(empty.RunWith({"3", "F4", "F1"}), std::nullopt);
  EXPECT_EQ(empty.Bytes(18).substr(47, 22), "NO OTHER MATCHES FOUND");
}

}  // namespace
}  // namespace catalogue
