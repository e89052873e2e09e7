/*
 * Converts the header page of an index file to and from an IndexHeader and edits tree pages in
 * place, in both layouts. Reading checks the stored fields against each other, then against the
 * page size, and hands out a header only when all checks pass. Tree edits take their offsets from
 * the Geometry made from that header, and indexes and counts must already be in range.
 */
#include "index_engine/page_format.h"

#include <algorithm>
#include <cstring>

namespace index_engine {
namespace {

constexpr int kExpressionArea = kMaxKeyExpression + 1;

// The expression up to its 0 byte, or false when the area holds none.
bool ReadExpression(const PageBytes& page, int offset, std::string* out) {
  const std::uint8_t* begin = page.data() + offset;
  const std::uint8_t* end = std::find(begin, begin + kExpressionArea, 0);
  if (end == begin + kExpressionArea) return false;
  out->assign(begin, end);
  return true;
}

// Page count, entries and trailing child must lie inside the page, and
// numeric keys must have the width their codec reads.
bool ShapeIsSound(const IndexHeader& h) {
  const Geometry g = GeometryOf(h);
  // The trailing child must still fit after MaxKeys entries. Layout 2 needs at most 1 + 509 + 2 =
  // 512 bytes, but layout 3 spends 4 + 4 on count and child, which leaves 504 for entries.
  if (g.EntryOffset(g.max_keys) + g.NumberSize() > kPageSize) return false;
  if (h.key_type != 0 && h.key_length != (h.layout3 ? 8 : 6)) return false;
  return h.root_page != 0;
}

bool DecodeLayout3(const PageBytes& p, IndexHeader* h) {
  if (!ReadExpression(p, 24, &h->key_expression)) return false;
  const int key_length = static_cast<int>(Load16(&p[12]));
  const int entry_size = static_cast<int>(Load16(&p[18]));
  if (key_length < 2 || key_length > 104) return false;
  if (entry_size < 4 || entry_size > 106) return false;
  // An entry is two four-byte numbers, the key and 0 to 3 bytes of padding; ten-byte keys give 20
  // - 10 = 10.
  if (entry_size - key_length < 8 || entry_size - key_length > 11) return false;
  if (static_cast<int>(Load16(&p[14])) != 509 / entry_size) return false;
  const std::uint32_t root = Load32(&p[0]) & 0xFFFF;
  const std::uint32_t next_free = Load32(&p[4]) & 0xFFFF;
  if (root >= next_free) return false;
  h->layout3 = true;
  h->root_page = root;
  h->next_free_page = next_free;
  h->key_length = key_length;
  h->entry_size = entry_size;
  h->max_keys = 509 / entry_size;
  h->key_type = static_cast<int>(Load16(&p[16]));
  h->unique = p[23] != 0;
  return true;
}

bool DecodeLayout2(const PageBytes& p, IndexHeader* h) {
  if (!ReadExpression(p, 10, &h->key_expression)) return false;
  const int length_plus_2 = p[6];
  const int entry_size = p[7];
  if (length_plus_2 < 2 || length_plus_2 > 104) return false;
  if (entry_size < 4 || entry_size > 106) return false;
  if (entry_size - length_plus_2 < 2 || entry_size - length_plus_2 > 3) return false;
  if (p[8] != 509 / entry_size) return false;
  const std::uint32_t root = Load16(&p[2]);
  const std::uint32_t next_free = Load16(&p[4]);
  if (root >= next_free) return false;
  h->layout3 = false;
  h->root_page = root;
  h->next_free_page = next_free;
  h->key_length = length_plus_2 - 2;
  h->entry_size = entry_size;
  h->max_keys = 509 / entry_size;
  h->key_type = p[9];
  h->unique = false;
  return true;
}

}  // namespace

IndexHeader NewHeader(bool layout3, int key_length, int key_type, bool unique,
                      const std::string& key_expression) {
  IndexHeader h;
  h.layout3 = layout3;
  h.key_length = key_length;
  h.entry_size = layout3 ? (key_length + 8 + 3) / 4 * 4 : key_length + 4;
  // In layout 3 a rounded entry size from 12 to 112 never fills 508 bytes, since 508 is 4 times
  // the prime 127. The entries thus take at most 504 bytes and the trailing child fits.
  h.max_keys = 509 / h.entry_size;
  h.key_type = key_type;
  h.unique = unique;
  h.key_expression = key_expression;
  return h;
}

void EncodeHeader(const IndexHeader& h, PageBytes* page) {
  PageBytes& p = *page;
  // Zeroing first also supplies the 0 byte that ends the expression, which may therefore have at
  // most kMaxKeyExpression characters.
  p.fill(0);
  if (h.layout3) {
    Store32(&p[0], h.root_page);
    Store32(&p[4], h.next_free_page);
    Store16(&p[12], static_cast<std::uint32_t>(h.key_length));
    Store16(&p[14], static_cast<std::uint32_t>(h.max_keys));
    Store16(&p[16], static_cast<std::uint32_t>(h.key_type));
    Store16(&p[18], static_cast<std::uint32_t>(h.entry_size));
    p[23] = h.unique ? 0xFF : 0;
    std::memcpy(&p[24], h.key_expression.data(), h.key_expression.size());
  } else {
    Store16(&p[2], h.root_page);
    Store16(&p[4], h.next_free_page);
    p[6] = static_cast<std::uint8_t>(h.key_length + 2);
    p[7] = static_cast<std::uint8_t>(h.entry_size);
    p[8] = static_cast<std::uint8_t>(h.max_keys);
    p[9] = static_cast<std::uint8_t>(h.key_type);
    std::memcpy(&p[10], h.key_expression.data(), h.key_expression.size());
  }
}

// The page is not examined, so layout3 must match it: a four-byte write at offset 4 would cover
// the key length and entry size of a layout 2 header.
void PatchHeaderPages(bool layout3, std::uint32_t root, std::uint32_t next_free,
                      PageBytes* page) {
  PageBytes& p = *page;
  if (layout3) {
    Store32(&p[0], root);
    Store32(&p[4], next_free);
    p[22] = 0;
  } else {
    Store16(&p[2], root);
    Store16(&p[4], next_free);
  }
}

bool DecodeHeader(const PageBytes& page, IndexHeader* header) {
  IndexHeader h;
  // Layout 2 is tried only when the layout 3 fields fail. A page that passes them but not
  // ShapeIsSound is rejected without a second try.
  if (!DecodeLayout3(page, &h) && !DecodeLayout2(page, &h)) return false;
  if (!ShapeIsSound(h)) return false;
  *header = h;
  return true;
}

void TreePage::SetNumber(int offset, std::uint32_t v) {
  if (g_->layout3) {
    Store32(w_ + offset, v);
  } else {
    Store16(w_ + offset, v);
  }
}

void TreePage::SetKeyCount(int k) {
  if (g_->layout3) {
    Store32(w_, static_cast<std::uint32_t>(k));
  } else {
    w_[0] = static_cast<std::uint8_t>(k);
  }
}

// With i equal to the key count this sets the trailing child, which lies where entry k would
// begin.
void TreePage::SetChild(int i, std::uint32_t page) { SetNumber(g_->EntryOffset(i), page); }

void TreePage::SetKeyAndRecord(int i, const std::uint8_t* key, std::uint32_t record) {
  SetNumber(g_->EntryOffset(i) + g_->NumberSize(), record);
  std::memmove(w_ + g_->EntryOffset(i) + g_->KeyOffset(), key,
               static_cast<std::size_t>(g_->key_length));
}

void TreePage::InsertEntry(int i, std::uint32_t child, std::uint32_t record,
                           const std::uint8_t* key) {
  const int k = KeyCount();
  const int from = g_->EntryOffset(i);
  const int end = g_->EntryOffset(k) + g_->NumberSize();
  // With 3 entries of 12 bytes in layout 3, inserting at 1 moves bytes 16 to 43 up to 28. The key
  // is copied only after this move, so it must not point into the moved part of the same page.
  std::memmove(w_ + from + g_->entry_size, w_ + from, static_cast<std::size_t>(end - from));
  std::memset(w_ + from, 0, static_cast<std::size_t>(g_->entry_size));
  SetChild(i, child);
  SetKeyAndRecord(i, key, record);
  SetKeyCount(k + 1);
}

void TreePage::RemoveEntry(int i) {
  const int k = KeyCount();
  const int to = g_->EntryOffset(i);
  const int end = g_->EntryOffset(k) + g_->NumberSize();
  const int from = to + g_->entry_size;
  // Entry i's child number is overwritten too, so a caller that still needs that subtree must read
  // it first. For the last entry only the trailing slot moves.
  std::memmove(w_ + to, w_ + from, static_cast<std::size_t>(end - from));
  SetKeyCount(k - 1);
}

}  // namespace index_engine
