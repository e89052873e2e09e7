#pragma once
// The bytes of an index file: the header page and the tree pages, in both
// layouts. Layout 3 uses four-byte page and record numbers, layout 2 uses
// two-byte ones. All numbers are unsigned little-endian. The file is a
// sequence of 512-byte pages; page n lies at offset 512 * n, page 0 is the
// header and pages 1 and up are tree pages.
//
// Header, layout 3 (page 0):
//   OFFSET SIZE DESCRIPTION
//   0      4    RootPage: page of the root (1 in a new file)
//   4      4    NextFreePage: next page to append (2 in a new file)
//   8      4    reserved, 0
//   12     2    KeyLength: bytes per key, 2..104 accepted
//   14     2    MaxKeys: 509 div EntrySize
//   16     2    KeyType: 0 character keys, else numeric (the text width)
//   18     2    EntrySize: KeyLength + 8 rounded up to a multiple of 4
//   20     2    reserved, 0
//   22     1    reserved, written as 0 whenever the header is rewritten
//   23     1    UniqueFlag: 0xFF unique (any non-zero read as unique), 0 not
//   24     101  KeyExpression: up to 100 characters, then a 0 byte
//   rest        0
//
// Header, layout 2 (page 0):
//   OFFSET SIZE DESCRIPTION
//   0      2    reserved, 0
//   2      2    RootPage
//   4      2    NextFreePage
//   6      1    KeyLength + 2
//   7      1    EntrySize: KeyLength + 4 (+1 accepted)
//   8      1    MaxKeys: 509 div EntrySize
//   9      1    KeyType, as in layout 3
//   10     101  KeyExpression, then a 0 byte
//   rest        0
// Layout 2 has no unique flag; whoever opens the file says.
//
// Tree page (C = 4 in layout 3, 1 in layout 2; N = 4 or 2):
//   OFFSET            SIZE       DESCRIPTION
//   0                 C          KeyCount k, at most MaxKeys
//   C + i*EntrySize   EntrySize  entry i, 0 <= i < k, ascending key order
//   C + k*EntrySize   N          TrailingChild: rightmost subtree, 0 in a leaf
//   rest                         not significant
//
// Entry:
//   OFFSET  SIZE       DESCRIPTION
//   0       N          ChildPage: subtree bounded by this entry, 0 in a leaf
//   N       N          RecordNo
//   2N      KeyLength  key bytes
//   ...     0..3       padding, not significant
//
// Page numbers never exceed 65,535 (the upper bytes of a layout-3 page
// number are 0). Because a trailing child sits right after the last entry,
// moving the entries from i on together with the trailing slot keeps a
// page well formed; a leaf entry's ChildPage of 0 doubles as the leaf's
// trailing 0 when the count drops.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "index_engine/index_file.h"

namespace index_engine {

using PageBytes = std::array<std::uint8_t, kPageSize>;

inline constexpr int kMaxKeyExpression = 100;

// The shape of a tree page, fixed by the header.
struct Geometry {
  bool layout3 = true;
  int key_length = 0;
  int entry_size = 0;
  int max_keys = 0;

  int CountSize() const { return layout3 ? 4 : 1; }
  int NumberSize() const { return layout3 ? 4 : 2; }
  int EntryOffset(int i) const { return CountSize() + i * entry_size; }
  int KeyOffset() const { return 2 * NumberSize(); }
};

// The shape of the tree pages of a file with this header.
inline Geometry GeometryOf(const IndexHeader& h) {
  return Geometry{h.layout3, h.key_length, h.entry_size, h.max_keys};
}

// The header of a new file for a key of key_length bytes (already 8 or 6
// for numeric keys): entry size and MaxKeys derived, root 1, next free 2.
IndexHeader NewHeader(bool layout3, int key_length, int key_type, bool unique,
                      const std::string& key_expression);

// Writes the whole header page: the fields, everything else 0.
void EncodeHeader(const IndexHeader& header, PageBytes* page);

// Rewrites only RootPage and NextFreePage (and byte 22 in layout 3) of an
// existing header page, keeping its other bytes.
void PatchHeaderPages(bool layout3, std::uint32_t root, std::uint32_t next_free,
                      PageBytes* page);

// Tests page 0 as layout 3, then as layout 2. Returns false when neither
// passes, or when the fields describe pages that do not fit in 512 bytes,
// a root of 0, or numeric keys of the wrong width.
bool DecodeHeader(const PageBytes& page, IndexHeader* header);

// How many items the rebuild puts in a tree page whose room is `room`
// (MaxKeys entries in a leaf, MaxKeys + 1 subtrees in an interior page):
// an eighth of the room is left free, so that the edits after a rebuild
// seldom split a page, unless the tree is packed full because it would
// not fit the page numbers otherwise.
inline std::size_t RebuiltItems(std::size_t room, bool packed_full) {
  return packed_full ? room : room - room / 8;
}

// Little-endian helpers shared by the codecs.
inline std::uint32_t Load16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Load32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Store16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Store32(std::uint8_t* p, std::uint32_t v) {
  Store16(p, v);
  Store16(p + 2, v >> 16);
}

// Reading one tree page. Counts and child numbers come straight from the
// bytes; callers range-check them before relying on them.
class ReadOnlyPage {
 public:
  ReadOnlyPage(const std::uint8_t* bytes, const Geometry& g) : b_(bytes), g_(&g) {}

  std::uint32_t RawKeyCount() const { return g_->layout3 ? Load32(b_) : b_[0]; }
  // Only for a count already checked against MaxKeys.
  int KeyCount() const { return static_cast<int>(RawKeyCount()); }
  // Child of entry i; i == KeyCount() gives the trailing child.
  std::uint32_t Child(int i) const { return Number(g_->EntryOffset(i)); }
  std::uint32_t RecordNo(int i) const { return Number(g_->EntryOffset(i) + g_->NumberSize()); }
  const std::uint8_t* Key(int i) const { return b_ + g_->EntryOffset(i) + g_->KeyOffset(); }

 protected:
  std::uint32_t Number(int offset) const {
    return g_->layout3 ? Load32(b_ + offset) : Load16(b_ + offset);
  }

  const std::uint8_t* b_;
  const Geometry* g_;
};

// Reading and changing one tree page held in the pool.
class TreePage : public ReadOnlyPage {
 public:
  TreePage(std::uint8_t* bytes, const Geometry& g) : ReadOnlyPage(bytes, g), w_(bytes) {}

  void SetKeyCount(int k);
  void SetChild(int i, std::uint32_t page);
  // Sets key and record number of entry i, keeping its child.
  void SetKeyAndRecord(int i, const std::uint8_t* key, std::uint32_t record);
  // Moves entries i.. and the trailing slot up one entry, fills the gap and
  // raises the count. Requires KeyCount() < MaxKeys.
  void InsertEntry(int i, std::uint32_t child, std::uint32_t record,
                   const std::uint8_t* key);
  // Moves entries i+1.. and the trailing slot down over entry i and lowers
  // the count.
  void RemoveEntry(int i);
  std::uint8_t* bytes() { return w_; }

 private:
  void SetNumber(int offset, std::uint32_t v);

  std::uint8_t* w_;
};

}  // namespace index_engine
