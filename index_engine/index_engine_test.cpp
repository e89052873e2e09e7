/*
 * Drives the index engine against files on disk and judges it by returned statuses, by what lands
 * in the files and by the order in which entries come back. The fixtures take engine_ and helpers
 * such as Create, Open, Close, Find, Check and Bytes from EngineTest. OpenIndexTest covers
 * opening, creating, emptying and closing, and its last test covers numeric keys. FindKeyTest
 * builds one index of 40 entries and moves a position through it, so its finds depend on the calls
 * before them.
 */
#include "index_engine/index_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "index_engine/engine_test_support.h"

namespace index_engine {
namespace {

class OpenIndexTest : public EngineTest {};

// The handle starts at 7 in each case, so reading 0 afterwards proves that a failed OpenIndex
// cleared it rather than left it alone.
TEST_F(OpenIndexTest, FailuresGiveTheirStatusAndLeaveNoSlot) {
  // TEXT is longer than the 1024 bytes of a new index, so it has to be refused for its content;
  // SHORT does not even fill one 512-byte page.
  WriteBytes("TEXT.NDX", std::string(2000, 'x'));
  WriteBytes("SHORT.NDX", std::string(100, '\0'));
  // OLD must be a good index: the bad modes then fail for the mode alone, and "old" with
  // kCreateNew meets an existing file although the case differs.
  IndexHandle old = Create("OLD");
  Close(&old);
  struct Case {
    const char* what;
    std::string name;
    int mode;
    IndexDescription d;
    IndexStatus expected;
  };
  IndexDescription layout4;
  layout4.layout = 4;
  IndexDescription long_expression;
  long_expression.key_expression.assign(101, 'E');
  IndexDescription length1;
  length1.key_length = 1;
  IndexDescription length101;
  length101.key_length = 101;
  // Operating system codes come back as statuses without an enumerator, hence the casts of 2 and
  // 3. The name with a 0 byte passes its length of 3 explicitly, because a plain literal would end
  // at the zero and give just "A". The 119 letters become 123 characters once .NDX is added.
  const Case cases[] = {
      {"missing file", "NONE", kOpenExisting, {}, static_cast<IndexStatus>(2)},
      {"missing folder", "NOWHERE\\X", kCreateNew, {}, static_cast<IndexStatus>(3)},
      {"text file", "TEXT", kOpenExisting, {}, IndexStatus::kNotAnIndex},
      {"short file", "SHORT", kOpenExisting, {}, IndexStatus::kNotAnIndex},
      {"empty name", "", kOpenExisting, {}, IndexStatus::kBadFileName},
      {"only spaces", "   ", kOpenExisting, {}, IndexStatus::kBadFileName},
      {"128 characters", std::string(128, 'A'), kOpenExisting, {}, IndexStatus::kBadFileName},
      {"0 byte", std::string("A\0B", 3), kOpenExisting, {}, IndexStatus::kBadFileName},
      {"too long for .NDX", std::string(119, 'A'), kOpenExisting, {}, IndexStatus::kBadFileName},
      {"mode 8", "OLD", 8, {}, IndexStatus::kBadMode},
      {"mode -1", "OLD", -1, {}, IndexStatus::kBadMode},
      {"layout 4", "NEW", kCreateNew, layout4, IndexStatus::kBadLayout},
      {"long expression", "NEW", kCreateNew, long_expression, IndexStatus::kExpressionTooLong},
      {"key length 1", "NEW", kCreateNew, length1, IndexStatus::kBadKeyLength},
      {"key length 101", "NEW", kCreateReplace, length101, IndexStatus::kBadKeyLength},
      {"exists", "old", kCreateNew, {}, IndexStatus::kFileExists},
  };
  for (const Case& c : cases) {
    IndexHandle h = 7;
    // OpenIndex writes to the description it is given, so each call gets a copy and the table can
    // stay const.
    IndexDescription d = c.d;
    EXPECT_EQ(engine_.OpenIndex(&h, c.name, c.mode, &d), c.expected) << c.what;
    EXPECT_EQ(h, 0) << c.what;
  }
  // The refused creations above named NEW, and none of them may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("NEW.NDX")));
  // Every failure freed its slot: 25 files still open.
  for (int i = 0; i < 25; ++i) Create("F" + std::to_string(i));
  // The 26th open fails although the name and the description are fine, and it clears the handle
  // like the other failures.
  IndexHandle h = 7;
  IndexDescription d;
  EXPECT_EQ(engine_.OpenIndex(&h, "F99", kCreateNew, &d), IndexStatus::kNoFreeHandle);
  EXPECT_EQ(h, 0);
}

// Names are put in upper case, lose their spaces and get .NDX when they have no extension:
// "guns01" becomes GUNS01.NDX, while "g u n s.idx" keeps its own extension and becomes GUNS.IDX.
TEST_F(OpenIndexTest, NamesAreNormalised) {
  IndexHandle h = Create("guns01");
  Close(&h);
  EXPECT_TRUE(std::filesystem::exists(Path("GUNS01.NDX")));
  h = Create("g u n s.idx");
  Close(&h);
  EXPECT_TRUE(std::filesystem::exists(Path("GUNS.IDX")));
  h = Open("Guns01.ndx");
  EXPECT_NE(h, 0);
  Close(&h);
}

TEST_F(OpenIndexTest, OpeningFillsTheDescription) {
  for (int layout : {2, 3}) {
    IndexDescription d;
    d.layout = layout;
    d.unique = true;
    d.key_length = 12;
    d.key_expression = "MANUFACTURER";
    IndexHandle h = Create("D", d, kCreateReplace);
    Close(&h);
    IndexDescription got;
    // For layout 3 this sets false, so the true expected below can come only from the file.
    got.unique = layout == 2;  // layout 2 keeps no unique flag: the caller says
    ASSERT_EQ(engine_.OpenIndex(&h, "D", kOpenExisting, &got), IndexStatus::kDone);
    EXPECT_EQ(got.layout, layout);
    EXPECT_TRUE(got.unique);
    EXPECT_EQ(got.key_length, 12);
    EXPECT_EQ(got.key_type, 0);
    EXPECT_EQ(got.key_expression, "MANUFACTURER");
    EXPECT_EQ(engine_.InsertKey(h, Padded("A", 12), 1), IndexStatus::kDone);
    // The second insert differs in its record number and is still refused: uniqueness looks at the
    // key alone.
    EXPECT_EQ(engine_.InsertKey(h, Padded("A", 12), 2), IndexStatus::kDuplicateKey);
    Close(&h);
  }
}

// The two pages of a new file, written out field by field from the layout
// tables rather than through the header code.
TEST_F(OpenIndexTest, NewFilesHoldExactlyTheirHeaderAndAnEmptyLeaf) {
  struct Case {
    const char* what;
    int layout;
    bool unique;
    int key_type;
    std::vector<std::uint8_t> header;  // page 0 up to the expression
    std::size_t expression_at;
  };
  const Case cases[] = {
      {"layout 3, characters, unique", 3, true, 0,
       {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 10, 0, 25, 0, 0, 0, 20, 0, 0, 0, 0, 0xFF}, 24},
      {"layout 3, numeric of width 12", 3, false, 1,
       {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 31, 0, 12, 0, 16, 0, 0, 0, 0, 0}, 24},
      {"layout 2, characters, unique", 2, true, 0, {0, 0, 1, 0, 2, 0, 12, 14, 36, 0}, 10},
      {"layout 2, numeric of width 12", 2, false, 1, {0, 0, 1, 0, 2, 0, 8, 10, 50, 12}, 10},
  };
  for (const Case& c : cases) {
    IndexDescription d;
    d.layout = c.layout;
    d.unique = c.unique;
    d.key_type = c.key_type;
    // For numeric keys the length asked for is the width of the text, not the bytes stored in an
    // entry.
    d.key_length = c.key_type != 0 ? 12 : 10;
    d.key_expression = "UPPER(TYPE)";
    IndexHandle h = Create("NEW", d, kCreateReplace);
    Close(&h);
    // Starting from 1024 zero bytes makes the comparison cover what the table does not list: the
    // rest of page 0 and the whole empty leaf must be zero.
    std::string expected(1024, '\0');
    std::copy(c.header.begin(), c.header.end(), expected.begin());
    // The expression is 11 characters long and replaces 11 zeros, so the string stays at 1024
    // bytes.
    expected.replace(c.expression_at, 11, "UPPER(TYPE)");
    EXPECT_EQ(Bytes("NEW.NDX"), expected) << c.what;
  }
}

// Whatever key length creation accepts, the file opens again: the lengths
// the header test refuses are refused at creation instead.
TEST_F(OpenIndexTest, EveryCreatedKeyLengthOpensAgain) {
  for (int layout : {2, 3}) {
    for (int key_type : {0, 1}) {
      for (int length = 1; length <= 100; ++length) {
        SCOPED_TRACE(testing::Message() << "layout " << layout << " type " << key_type
                                        << " length " << length);
        IndexDescription d;
        d.layout = layout;
        d.key_type = key_type;
        d.key_length = length;
        IndexHandle h = 0;
        // Only character keys in layout 3 have refused lengths within 1 to 100, namely 1 and 97 to
        // 100; 96 is the longest accepted.
        const bool refused = layout == 3 && key_type == 0 && (length == 1 || length > 96);
        ASSERT_EQ(engine_.OpenIndex(&h, "LEN", kCreateReplace, &d),
                  refused ? IndexStatus::kBadKeyLength : IndexStatus::kDone);
        if (refused) continue;
        Close(&h);
        IndexDescription got;
        ASSERT_EQ(engine_.OpenIndex(&h, "LEN", kOpenExisting, &got), IndexStatus::kDone);
        // Compared with d.key_length rather than length, because creation rewrites it for numeric
        // keys: a width of 12 comes back as 8 in layout 3 and as 6 in layout 2.
        EXPECT_EQ(got.key_length, d.key_length);
        Close(&h);
      }
    }
  }
}

TEST_F(OpenIndexTest, EmptyingModeCutsTheFileToTwoPages) {
  IndexDescription d;
  d.key_expression = "TYPE";
  IndexHandle h = Create("BIG", d);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(engine_.InsertKey(h, Padded("K" + std::to_string(i)), i + 1), IndexStatus::kDone);
  Close(&h);
  // Makes sure the file really grew, to 20480 bytes or more, so that the 1024 bytes found at the
  // end prove it was cut.
  ASSERT_GE(Bytes("BIG.NDX").size(), 40u * 512);
  h = Open("BIG", kOpenAndEmpty);
  std::string key;
  double record = 0;
  EXPECT_EQ(Find(h, FindMode::kFirst, &key, &record), IndexStatus::kNoMoreEntries);
  EXPECT_EQ(engine_.InsertKey(h, Padded("NEW"), 1), IndexStatus::kDone);
  Close(&h);
  const IndexFileReport r = Check("BIG.NDX");
  EXPECT_TRUE(r.sound());
  EXPECT_EQ(r.header.root_page, 1u);
  EXPECT_EQ(r.header.next_free_page, 2u);
  // Emptying drops the entries but keeps the description: the expression given at creation is
  // still there.
  EXPECT_EQ(r.header.key_expression, "TYPE");
  EXPECT_EQ(Bytes("BIG.NDX").size(), 1024u);
  ASSERT_EQ(r.entries.size(), 1u);
}

TEST_F(OpenIndexTest, CloseWritesTheHeaderOnlyWhenItChanged) {
  IndexHandle h = Create("H");
  Close(&h);
  std::string bytes = Bytes("H.NDX");
  // New files hold 0 in this byte, so 0x55 works as a marker: it survives as long as the header is
  // not written and turns back to 0 once it is.
  bytes[22] = 0x55;  // set by some other program
  WriteBytes("H.NDX", bytes);
  h = Open("H");
  // Ten entries leave the header as it was, so the marker must still be there after closing.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(engine_.InsertKey(h, Padded(std::to_string(i)), i), IndexStatus::kDone);
  Close(&h);
  EXPECT_EQ(Bytes("H.NDX")[22], 0x55);
  h = Open("H", kOpenExisting | kDeferredWrites);
  for (int i = 10; i < 30; ++i) ASSERT_EQ(engine_.InsertKey(h, Padded(std::to_string(i)), i), IndexStatus::kDone);
  Close(&h);
  // Closing sets the handle to 0, which makes a second close fail with kBadHandle. A number above
  // the 25 handles fails too, but is left as the caller had it.
  EXPECT_EQ(h, 0);
  EXPECT_EQ(Bytes("H.NDX")[22], 0);
  EXPECT_EQ(engine_.CloseIndex(&h), IndexStatus::kBadHandle);
  h = 26;
  EXPECT_EQ(engine_.CloseIndex(&h), IndexStatus::kBadHandle);
  EXPECT_EQ(h, 26);
}

// Holds one index whose keys make prefix searches easy to follow. The COLT numbers have two
// digits, so text order equals number order, and the record number repeats them: COLT07 is record
// 107.
class FindKeyTest : public EngineTest {
 protected:
  void SetUp() override {
    h_ = Create("F");
    // 40 keys over two levels: BERETTA, COLT01..COLT38, WALTHER.
    ASSERT_EQ(engine_.InsertKey(h_, Padded("BERETTA"), 1), IndexStatus::kDone);
    for (int i = 1; i <= 38; ++i) {
      ASSERT_EQ(engine_.InsertKey(h_, Padded("COLT" + std::string(i < 10 ? "0" : "") + std::to_string(i)), 100 + i), IndexStatus::kDone);
    }
    ASSERT_EQ(engine_.InsertKey(h_, Padded("WALTHER"), 2), IndexStatus::kDone);
  }
  // Finds and expects the entry's key (trailing spaces dropped).
  void ExpectFind(FindMode mode, const std::string& given, IndexStatus status,
                  const std::string& key, double record) {
    // Both variables go in and out. A failed find must leave the key as given and the record at
    // -5, a value no entry has. For an empty key find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the trimmed text is empty too.
    std::string k = given;
    double r = -5;
    EXPECT_EQ(Find(h_, mode, &k, &r), status) << "key " << given;
    EXPECT_EQ(k.substr(0, k.find_last_not_of(' ') + 1), status == IndexStatus::kDone ? key : given);
    EXPECT_EQ(r, status == IndexStatus::kDone ? record : -5);
  }
  IndexHandle h_ = 0;
};

// One long sequence: kNext and kPrevious start from where the line before left the position, so
// lines cannot be moved or removed singly. The first call relies on the inserts in SetUp leaving
// the position before BERETTA.
TEST_F(FindKeyTest, ModesReachTheirEntries) {
  const IndexStatus ok = IndexStatus::kDone;
  ExpectFind(FindMode::kPrevious, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kNext, "", ok, "BERETTA", 1);
  ExpectFind(FindMode::kExact, "COL", ok, "COLT01", 101);
  ExpectFind(FindMode::kNext, "", ok, "COLT02", 102);
  // The given key is a prefix compared from the left: COLT2 skips COLT02 and reaches COLT20.
  ExpectFind(FindMode::kExact, "COLT2", ok, "COLT20", 120);
  ExpectFind(FindMode::kPrevious, "", ok, "COLT19", 119);
  // A failed Exact rests in front of the first greater key.
  ExpectFind(FindMode::kExact, "COLT5", IndexStatus::kKeyNotFound, "", 0);
  ExpectFind(FindMode::kNext, "", ok, "WALTHER", 2);
  ExpectFind(FindMode::kExact, "COLT5", IndexStatus::kKeyNotFound, "", 0);
  ExpectFind(FindMode::kPrevious, "", ok, "COLT38", 138);
  ExpectFind(FindMode::kExact, "A", IndexStatus::kKeyNotFound, "", 0);
  ExpectFind(FindMode::kPrevious, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kExact, "Z", IndexStatus::kKeyNotFound, "", 0);
  ExpectFind(FindMode::kNext, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kExact, "Z", IndexStatus::kKeyNotFound, "", 0);
  ExpectFind(FindMode::kPrevious, "", ok, "WALTHER", 2);
  ExpectFind(FindMode::kExact, "COLT0123456", IndexStatus::kBadKeyLength, "", 0);
  // An empty key is a prefix of every key, so Exact reaches the first entry.
  ExpectFind(FindMode::kExact, "", ok, "BERETTA", 1);
  // After passes over all keys with the prefix: COLT skips 38 entries to WALTHER, and COLT1 skips
  // COLT10 to COLT19 to reach COLT20.
  ExpectFind(FindMode::kAfter, "COLT", ok, "WALTHER", 2);
  ExpectFind(FindMode::kAfter, "COLT1", ok, "COLT20", 120);
  ExpectFind(FindMode::kAfter, "CZ", ok, "WALTHER", 2);
  ExpectFind(FindMode::kAfter, "WALTHER", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kAfter, "A", ok, "BERETTA", 1);
  ExpectFind(FindMode::kLast, "", ok, "WALTHER", 2);
  // Running off the end rests behind the last entry however often it is repeated, so one step back
  // gives WALTHER again. The front behaves the same way with BERETTA.
  ExpectFind(FindMode::kNext, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kNext, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kPrevious, "", ok, "WALTHER", 2);
  ExpectFind(FindMode::kFirst, "", ok, "BERETTA", 1);
  ExpectFind(FindMode::kPrevious, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kNext, "", ok, "BERETTA", 1);
  ExpectFind(static_cast<FindMode>(4), "", IndexStatus::kBadMode, "", 0);
  std::string k;
  double r = 0;
  EXPECT_EQ(Find(0, FindMode::kFirst, &k, &r), IndexStatus::kBadHandle);
  EXPECT_EQ(Find(2, FindMode::kFirst, &k, &r), IndexStatus::kBadHandle);
}

// InsertKey and DeleteKey leave the position before the first entry, also
// when they fail.
TEST_F(FindKeyTest, UpdatesLeaveThePositionBeforeTheFirstEntry) {
  const IndexStatus ok = IndexStatus::kDone;
  ExpectFind(FindMode::kLast, "", ok, "WALTHER", 2);
  ASSERT_EQ(engine_.InsertKey(h_, Padded("COLT50"), 150), ok);
  ExpectFind(FindMode::kNext, "", ok, "BERETTA", 1);
  // Moves into the middle first, so that the reset made by the next update can be seen.
  ExpectFind(FindMode::kExact, "COLT2", ok, "COLT20", 120);
  ASSERT_EQ(engine_.DeleteKey(h_, Padded("COLT50"), 150), ok);
  ExpectFind(FindMode::kPrevious, "", IndexStatus::kNoMoreEntries, "", 0);
  ExpectFind(FindMode::kExact, "COLT2", ok, "COLT20", 120);
  ASSERT_EQ(engine_.DeleteKey(h_, Padded("COLT50"), 150), IndexStatus::kKeyNotFound);
  ExpectFind(FindMode::kNext, "", ok, "BERETTA", 1);
}

TEST_F(FindKeyTest, WalksEveryEntryBothWays) {
  std::vector<double> forward, backward;
  std::string k;
  double r = 0;
  for (IndexStatus st = Find(h_, FindMode::kFirst, &k, &r); st == IndexStatus::kDone;
       st = Find(h_, FindMode::kNext, &k, &r)) {
    forward.push_back(r);
  }
  for (IndexStatus st = Find(h_, FindMode::kLast, &k, &r); st == IndexStatus::kDone;
       st = Find(h_, FindMode::kPrevious, &k, &r)) {
    // Inserting at the front undoes the reversed order, so the two lists can be compared directly.
    backward.insert(backward.begin(), r);
  }
  // Without this count, two walks that both stopped at once would compare equal.
  ASSERT_EQ(forward.size(), 40u);
  EXPECT_EQ(forward, backward);
  IndexHandle empty = Create("E");
  EXPECT_EQ(Find(empty, FindMode::kFirst, &k, &r), IndexStatus::kNoMoreEntries);
  EXPECT_EQ(Find(empty, FindMode::kLast, &k, &r), IndexStatus::kNoMoreEntries);
  EXPECT_EQ(Find(empty, FindMode::kNext, &k, &r), IndexStatus::kNoMoreEntries);
}

TEST_F(OpenIndexTest, NumericKeysOrderByValueInBothLayouts) {
  for (int layout : {2, 3}) {
    IndexDescription d;
    d.layout = layout;
    d.key_type = 1;
    d.key_length = 12;  // the text width
    IndexHandle h = 0;
    ASSERT_EQ(engine_.OpenIndex(&h, "N", kCreateReplace, &d), IndexStatus::kDone);
    // Creation turns the request into what is stored: key_length becomes the bytes per key, and
    // key_type changes from 1 to the text width of 12.
    EXPECT_EQ(d.key_length, layout == 3 ? 8 : 6);
    EXPECT_EQ(d.key_type, 12);
    const char* values[] = {"100", "-5", "2.5", "0", "99", "-20", "2.5"};
    double record = 1;
    for (const char* v : values) ASSERT_EQ(engine_.InsertKey(h, v, record++), IndexStatus::kDone);
    std::vector<double> order;
    std::string k;
    double r = 0;
    for (IndexStatus st = Find(h, FindMode::kFirst, &k, &r); st == IndexStatus::kDone;
         st = Find(h, FindMode::kNext, &k, &r)) {
      order.push_back(r);
    }
    // Records 1 to 7 follow the order of values, so -20 is record 6 and comes first, and 100 is
    // record 1 and comes last, where text order would put it before 99. The two 2.5 keys keep
    // their order of insertion, 3 before 7.
    EXPECT_EQ(order, (std::vector<double>{6, 2, 4, 3, 7, 5, 1})) << "layout " << layout;
    // The search goes by value, so "99.0" finds the key entered as "99", and the key comes back in
    // the shorter form.
    k = "99.0";
    ASSERT_EQ(Find(h, FindMode::kExact, &k, &r), IndexStatus::kDone);
    EXPECT_EQ(k, "99");
    EXPECT_EQ(r, 5);
    // The record number picks the second of the two equal keys.
    ASSERT_EQ(engine_.DeleteKey(h, "2.5", 7), IndexStatus::kDone);
    Close(&h);
    EXPECT_TRUE(Check("N.NDX").sound());
  }
}

}  // namespace
}  // namespace index_engine
