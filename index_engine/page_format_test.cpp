/*
 * Checks the header codec against fixed byte values and damaged pages, and the tree page edits on
 * a page filled to its last byte. Header tests build a valid page through the encoder, then
 * compare its bytes or overwrite a few before decoding it.
 */
#include "index_engine/page_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace index_engine {
namespace {

PageBytes HeaderPage(bool layout3, int key_length, int key_type, bool unique,
                     const std::string& expression) {
  // Left uninitialised because EncodeHeader fills the whole page before setting fields.
  PageBytes p;
  EncodeHeader(NewHeader(layout3, key_length, key_type, unique, expression), &p);
  return p;
}

TEST(PageFormat, NewHeadersHaveTheFixedBytes) {
  struct Case {
    bool layout3;
    bool unique;
    std::vector<std::pair<int, int>> bytes;  // offset, value
    int expression_at;
  };
  const Case cases[] = {
      // Layout 3, 10-character keys: root 1, next free 2, 10, 25, 0, 20.
      {true, true, {{0, 1}, {4, 2}, {12, 10}, {14, 25}, {16, 0}, {18, 20}, {22, 0}, {23, 0xFF}}, 24},
      {true, false, {{0, 1}, {4, 2}, {12, 10}, {14, 25}, {18, 20}, {23, 0}}, 24},
      // Layout 2: words 0, 1, 2, then 12, 14, 36, 0.
      {false, false, {{0, 0}, {2, 1}, {4, 2}, {6, 12}, {7, 14}, {8, 36}, {9, 0}}, 10},
  };
  for (const Case& c : cases) {
    const PageBytes p = HeaderPage(c.layout3, 10, 0, c.unique, "CLASS");
    for (auto [offset, value] : c.bytes) {
      EXPECT_EQ(p[static_cast<std::size_t>(offset)], value) << "offset " << offset;
    }
    // Six bytes are compared so that the 0 byte after the five letters is checked as well.
    EXPECT_EQ(std::memcmp(&p[static_cast<std::size_t>(c.expression_at)], "CLASS", 6), 0);
    IndexHeader h;
    ASSERT_TRUE(DecodeHeader(p, &h));
    EXPECT_EQ(h.layout3, c.layout3);
    EXPECT_EQ(h.key_length, 10);
    EXPECT_EQ(h.key_expression, "CLASS");
    // Layout 2 stores no unique flag, so decoding it gives false whatever the header was made
    // with.
    EXPECT_EQ(h.unique, c.layout3 && c.unique);
  }
}

TEST(PageFormat, RejectsBadHeaders) {
  const PageBytes good3 = HeaderPage(true, 10, 0, false, "X");
  const PageBytes good2 = HeaderPage(false, 10, 0, false, "X");
  struct Case {
    const char* what;
    bool layout3;
    std::vector<std::pair<int, int>> set;  // offset, byte
  };
  // Related bytes change together so that the named rule is the one that fails. For key length 1,
  // entry size 12 keeps the difference at 11 and MaxKeys becomes 509 / 12 = 42, which leaves only
  // the length out of range.
  const Case cases[] = {
      {"expression without 0 byte (3)", true, {}},
      {"expression without 0 byte (2)", false, {}},
      {"root equal to next free (3)", true, {{0, 2}}},
      {"root equal to next free (2)", false, {{2, 2}}},
      {"key length 1 (3)", true, {{12, 1}, {18, 12}, {14, 42}}},
      {"MaxKeys wrong (3)", true, {{14, 24}}},
      {"entry size minus key length 12 (3)", true, {{18, 22}, {14, 23}}},
      {"MaxKeys wrong (2)", false, {{8, 35}}},
      {"entry size 4 above key length + 2 (2)", false, {{7, 16}, {8, 31}}},
      {"root page 0 (3)", true, {{0, 0}}},
      // Entry size 11 passes the field test, but 46 entries and the
      // trailing child would need 514 bytes.
      {"pages that overflow (3)", true, {{12, 3}, {18, 11}, {14, 46}}},
      {"numeric key of the wrong width (3)", true, {{16, 10}}},
  };
  for (const Case& c : cases) {
    PageBytes p = c.layout3 ? good3 : good2;
    // An empty set marks the expression cases: the whole 101-byte area is filled, so the search
    // for a 0 byte ends without finding one.
    if (c.set.empty()) {
      const std::size_t at = c.layout3 ? 24 : 10;
      std::memset(&p[at], 'A', 101);
    }
    for (auto [offset, value] : c.set) p[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    IndexHeader h;
    EXPECT_FALSE(DecodeHeader(p, &h)) << c.what;
  }
}

TEST(PageFormat, FullPageHoldsItsTrailingChild) {
  // Layout 3, key length 4: entry size 12, 42 entries end at 508.
  const IndexHeader h = NewHeader(true, 4, 0, false, "");
  ASSERT_EQ(h.entry_size, 12);
  ASSERT_EQ(h.max_keys, 42);
  const Geometry g = GeometryOf(h);
  // The zeroed page counts as an empty leaf; InsertEntry reads the key count from it before the
  // first entry goes in.
  PageBytes bytes{};
  TreePage page(bytes.data(), g);
  // Each insert is at the current end, so only the trailing slot moves up, and the last one brings
  // the page to MaxKeys.
  for (int i = 0; i < 42; ++i) {
    const std::uint8_t key[4] = {'K', static_cast<std::uint8_t>('0' + i / 10),
                                 static_cast<std::uint8_t>('0' + i % 10), ' '};
    page.InsertEntry(i, static_cast<std::uint32_t>(100 + i), static_cast<std::uint32_t>(i), key);
  }
  // Index 42 equals the key count and so names the trailing slot, at 4 + 42 * 12 = 508, the last
  // four bytes of the page.
  page.SetChild(42, 0xBEEF);
  EXPECT_EQ(g.EntryOffset(42), 508);
  EXPECT_EQ(Load32(&bytes[508]), 0xBEEFu);
  EXPECT_EQ(page.Child(41), 141u);
  // Removing entry 0 moves the trailing child down with the entries.
  page.RemoveEntry(0);
  EXPECT_EQ(page.KeyCount(), 41);
  // With 41 entries left, index 41 is now the trailing slot; before the removal it was the last
  // entry, with child 141.
  EXPECT_EQ(page.Child(41), 0xBEEFu);
  EXPECT_EQ(page.RecordNo(0), 1u);
}

}  // namespace
}  // namespace index_engine
