/*
 * Tests how inserts and deletes reshape the index's tree, judged through Find, through the raw
 * bytes of its 512-byte pages and through Check's report on the file. A typical test creates an
 * index, inserts keys through the fixture's helpers, then walks the entries or reads the bytes.
 * The raw offsets assume 10-byte keys: a page starts with its key count, and from offset 4 come
 * 20-byte entries of child page, record number, key and padding. Page 0 is the header, so tree
 * page n lies at 512 * n.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

// The zero padding makes byte order follow number order up to 9999: 7 gives K0007, which sorts
// before K0010. Tests can insert by number and know where a key lands.
std::string Numbered(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%04d", i);
  return Padded(buf);
}

class TreeUpdateTest : public EngineTest {
 protected:
  // Uses the number as both key and record, so a record number found later names its key. Returns
  // void because ASSERT_EQ needs that; a failed assert ends this helper and not the test that
  // called it.
  void InsertRange(IndexHandle h, int from, int to) {
    for (int i = from; i <= to; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(i), i), IndexStatus::kDone);
  }
  std::vector<double> Records(IndexHandle h) {
    std::vector<double> out;
    std::string k;
    double r = 0;
    for (IndexStatus st = Find(h, FindMode::kFirst, &k, &r); st == IndexStatus::kDone;
         st = Find(h, FindMode::kNext, &k, &r)) {
      out.push_back(r);
    }
    return out;
  }
  // Key count and first record of tree page n of the file.
  std::pair<int, std::uint32_t> PageSummary(const std::string& bytes, int n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 512 * n;
    return {static_cast<int>(Load32(p)), Load32(p + 8)};
  }
};

TEST_F(TreeUpdateTest, TwentySixthKeySplitsTheRootLeaf) {
  IndexHandle h = Create("S");
  InsertRange(h, 1, 25);
  EXPECT_EQ(Bytes("S.NDX").size(), 1024u);
  ASSERT_EQ(engine_.InsertKey(h, Numbered(26), 26), IndexStatus::kDone);
  // Written at once, header included, before any close.
  const std::string bytes = Bytes("S.NDX");
  ASSERT_EQ(bytes.size(), 4u * 512);
  const auto* root = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 3 * 512;
  EXPECT_EQ(Load32(reinterpret_cast<const std::uint8_t*>(bytes.data())), 3u);      // RootPage
  EXPECT_EQ(Load32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4), 4u);  // NextFreePage
  EXPECT_EQ(Load32(root), 1u);            // one separator
  EXPECT_EQ(Load32(root + 4), 1u);        // pointing at the old page
  EXPECT_EQ(Load32(root + 8), 13u);       // the 13th key's record number
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(root) + 12, 10), Numbered(13));
  // The second entry would begin at 4 + 20 = 24; its child field is in use although the page has
  // one key.
  EXPECT_EQ(Load32(root + 24), 2u);       // trailing child: the new sibling
  EXPECT_EQ(PageSummary(bytes, 1), std::make_pair(13, 1u));
  EXPECT_EQ(PageSummary(bytes, 2), std::make_pair(13, 14u));
  EXPECT_TRUE(Check("S.NDX").sound());
  Close(&h);
}

TEST_F(TreeUpdateTest, SplitPointKeepsThirteenEitherSide) {
  struct Case {
    int position;  // where the 26th key goes among 25
    int left, right;
  };
  // The tree holds the even keys 2 to 50, and the new key is 2 * position + 1. Position 12 gives
  // 25, the 13th key, which ends the left leaf; position 13 gives 27, the 14th, which starts the
  // right one. Positions 0 and 25 are the two ends.
  const Case cases[] = {{0, 13, 13}, {12, 13, 13}, {13, 13, 13}, {25, 13, 13}};
  for (const Case& c : cases) {
    IndexHandle h = Create("P", {}, kCreateReplace);
    for (int i = 0; i < 25; ++i) ASSERT_EQ(engine_.InsertKey(h, Numbered(2 * i + 2), i), IndexStatus::kDone);
    ASSERT_EQ(engine_.InsertKey(h, Numbered(2 * c.position + 1), 99), IndexStatus::kDone);
    const std::string bytes = Bytes("P.NDX");
    EXPECT_EQ(PageSummary(bytes, 1).first, c.left) << c.position;
    EXPECT_EQ(PageSummary(bytes, 2).first, c.right) << c.position;
    Close(&h);
    EXPECT_TRUE(Check("P.NDX").sound());
  }
}

TEST_F(TreeUpdateTest, AscendingInsertsFillLeavesWithThirteen) {
  IndexHandle h = Create("A");
  InsertRange(h, 1, 2000);
  Close(&h);
  const IndexFileReport r = Check("A.NDX");
  ASSERT_TRUE(r.sound());
  const std::string bytes = Bytes("A.NDX");
  int leaves = 0, last_leaf_page = 0;
  for (std::uint32_t n = 1; n < r.header.next_free_page; ++n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 512 * n;
    // A leaf has 0 as its first entry's child, which cannot be a real child because page 0 is the
    // header.
    if (Load32(p + 4) != 0) continue;  // interior
    ++leaves;
    // An ascending split puts the upper half on a new page, so the leaf with the highest page
    // number is the one still being filled.
    last_leaf_page = static_cast<int>(n);
  }
  for (std::uint32_t n = 1; n < r.header.next_free_page; ++n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 512 * n;
    if (Load32(p + 4) == 0 && static_cast<int>(n) != last_leaf_page) {
      EXPECT_EQ(Load32(p), 13u) << n;
    }
  }
  const auto* last = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 512 * last_leaf_page;
  // With 13 keys in each other leaf, 152 of them hold 1976 and the last holds the remaining 24,
  // within the 25 that fit.
  EXPECT_EQ(static_cast<int>(Load32(last)), 2000 - 13 * (leaves - 1));
}

TEST_F(TreeUpdateTest, EqualKeysKeepInsertionOrderAcrossLeaves) {
  IndexHandle h = Create("D");
  ASSERT_EQ(engine_.InsertKey(h, Padded("SAME"), 5), IndexStatus::kDone);
  ASSERT_EQ(engine_.InsertKey(h, Padded("SAME"), 3), IndexStatus::kDone);
  ASSERT_EQ(engine_.InsertKey(h, Padded("SAME"), 9), IndexStatus::kDone);
  EXPECT_EQ(Records(h), (std::vector<double>{5, 3, 9}));
  // Enough equal keys to span many leaves, with other keys around them.
  std::vector<double> expected = {5, 3, 9};
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(engine_.InsertKey(h, Padded("SAME"), 1000 + i), IndexStatus::kDone);
    expected.push_back(1000 + i);
    ASSERT_EQ(engine_.InsertKey(h, Padded(i % 2 ? "ZZZ" : "AAA"), 1), IndexStatus::kDone);
  }
  std::vector<double> same;
  // Find takes the short key and hands back the stored, padded one, so the loop compares with
  // Padded and stops at the first ZZZ.
  std::string k = "SAME";
  double r = 0;
  for (IndexStatus st = Find(h, FindMode::kExact, &k, &r); st == IndexStatus::kDone && k == Padded("SAME");
       st = Find(h, FindMode::kNext, &k, &r)) {
    same.push_back(r);
  }
  EXPECT_EQ(same, expected);
  Close(&h);
  EXPECT_TRUE(Check("D.NDX").sound());
}

TEST_F(TreeUpdateTest, InsertChecksComeBeforeAnyWrite) {
  IndexDescription unique;
  unique.unique = true;
  IndexHandle h = Create("U", unique);
  InsertRange(h, 1, 30);
  const std::string before = Bytes("U.NDX");
  struct Case {
    std::string key;
    double record;
    IndexStatus expected;
  };
  // Uniqueness looks at the key alone, so key 7 is refused with a new record number too. The
  // length cases have 5 and 11 bytes where 10 are needed. 4294967296 is 2^32, one past what a
  // 32-bit field holds, and NaN shares the status of negative numbers.
  const Case cases[] = {
      {Numbered(7), 50, IndexStatus::kDuplicateKey},
      {"K0007", 50, IndexStatus::kBadKeyLength},
      {Padded("X", 11), 50, IndexStatus::kBadKeyLength},
      {Numbered(99), -1, IndexStatus::kNegativeRecordNo},
      {Numbered(99), std::nan(""), IndexStatus::kNegativeRecordNo},
      {Numbered(99), 4294967296.0, IndexStatus::kRecordNoTooLarge},
  };
  for (const Case& c : cases) EXPECT_EQ(engine_.InsertKey(h, c.key, c.record), c.expected) << c.key;
  EXPECT_EQ(Bytes("U.NDX"), before);
  // A fraction is dropped, not rounded: 7.9 is stored as 7.
  ASSERT_EQ(engine_.InsertKey(h, Numbered(99), 7.9), IndexStatus::kDone);
  std::string k = Numbered(99);
  double r = 0;
  ASSERT_EQ(Find(h, FindMode::kExact, &k, &r), IndexStatus::kDone);
  EXPECT_EQ(r, 7);
  Close(&h);
  // Layout 2 holds 16-bit record numbers: larger ones are refused, not cut.
  IndexDescription two;
  two.layout = 2;
  h = Create("TWO", two);
  EXPECT_EQ(engine_.InsertKey(h, Numbered(1), 65536), IndexStatus::kRecordNoTooLarge);
  EXPECT_EQ(engine_.InsertKey(h, Numbered(1), 65535), IndexStatus::kDone);
  Close(&h);
}

TEST_F(TreeUpdateTest, DeleteFindsTheEntryByKeyAndRecord) {
  IndexHandle h = Create("R");
  for (double r : {5, 3, 9}) ASSERT_EQ(engine_.InsertKey(h, Padded("SAME"), r), IndexStatus::kDone);
  ASSERT_EQ(engine_.InsertKey(h, Padded("ZULU"), 1), IndexStatus::kDone);
  // NONE sorts before SAME, so the search meets another key and not the end of the index.
  EXPECT_EQ(engine_.DeleteKey(h, Padded("NONE"), 0), IndexStatus::kKeyNotFound);
  EXPECT_EQ(engine_.DeleteKey(h, Padded("SAME"), 4), IndexStatus::kKeyNotFound);  // ZULU follows
  EXPECT_EQ(engine_.DeleteKey(h, Padded("ZULU"), 2), IndexStatus::kNoMoreEntries);  // end of index
  EXPECT_EQ(engine_.DeleteKey(h, "SAME", 3), IndexStatus::kBadKeyLength);
  EXPECT_EQ(engine_.DeleteKey(h, Padded("SAME"), 3), IndexStatus::kDone);
  // Record 0 matches whichever entry with the key comes first; 3 is gone by now, so 5 goes and 9
  // stays.
  EXPECT_EQ(engine_.DeleteKey(h, Padded("SAME"), 0), IndexStatus::kDone);  // the first: 5
  EXPECT_EQ(Records(h), (std::vector<double>{9, 1}));
  Close(&h);
}

TEST_F(TreeUpdateTest, DeletingALeafsLastKeyReplacesItsSeparator) {
  IndexHandle h = Create("L");
  InsertRange(h, 1, 26);  // leaves K0001..K0013 and K0014..K0026
  // K0013 is also the separator in the root, being the left leaf's highest key. With it gone the
  // separator has to become K0012.
  ASSERT_EQ(engine_.DeleteKey(h, Numbered(13), 13), IndexStatus::kDone);
  std::string k = Numbered(13);
  double r = 0;
  EXPECT_EQ(Find(h, FindMode::kExact, &k, &r), IndexStatus::kKeyNotFound);
  k = Numbered(12);
  EXPECT_EQ(Find(h, FindMode::kExact, &k, &r), IndexStatus::kDone);
  EXPECT_EQ(r, 12);
  const std::string bytes = Bytes("L.NDX");
  EXPECT_EQ(std::string(bytes.data() + 3 * 512 + 12, 10), Numbered(12));
  EXPECT_TRUE(Check("L.NDX").sound());
  Close(&h);
}

TEST_F(TreeUpdateTest, DeletingEverythingLeavesAnEmptyIndexOfTheSameLength) {
  for (bool reverse : {false, true}) {
    IndexHandle h = Create("E", {}, kCreateReplace);
    InsertRange(h, 1, 700);
    const std::size_t length = Bytes("E.NDX").size();
    for (int i = 1; i <= 700; ++i) {
      // 7 and 701 share no factor, so the forward pass meets each number from 1 to 700 once, in
      // scattered order: i = 1 gives 7, 100 gives 700, 101 gives 6. The reverse pass deletes from
      // the highest key down.
      const int n = reverse ? 701 - i : (i * 7) % 701;
      ASSERT_EQ(engine_.DeleteKey(h, Numbered(n), n), IndexStatus::kDone) << n;
      if (i % 50 == 0) {
        ASSERT_TRUE(Check("E.NDX").sound()) << i;
      }
    }
    std::string k;
    double r = 0;
    EXPECT_EQ(Find(h, FindMode::kFirst, &k, &r), IndexStatus::kNoMoreEntries);
    Close(&h);
    // Emptied pages stay in the file; deletes do not shorten it.
    EXPECT_EQ(Bytes("E.NDX").size(), length);
    const IndexFileReport report = Check("E.NDX");
    EXPECT_TRUE(report.sound());
    EXPECT_TRUE(report.entries.empty());
  }
}

// Two runs of equal keys over several leaves, the second key differing from
// the first only in its last byte: a delete walks the first run to the
// record number and stops where the key changes.
TEST_F(TreeUpdateTest, DeleteWalksEqualKeysUpToTheLastByteOfTheKey) {
  struct Case {
    int layout;
    int key_length;
    bool views;
  };
  for (const Case c : {Case{3, 8, true}, Case{3, 10, true}, Case{3, 10, false}, Case{3, 16, true},
                       Case{2, 10, true}, Case{3, 17, true}}) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << ", key length " << c.key_length
                                    << (c.views ? ", views" : ", calls"));
    faulty_.AllowViews(c.views);
    IndexDescription d;
    d.layout = c.layout;
    d.key_length = c.key_length;
    IndexHandle h = Create("RUNS", d, kCreateReplace);
    const std::string a(static_cast<std::size_t>(c.key_length), 'A');
    std::string b = a;
    b.back() = 'B';
    for (int r = 1; r <= 60; ++r) ASSERT_EQ(engine_.InsertKey(h, a, r), IndexStatus::kDone);
    for (int r = 61; r <= 120; ++r) ASSERT_EQ(engine_.InsertKey(h, b, r), IndexStatus::kDone);
    // Record 90 belongs to the second run, so the walk over the first run meets a B key and stops.
    // Nothing follows the second run, so the search for 30 there reaches the end of the index
    // instead.
    EXPECT_EQ(engine_.DeleteKey(h, a, 90), IndexStatus::kKeyNotFound);
    EXPECT_EQ(engine_.DeleteKey(h, b, 30), IndexStatus::kNoMoreEntries);
    // 59 and 119 are the second to last of their runs of 60, so the match comes after 58 equal
    // keys.
    EXPECT_EQ(engine_.DeleteKey(h, a, 59), IndexStatus::kDone);
    EXPECT_EQ(engine_.DeleteKey(h, b, 119), IndexStatus::kDone);
    const std::vector<double> left = Records(h);
    ASSERT_EQ(left.size(), 118u);
    EXPECT_EQ(std::count(left.begin(), left.end(), 59.0) + std::count(left.begin(), left.end(), 119.0), 0);
    EXPECT_TRUE(Check("RUNS.NDX").sound());
    Close(&h);
  }
}

}  // namespace
}  // namespace index_engine
