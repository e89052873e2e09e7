#pragma once
// Writes a complete index file in one pass from keys given in order, for
// rebuilding an index from scratch, holding one page per level of the tree.
// The file has layout 3, character keys, duplicates allowed; its tree meets
// every rule the engine keeps:
//   - the leaves hold the keys in the given order, packed full (MaxKeys per
//     page) except that the last pages of a level share what is left evenly,
//     so that no leaf is empty and no interior page has fewer than two
//     subtrees;
//   - each interior entry carries the largest key and record number of the
//     subtree it bounds, the last subtree is the trailing child;
//   - pages follow each other from 1 (the leaves first, the root last), the
//     header names the root and NextFreePage is the number of pages.
// No keys give the two-page file of a new index. Since the number of keys
// is known before the first, every page's number is known in advance, and
// each is handed over as soon as it is complete; the header comes last.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "index_engine/page_format.h"

namespace catalogue {

class IndexWriter {
 public:
  // Receives each complete page: its number and its 512 bytes.
  using PageSink = std::function<void(std::uint32_t page, const std::uint8_t* bytes)>;

  // Plans the tree of `count` keys of `key_length` bytes.
  IndexWriter(std::uint64_t count, int key_length, const std::string& key_expression,
              PageSink sink);

  // False when the tree would need a page number above 65,535; nothing may
  // then be added.
  bool fits() const { return fits_; }
  // The next key in order (key_length bytes) with its record number.
  void Add(const std::uint8_t* key, std::uint32_t record);
  // Hands over the header; call after the count-th Add.
  void Finish();

 private:
  // The largest entry of a subtree, which its parent's entry copies.
  struct Bound {
    std::uint32_t page = 0;
    std::uint32_t record = 0;
    std::array<std::uint8_t, 100> key{};
  };
  struct Level {
    std::uint64_t items = 0;  // keys of the leaves, subtrees above
    std::uint64_t per_page = 0;
    std::uint64_t pages = 0;
    std::uint32_t first_page = 0;
    std::uint64_t page_at = 0;  // the page being filled, from 0
    std::uint64_t filled = 0;
    index_engine::PageBytes bytes{};
  };
  // How many items page `j` of the level gets.
  static std::uint64_t PageItems(const Level& level, std::uint64_t j);
  // Adds a subtree to the page being filled at `level` (above the leaves).
  void AddSubtree(std::size_t level, const Bound& child);
  // Hands over the level's page and passes its bound to the level above.
  void Complete(std::size_t level, Bound bound);

  index_engine::IndexHeader header_;
  index_engine::Geometry geometry_;
  PageSink sink_;
  std::vector<Level> levels_;  // the leaves first
  bool fits_ = true;
};

}  // namespace catalogue
